#include "physics_fixture.h"
#include "recorder.h"

using namespace physics_test;

namespace {

// A horizontal chain of `n` links 1 long (in the parent's space), hanging from the world by a hinge at its left
// end; each hinge limited to ±limit degrees. Returns the joints, first (world) one first.
std::vector<HingeJoint*> HangChain(PhysicsFixture& f, int n, float limit, Transform* parent = nullptr) {
    std::vector<HingeJoint*> joints;
    RigidBody* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        RigidBody* link = f.Box({}, {1, 0.2f}, 0, "Link", parent);
        link->transform().SetLocalPosition({0.5f + i, 5, 0});
        link->transform().SetLocalRotation(0);
        auto* hinge = link->gameObject().AddComponent<HingeJoint>();
        hinge->SetConnectedBody(previous);
        hinge->SetAnchor({-0.5f, 0});
        hinge->SetLimits({-limit, limit});
        hinge->SetUseLimits(true);
        joints.push_back(hinge);
        previous = link;
    }
    return joints;
}

}  // namespace

TEST(Joints, HingeChainHangsWithinItsLimits) {
    PhysicsFixture f;
    auto joints = HangChain(f, 5, 30);
    f.Step(150);
    for (size_t i = 0; i < joints.size(); ++i) {
        HingeJoint* j = joints[i];
        EXPECT_TRUE(j->isInWorld());
        EXPECT_GE(j->jointAngle(), -33) << "joint " << i;
        EXPECT_LE(j->jointAngle(), 33) << "joint " << i;
        EXPECT_LT(Vector2::Distance(AnchorWorld(*j), ConnectedAnchorWorld(*j)), 0.02f) << "joint " << i;
    }
    // The chain hangs down at its limits: the first link leans 30° below the horizontal.
    EXPECT_NEAR(joints[0]->jointAngle(), -30, 3);   // Box2D lets a limit give by its 2° slop
    EXPECT_NEAR(joints[0]->transform().rotation(), 330, 3);
}

TEST(Joints, MirroredChainMatchesTheMirrorImageOfThePlainOne) {
    // The same chain twice: plainly, and under a root mirrored in x with its limits mirrored as the game does.
    PhysicsFixture f;
    auto plain = HangChain(f, 4, 0);
    for (HingeJoint* j : plain) j->SetLimits({-10, 40});
    GameObject* root = GameObject::Create("Mirrored");
    root->transform().SetLocalScale({-1, 1, 1});
    root->transform().SetPosition({0, -10, 0});
    auto mirrored = HangChain(f, 4, 0, &root->transform());
    for (HingeJoint* j : mirrored) j->SetLimits({-40, 10});
    f.Step(200);
    for (size_t i = 0; i < plain.size(); ++i) {
        Vector2 p = Pos(plain[i]), m = Pos(mirrored[i]);
        EXPECT_NEAR(m.x, -p.x, 0.03f) << "link " << i;
        EXPECT_NEAR(m.y + 10, p.y, 0.03f) << "link " << i;
        EXPECT_NEAR(mirrored[i]->jointAngle(), -plain[i]->jointAngle(), 1) << "link " << i;
        EXPECT_NEAR(Mathf::DeltaAngle(0, mirrored[i]->transform().rotation()),
                    -Mathf::DeltaAngle(0, plain[i]->transform().rotation()), 1)
            << "link " << i;
        // The drawing and the simulation agree: anchors meet where the sprites say, the shape sits on the sprite.
        EXPECT_LT(Vector2::Distance(AnchorWorld(*mirrored[i]), ConnectedAnchorWorld(*mirrored[i])), 0.02f)
            << "link " << i;
        Bounds2 b = mirrored[i]->GetComponent<Collider>()->bounds();
        EXPECT_LT(Vector2::Distance(b.center(), m), 1e-3f) << "link " << i;
    }
    EXPECT_NEAR(plain[0]->jointAngle(), -10, 3);
    EXPECT_NEAR(mirrored[0]->jointAngle(), 10, 3);
}

TEST(Joints, FlippingALiveChainKeepsItTogether) {
    PhysicsFixture f;
    GameObject* root = GameObject::Create("Root");
    auto chain = HangChain(f, 3, 45, &root->transform());
    f.Step(60);
    root->transform().SetLocalScale({-1, 1, 1});
    for (HingeJoint* j : chain) j->SetLimits({-j->limits().max, -j->limits().min});
    f.Step(60);
    for (size_t i = 0; i < chain.size(); ++i) {
        EXPECT_LT(Vector2::Distance(AnchorWorld(*chain[i]), ConnectedAnchorWorld(*chain[i])), 0.03f) << i;
        EXPECT_LE(std::fabs(chain[i]->jointAngle()), 48) << i;
    }
    EXPECT_LT(Pos(chain[2]).x, 0);   // now hanging to the left
}

TEST(Joints, TargetJointDragsABodyToItsTarget) {
    PhysicsFixture f;
    f.Ground();
    RigidBody* box = f.Box({0, 1.0f});
    f.Step(20);
    auto* drag = box->gameObject().AddComponent<TargetJoint>();
    drag->SetAutoConfigureTarget(false);
    drag->SetAnchor({0.5f, 0.5f});
    drag->SetFrequency(5);
    drag->SetMaxForce(1000);
    drag->SetTarget({3, 4});
    f.Step(120);
    EXPECT_LT(Vector2::Distance(AnchorWorld(*drag), {3, 4}), 0.1f);   // the spring sags a little under gravity
    drag->SetTarget({-2, 3});
    f.Step(120);
    EXPECT_LT(Vector2::Distance(AnchorWorld(*drag), {-2, 3}), 0.1f);
    // Removing the joint lets the body fall.
    Destroy(drag);
    f.Step(100);
    EXPECT_LT(Pos(box).y, 1.1f);
}

TEST(Joints, SliderTranslationSignAndLimits) {
    // The body slides along its own x axis (turned by 30°) on the world; the translation is measured from where
    // it was made, positive when the world anchor lies ahead of the body's anchor along the axis.
    struct Case {
        float push;          // force along the axis
        float translation;   // where the limits stop it
    };
    for (auto [push, translation] : {Case{50, -1.0f}, Case{-50, 0.5f}}) {
        PhysicsFixture f;
        RigidBody* body = f.Box({2, 3}, {0.5f, 0.5f}, 30);
        body->SetGravityScale(0);
        auto* slider = body->gameObject().AddComponent<SliderJoint>();
        slider->SetLimits({-1, 0.5f});
        slider->SetUseLimits(true);
        f.Step();
        EXPECT_NEAR(slider->jointTranslation(), 0, 1e-4f);
        EXPECT_NEAR(slider->angle(), 30, 1e-3f);
        Vector2 axis = Vector2::FromAngle(30);
        for (int i = 0; i < 120; ++i) {
            body->AddForce(axis * push + Vector2{-axis.y, axis.x} * 20);   // a sideways push it must resist
            f.Step();
        }
        EXPECT_NEAR(slider->jointTranslation(), translation, 0.02f) << "push " << push;
        Vector2 moved = Pos(body) - Vector2{2, 3};
        EXPECT_NEAR(Vector2::Dot(moved, axis), -translation, 0.02f) << "push " << push;
        EXPECT_NEAR(Vector2::Cross(axis, moved), 0, 0.02f) << "push " << push;
        EXPECT_NEAR(body->rotation(), 30, 0.5f) << "push " << push;
    }
}

TEST(Joints, DistanceJointHoldsAMaximumOnly) {
    PhysicsFixture f;
    RigidBody* ball = f.Ball({0, 4}, 0.2f);
    auto* rope = ball->gameObject().AddComponent<DistanceJoint>();
    rope->SetAutoConfigureConnectedAnchor(false);
    rope->SetConnectedAnchor({0, 5});
    rope->SetAutoConfigureDistance(false);
    rope->SetDistance(2);
    rope->SetMaxDistanceOnly(true);
    f.Step();
    // Slack: the ball falls freely while nearer than the maximum.
    EXPECT_LT(ball->velocity().y, -0.1f);
    EXPECT_NEAR(rope->currentDistance(), 1, 0.05f);
    f.Step(120);
    EXPECT_NEAR(rope->currentDistance(), 2, 0.02f);
    EXPECT_NEAR(Pos(ball).y, 3, 0.02f);
    // Rigid: the same joint now keeps exactly that distance, pushing as well as pulling.
    rope->SetMaxDistanceOnly(false);
    rope->SetDistance(1.5f);
    f.Step(60);
    EXPECT_NEAR(rope->currentDistance(), 1.5f, 0.02f);
}

TEST(Joints, JointKeepsItsWorldPointWhenTheConnectedBodyGoes) {
    struct Case {
        const char* name;
        Joint* (*make)(GameObject& go);
    };
    const Case cases[] = {
        {"distance", [](GameObject& go) -> Joint* { return go.AddComponent<DistanceJoint>(); }},
        {"hinge", [](GameObject& go) -> Joint* { return go.AddComponent<HingeJoint>(); }},
        {"fixed", [](GameObject& go) -> Joint* { return go.AddComponent<FixedJoint>(); }},
    };
    for (const Case& c : cases) {
        PhysicsFixture f;
        RigidBody* holder = f.Box({0, 5}, {0.4f, 0.4f}, 0, "Holder");
        holder->SetBodyType(BodyType::Kinematic);
        RigidBody* ball = f.Ball({1, 5}, 0.2f);
        auto* log = ball->gameObject().AddComponent<Recorder>();
        Joint* joint = c.make(ball->gameObject());
        joint->SetAnchor({-1, 0});
        joint->SetConnectedBody(holder);
        f.Step(10);
        Vector2 held = ConnectedAnchorWorld(*joint);
        Destroy(&holder->gameObject());
        f.Step(60);
        EXPECT_TRUE(joint->IsAlive()) << c.name;
        EXPECT_TRUE(joint->isInWorld()) << c.name;
        EXPECT_FALSE(joint->connectedBody()) << c.name;
        EXPECT_TRUE(log->broken.empty()) << c.name;
        EXPECT_LT(Vector2::Distance(joint->connectedAnchor(), held), 1e-3f) << c.name;
        EXPECT_LT(Vector2::Distance(Pos(ball), held), 1.05f) << c.name;
        EXPECT_GT(Pos(ball).y, 3.8f) << c.name;
    }
}

TEST(Joints, AJointFollowsItsConnectedBodysNewScaleEvenWhenThatBodyWasReadFirst) {
    // Scaling the connected body's object moves the connected anchor on that body. Code that reads the body (or
    // queries its collider) before the step takes up its new placement early; the joint must re-derive its
    // anchor all the same.
    enum class Read { Nothing, Position, ColliderQuery };
    for (Read read : {Read::Nothing, Read::Position, Read::ColliderQuery}) {
        PhysicsFixture f;
        RigidBody* holder = f.Box({0, 5}, {0.4f, 0.4f}, 0, "Holder");
        holder->SetBodyType(BodyType::Kinematic);
        RigidBody* ball = f.Ball({1, 4}, 0.2f);
        auto* hinge = ball->gameObject().AddComponent<HingeJoint>();
        hinge->SetAutoConfigureConnectedAnchor(false);
        hinge->SetConnectedBody(holder);
        hinge->SetConnectedAnchor({0.5f, 0});
        f.Step(30);
        holder->transform().SetLocalScale({4, 1, 1});   // the connected anchor is now 2 to the holder's right
        if (read == Read::Position) {
            EXPECT_NEAR(holder->position().x, 0, 1e-4f);
        } else if (read == Read::ColliderQuery) {
            EXPECT_NEAR(holder->GetComponent<Collider>()->ClosestPoint({5, 5}).x, 0.8f, 1e-3f);
        }
        f.Step(120);
        EXPECT_NEAR(ConnectedAnchorWorld(*hinge).x, 2, 1e-3f) << static_cast<int>(read);
        EXPECT_LT(Vector2::Distance(AnchorWorld(*hinge), ConnectedAnchorWorld(*hinge)), 0.03f)
            << static_cast<int>(read);
    }
}

TEST(Joints, SpringsKeepTheirFrequencyWhenTheMassChanges) {
    // A target spring holds a weight with a sag of g / (2πf)², whatever the weight: heavier bodies get a stiffer
    // spring, also when the mass changes after the joint was made.
    struct Case {
        float massBefore, massAfter;
    };
    for (auto [before, after] : {Case{1, 1}, Case{1, 50}, Case{50, 0.5f}}) {
        PhysicsFixture f;
        RigidBody* weight = f.Box({0, 5}, {0.5f, 0.5f});
        weight->SetMass(before);
        weight->SetFreezeRotation(true);
        auto* spring = weight->gameObject().AddComponent<TargetJoint>();
        spring->SetFrequency(5);
        spring->SetDampingRatio(1);
        spring->SetMaxForce(1e6f);
        f.Step(5);
        weight->SetMass(after);
        f.Step(100);
        float sag = 5 - Pos(weight).y;
        float expected = 9.81f / std::pow(2 * 3.14159265f * 5, 2.0f);
        EXPECT_NEAR(sag, expected, 0.2f * expected) << "mass " << before << " then " << after;
    }
}

TEST(Joints, WheelTurnsByItsMotorAndRidesOnItsSpring) {
    PhysicsFixture f;
    f.Ground({0, 0}, {60, 1});
    RigidBody* chassis = f.Box({0, 1.6f}, {2, 0.3f}, 0, "Chassis");
    chassis->SetMass(4);
    std::vector<WheelJoint*> axles;
    for (float x : {-0.8f, 0.8f}) {
        RigidBody* wheel = f.Ball({x, 0.9f}, 0.4f, "Wheel");
        auto* axle = chassis->gameObject().AddComponent<WheelJoint>();
        axle->SetAnchor({x, -0.7f});
        axle->SetConnectedBody(wheel);
        axle->SetSuspension({4, 0.7f, 90});
        axle->SetMotor({-360, 50});   // clockwise: rolls to the right
        axle->SetUseMotor(true);
        axles.push_back(axle);
    }
    f.Step(100);
    EXPECT_GT(Pos(chassis).x, 2);
    EXPECT_NEAR(axles[0]->jointSpeed(), -360, 40);
    // The spring gives under the chassis: the wheels ride up along the axis (the chassis' up) toward it.
    for (WheelJoint* axle : axles) {
        EXPECT_GT(axle->jointTranslation(), 0.005f);
        EXPECT_LT(axle->jointTranslation(), 0.3f);
    }
    // Motor off: the car rolls on and slows.
    for (WheelJoint* axle : axles) axle->SetUseMotor(false);
    float speed = chassis->velocity().x;
    f.Step(50);
    EXPECT_LT(chassis->velocity().x, speed + 0.01f);
}

TEST(Joints, FixedJointWeldsRigidlyOrSpringily) {
    struct Case {
        float frequency;
        float maxDroop;   // degrees the welded arm may bend under its weight
        float minDroop;
    };
    for (auto [frequency, maxDroop, minDroop] : {Case{0, 1, -1}, Case{2, 60, 5}}) {
        PhysicsFixture f;
        RigidBody* wall = f.Box({0, 5}, {0.5f, 2}, 0, "Wall");
        wall->SetConstraints(RigidbodyConstraints::FreezeAll);
        RigidBody* arm = f.Box({1.25f, 5}, {2, 0.2f}, 0, "Arm");
        auto* weld = arm->gameObject().AddComponent<FixedJoint>();
        weld->SetConnectedBody(wall);
        weld->SetAnchor({-1, 0});
        weld->SetFrequency(frequency);
        weld->SetDampingRatio(1);
        f.Step(120);
        float droop = -Mathf::DeltaAngle(0, arm->rotation());
        EXPECT_LE(droop, maxDroop) << "frequency " << frequency;
        EXPECT_GE(droop, minDroop) << "frequency " << frequency;
        EXPECT_LT(Vector2::Distance(AnchorWorld(*weld), ConnectedAnchorWorld(*weld)), 0.05f) << frequency;
    }
}

TEST(Joints, BreakTorqueBreaksATwistedWeld) {
    PhysicsFixture f;
    RigidBody* post = f.Box({0, 5}, {0.3f, 0.3f}, 0, "Post");
    post->SetConstraints(RigidbodyConstraints::FreezeAll);
    RigidBody* lever = f.Box({1.15f, 5}, {2, 0.2f}, 0, "Lever");
    auto* log = lever->gameObject().AddComponent<Recorder>();
    auto* weld = lever->gameObject().AddComponent<FixedJoint>();
    weld->SetConnectedBody(post);
    weld->SetAnchor({-1, 0});
    weld->SetBreakTorque(1000);
    f.Step(20);
    EXPECT_TRUE(log->broken.empty());   // its own weight twists it by about 11
    EXPECT_GT(std::fabs(weld->reactionTorque()), 5);
    lever->SetMass(200);   // now about 2 200
    f.Step(3);
    ASSERT_EQ(log->broken.size(), 1u);
    f.Step(30);
    EXPECT_LT(Pos(lever).y, 4);
}

TEST(Joints, ACopysBodiesCollidersAndJointsAreInTheWorldBeforeItsCreationRuns) {
    // Seen from the creation moment of a component on the copy: its own collider is found where the copy was put.
    struct Probe : Component {
        bool foundSelf = false;
        bool hingeInWorld = false;
        void Awake() override {
            foundSelf = Physics::OverlapPoint(Vector2(transform().position())) == GetComponent<Collider>();
            if (auto* h = GetComponentInChildren<HingeJoint>()) hingeInWorld = h->isInWorld();
        }
    };
    PhysicsFixture f;
    GameObject* tpl = Templates::Create("Pendulum");
    tpl->AddComponent<RigidBody>();
    tpl->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f});
    tpl->AddComponent<HingeJoint>()->SetAnchor({0, 1});
    tpl->AddComponent<Probe>();
    GameObject* copy = Instantiate(*tpl, {7, 3, 0}, 0);
    auto* probe = copy->GetComponent<Probe>();
    EXPECT_TRUE(probe->foundSelf);
    EXPECT_TRUE(probe->hingeInWorld);
    EXPECT_EQ(Physics::BodyCount(), 1);   // the template itself is never in the world
    f.Step(30);
    EXPECT_LT(Vector2::Distance(AnchorWorld(*copy->GetComponent<HingeJoint>()), {7, 4}), 0.02f);
}

TEST(Joints, MotorsDriveAtTheirSpeedWithinTheirForce) {
    struct Case {
        float maxTorque;
        bool lifts;   // strong enough to raise the arm against gravity
    };
    for (auto [maxTorque, lifts] : {Case{1000, true}, Case{1, false}}) {
        PhysicsFixture f;
        RigidBody* arm = f.Box({1, 5}, {2, 0.2f}, 0, "Arm");
        arm->SetMass(2);
        auto* shoulder = arm->gameObject().AddComponent<HingeJoint>();
        shoulder->SetAnchor({-1, 0});
        shoulder->SetMotor({90, maxTorque});
        shoulder->SetUseMotor(true);
        shoulder->SetLimits({-80, 60});
        shoulder->SetUseLimits(true);
        f.Step(15);
        if (lifts) {
            EXPECT_NEAR(shoulder->jointSpeed(), 90, 5) << maxTorque;
            EXPECT_NEAR(shoulder->jointAngle(), 90 * 15 * 0.02f, 3) << maxTorque;
            f.Step(60);
            EXPECT_NEAR(shoulder->jointAngle(), 60, 3) << maxTorque;   // held at its upper limit
        } else {
            EXPECT_LT(shoulder->jointAngle(), 0) << maxTorque;   // the weight wins
        }
    }
    // A slider's motor pushes at its speed until the limit.
    PhysicsFixture f;
    RigidBody* ram = f.Box({0, 3}, {0.5f, 0.5f});
    ram->SetGravityScale(0);
    auto* rail = ram->gameObject().AddComponent<SliderJoint>();
    rail->SetMotor({-2, 100});
    rail->SetUseMotor(true);
    rail->SetLimits({-1, 1});
    rail->SetUseLimits(true);
    f.Step(10);
    EXPECT_NEAR(rail->jointSpeed(), -2, 0.05f);
    EXPECT_NEAR(Pos(ram).x, 0.4f, 0.05f);   // the body moves against the world anchor: translation −0.4
    f.Step(60);
    EXPECT_NEAR(rail->jointTranslation(), -1, 0.02f);
}

TEST(Joints, TheWorldKnowsTheGameLayersAndItsSolverSettings) {
    PhysicsFixture f;
    f.Ground();
    f.Step();
    EXPECT_GE(Layers::NameToLayer("Garbage"), 0);
    EXPECT_GE(Layers::NameToLayer("Environment"), 0);
    EXPECT_NE(Layers::NameToLayer("Garbage"), Layers::NameToLayer("Environment"));
    EXPECT_EQ(Physics::velocityIterations(), 8);
    EXPECT_EQ(Physics::positionIterations(), 3);
    Physics::SetGravity({0, -20});
    EXPECT_EQ(Physics::gravity(), Vector2(0, -20));
}
