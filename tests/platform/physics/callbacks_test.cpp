#include "physics_fixture.h"
#include "recorder.h"

using namespace physics_test;


TEST(Callbacks, FirstTouchCarriesNormalImpulseAndVelocityBeforeTheSolver) {
    PhysicsFixture f;
    GameObject* ground = f.Ground();
    auto* groundLog = ground->AddComponent<Recorder>();
    RigidBody* ball = f.Ball({0, 3}, 0.25f);
    auto* ballLog = ball->gameObject().AddComponent<Recorder>();
    Vector2 before;
    for (int i = 0; i < 100 && !ballLog->Count("enter"); ++i) {
        f.Step();
        if (!ballLog->Count("enter")) before = ball->velocity();
    }
    ASSERT_EQ(ballLog->Count("enter"), 1);
    ASSERT_EQ(groundLog->Count("enter"), 1);
    const Collision& onBall = ballLog->First("enter")->collision;
    const Collision& onGround = groundLog->First("enter")->collision;

    EXPECT_EQ(&onBall.ownCollider->gameObject(), &ball->gameObject());
    EXPECT_EQ(&onBall.otherCollider->gameObject(), ground);
    EXPECT_EQ(onBall.ownBody, ball);
    EXPECT_EQ(onBall.otherBody, nullptr);
    EXPECT_EQ(onGround.otherBody, ball);
    EXPECT_EQ(onGround.otherObject, &ball->gameObject());

    // Normals point out of the other collider toward the receiver.
    ASSERT_GE(onBall.contactCount, 1);
    ASSERT_GE(onGround.contactCount, 1);
    EXPECT_NEAR(onBall.contacts[0].normal.y, 1, 1e-4f);
    EXPECT_NEAR(onGround.contacts[0].normal.y, -1, 1e-4f);
    EXPECT_NEAR(onBall.contacts[0].point.y, 0.5f, 0.05f);
    EXPECT_GT(onBall.contacts[0].normalImpulse, 0);
    EXPECT_FLOAT_EQ(onBall.contacts[0].normalImpulse, onGround.contacts[0].normalImpulse);

    // The relative velocity is the falling speed the step started with, not what the solver left.
    EXPECT_LT(before.y, -5);
    EXPECT_NEAR(onGround.relativeVelocity.y, before.y, 1e-3f);
    EXPECT_NEAR(onBall.relativeVelocity.y, -before.y, 1e-3f);
    EXPECT_EQ(ballLog->velocityBeforeStep, before);
    EXPECT_GT(ball->velocity().y, 0.5f * before.y);

    std::vector<ContactPoint> points;
    EXPECT_EQ(onBall.GetContacts(points), onBall.contactCount);
    EXPECT_EQ(points.size(), size_t(onBall.contactCount));
    EXPECT_EQ(points[0].point, onBall.contacts[0].point);
}

TEST(Callbacks, StayWhileTouchingAndTheBodyObjectHearsItsChildColliders) {
    PhysicsFixture f;
    f.Ground();
    RigidBody* body = f.Box({0, 1.2f}, {0.2f, 0.2f});
    auto* bodyLog = body->gameObject().AddComponent<Recorder>();
    bodyLog->recordStay = true;
    GameObject* foot = GameObject::Create("Foot", &body->transform());
    foot->transform().SetLocalPosition({0, -0.5f, 0});
    foot->AddComponent<BoxCollider>()->SetSize({0.6f, 0.2f});
    auto* footLog = foot->AddComponent<Recorder>();
    f.Step(60);
    ASSERT_EQ(footLog->Count("enter"), 1);
    EXPECT_EQ(&footLog->First("enter")->collision.ownCollider->gameObject(), foot);
    EXPECT_EQ(footLog->First("enter")->collision.ownBody, body);
    // The body's object hears its own collider and the child's.
    EXPECT_GE(bodyLog->Count("enter"), 1);
    EXPECT_GT(bodyLog->Count("stay"), 10);
    EXPECT_EQ(bodyLog->Count("exit"), 0);
}

TEST(Callbacks, ListenersThatJoinLeaveOrChangeBodyWhileTouchingHearFromTheNextStepOn) {
    // Counts into a place that outlives the component, so a removed listener can be checked too.
    struct StayCounter : Component {
        int* hits = nullptr;
        void OnCollisionStay(const Collision&) override { ++*hits; }
    };
    PhysicsFixture f;
    f.Ground();
    RigidBody* a = f.Box({-2, 0.8f}, {0.6f, 0.6f}, 0, "A");
    RigidBody* b = f.Box({2, 0.8f}, {0.6f, 0.6f}, 0, "B");
    GameObject* foot = GameObject::Create("Foot", &a->transform());
    foot->transform().SetLocalPosition({0, 0, 0});
    foot->AddComponent<BoxCollider>()->SetSize({0.4f, 0.8f});
    f.Step(60);

    int onA = 0, onB = 0, late = 0;
    auto* joined = a->gameObject().AddComponent<StayCounter>();
    joined->hits = &late;
    f.Step(3);
    EXPECT_GE(late, 2) << "a listener added while touching hears the touching contacts";

    Destroy(joined);
    f.Step(1);
    int afterRemoval = late;
    f.Step(3);
    EXPECT_EQ(late, afterRemoval) << "a removed listener hears nothing more";

    // On the collider's own object (not the body's), while blood and sounds come and go on other objects.
    int onFoot = 0;
    foot->AddComponent<StayCounter>()->hits = &onFoot;
    GameObject::Create("Splash")->AddComponent<StayCounter>();
    f.Step(3);
    EXPECT_GE(onFoot, 2) << "a listener added to a collider's object hears its touching contacts";

    a->gameObject().AddComponent<StayCounter>()->hits = &onA;
    b->gameObject().AddComponent<StayCounter>()->hits = &onB;
    f.Step(2);
    ASSERT_GT(onA, 0);
    // The foot moves under B (keeping its place in the world, where it overlaps the ground): B's object hears it
    // from now on, A's only its own collider.
    foot->transform().SetParent(&b->transform());
    foot->transform().SetPosition({2, 0.8f, 0});
    f.Step(1);
    int aBefore = onA, bBefore = onB;
    f.Step(5);
    EXPECT_GT(onB - bBefore, onA - aBefore) << "B hears its own box and the foot, A only its box";
}

TEST(Callbacks, ContactEndsWhenTheOtherGoesAway) {
    struct Case {
        const char* name;
        void (*act)(RigidBody& ball);
    };
    const Case cases[] = {
        {"removed", [](RigidBody& b) { Destroy(&b.gameObject()); }},
        {"deactivated", [](RigidBody& b) { b.gameObject().SetActive(false); }},
        {"collider disabled", [](RigidBody& b) { b.GetComponent<Collider>()->SetEnabled(false); }},
        {"simulation off", [](RigidBody& b) { b.SetSimulated(false); }},
        {"body removed", [](RigidBody& b) { Destroy(&b); }},
    };
    for (const Case& c : cases) {
        PhysicsFixture f;
        auto* groundLog = f.Ground()->AddComponent<Recorder>();
        RigidBody* ball = f.Ball({0, 1.0f}, 0.5f);
        f.Step(30);
        ASSERT_EQ(groundLog->Count("enter"), 1) << c.name;
        ASSERT_EQ(groundLog->Count("exit"), 0) << c.name;
        c.act(*ball);
        // At the call, not at the next step.
        EXPECT_EQ(groundLog->Count("exit"), 1) << c.name;
        if (groundLog->Count("exit")) {
            EXPECT_EQ(groundLog->First("exit")->collision.otherCollider,
                      groundLog->First("enter")->collision.otherCollider)
                << c.name;
        }
        f.Step(5);
        EXPECT_EQ(groundLog->Count("exit"), 1) << c.name;
        EXPECT_EQ(groundLog->Count("enter"), 1) << c.name;
    }
}

TEST(Callbacks, TriggersReportEntryAndExitAndDoNotPush) {
    PhysicsFixture f;
    GameObject* zone = f.Ground({0, 2}, {2, 1}, "Zone");
    zone->GetComponent<Collider>()->SetTrigger(true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    RigidBody* ball = f.Ball({0, 4}, 0.2f);
    auto* ballLog = ball->gameObject().AddComponent<Recorder>();
    f.Step(100);
    EXPECT_LT(Pos(ball).y, 0);   // fell through
    EXPECT_EQ(zoneLog->Count("trigger enter"), 1);
    EXPECT_EQ(zoneLog->Count("trigger exit"), 1);
    EXPECT_EQ(ballLog->Count("trigger enter"), 1);
    EXPECT_EQ(ballLog->Count("enter"), 0);
    ASSERT_TRUE(zoneLog->First("trigger enter"));
    EXPECT_EQ(&zoneLog->First("trigger enter")->other->gameObject(), &ball->gameObject());
}

TEST(Callbacks, HingeBreakingUnderLoadNamesTheJoint) {
    PhysicsFixture f;
    RigidBody* weight = f.Box({0, 5}, {1, 1});
    weight->SetMass(10);
    auto* log = weight->gameObject().AddComponent<Recorder>();
    auto* weak = weight->gameObject().AddComponent<HingeJoint>();
    weak->SetAnchor({-0.5f, 0.5f});
    weak->SetBreakForce(30);
    auto* strong = weight->gameObject().AddComponent<HingeJoint>();
    strong->SetAnchor({0.5f, 0.5f});
    Ref<HingeJoint> weakRef = weak;
    f.Step(3);
    ASSERT_EQ(log->broken.size(), 1u);
    EXPECT_EQ(log->broken[0], weak);
    EXPECT_FALSE(weakRef);
    EXPECT_TRUE(strong->isInWorld());
    // The strong hinge alone holds the weight now, so it swings.
    f.Step(30);
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(0, weight->rotation())), 10);
    EXPECT_GT(strong->reactionForce().magnitude(), 50);
}

TEST(Callbacks, BodiesMadeAndRemovedInsideCallbacksAreSafe) {
    // On first touch: removes what it hit and drops a new ball in its place.
    struct Replacer : Component {
        int replaced = 0;
        void OnCollisionEnter(const Collision& c) override {
            if (!c.otherBody || replaced >= 3) return;
            ++replaced;
            Vector2 at = Vector2(c.otherBody->transform().position());
            Destroy(&c.otherBody->gameObject());
            GameObject* go = GameObject::Create("Replacement");
            go->transform().SetPosition(Vector3(at + Vector2{0, 1}, 0));
            go->AddComponent<RigidBody>();
            go->AddComponent<CircleCollider>()->SetRadius(0.3f);
            // Found by queries at once.
            EXPECT_EQ(Physics::OverlapPoint(at + Vector2{0, 1}), go->GetComponent<Collider>());
        }
    };
    PhysicsFixture f;
    auto* replacer = f.Ground()->AddComponent<Replacer>();
    f.Ball({0, 2}, 0.3f);
    f.Step(300);
    EXPECT_EQ(replacer->replaced, 3);
    EXPECT_EQ(Physics::BodyCount(), 1);
    Collider* last = Physics::OverlapCircle({0, 0.8f}, 0.1f);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->gameObject().name(), "Replacement");
}

TEST(Callbacks, ChangingTheWorldFromEveryCallbackIsSafe) {
    // Glue-like: a first touch welds the ball to what it hit with a weak joint; the break removes the ball's
    // partner; touching flips settings back and forth; ends switch colliders off and on.
    struct Meddler : Component {
        int welds = 0, breaks = 0, stays = 0, exits = 0;
        void OnCollisionEnter(const Collision& c) override {
            if (!c.otherBody || welds >= 4) return;
            ++welds;
            auto* weld = gameObject().AddComponent<FixedJoint>();
            weld->SetConnectedBody(c.otherBody);
            weld->SetBreakForce(5);
            GetComponent<Collider>()->SetFriction(0.1f * welds);
        }
        void OnCollisionStay(const Collision& c) override {
            ++stays;
            if (auto* rb = GetComponent<RigidBody>()) rb->SetMass(1 + stays % 3);
            if (stays % 7 == 0) GetComponent<Collider>()->SetTrigger(true);
        }
        void OnTriggerEnter(Collider& other) override { GetComponent<Collider>()->SetTrigger(false); }
        void OnCollisionExit(const Collision& c) override {
            ++exits;
            if (c.otherBody && c.otherCollider->IsAlive()) {
                c.otherCollider->SetEnabled(false);
                c.otherCollider->SetEnabled(true);
                c.otherBody->SetSimulated(exits % 2 == 0);
            }
        }
        void OnJointBreak(Joint& joint) override {
            ++breaks;
            if (RigidBody* other = joint.connectedBody().get()) Destroy(&other->gameObject());
            Destroy(&joint);   // already on its way out: removing it twice is harmless
            auto* rb = GetComponent<RigidBody>();
            rb->SetBodyType(BodyType::Kinematic);
            rb->SetBodyType(BodyType::Dynamic);
        }
    };
    PhysicsFixture f;
    f.Ground();
    RigidBody* ball = f.Ball({0, 1.5f}, 0.3f, "Meddling ball");
    auto* meddler = ball->gameObject().AddComponent<Meddler>();
    for (int i = 0; i < 6; ++i) f.Box({-1.5f + i * 0.6f, 0.8f + 0.01f * i}, {0.5f, 0.5f});
    for (int i = 0; i < 200; ++i) {
        if (i % 40 == 0) ball->SetVelocity({i % 80 ? 4.0f : -4.0f, 3});
        f.Step();
    }
    EXPECT_GT(meddler->welds, 0);
    EXPECT_GT(meddler->stays, 0);
    EXPECT_GT(meddler->exits, 0);
    EXPECT_GT(meddler->breaks, 0);
    for (RigidBody* rb : f.scene.FindObjectsOfType<RigidBody>(true)) {
        EXPECT_TRUE(rb->position().IsFinite()) << rb->gameObject().name();
        EXPECT_TRUE(rb->velocity().IsFinite()) << rb->gameObject().name();
    }
    // The world still answers and steps.
    EXPECT_TRUE(Physics::Raycast({5, 5}, {0, -1}, 10));
    f.Step(10);
}

// A receiver may end the contact it is hearing about (removing or switching off what it hit) before it reads the
// contact points; the points must still be those of the touch, for it and for the other side, and a copy keeps
// them.
TEST(Callbacks, ContactPointsReadAfterTheReceiverEndedTheContactAreThoseOfTheTouch) {
    struct Ender : Component {
        bool remove = true;
        int heard = 0;
        Collision copy;
        Vector2 point, normal;
        float impulse = 0;
        void OnCollisionEnter(const Collision& c) override {
            if (heard++) return;
            if (remove)
                Destroy(&c.otherCollider->gameObject());
            else
                c.otherCollider->SetEnabled(false);
            copy = c;
            point = c.contacts[0].point;
            normal = c.contacts[0].normal;
            impulse = c.contacts[0].normalImpulse;
        }
    };
    for (bool remove : {true, false}) {
        PhysicsFixture f;
        auto* ender = f.Ground()->AddComponent<Ender>();
        ender->remove = remove;
        RigidBody* ball = f.Ball({0, 2}, 0.3f);
        auto* ballLog = ball->gameObject().AddComponent<Recorder>();
        Ref<GameObject> ballRef(&ball->gameObject());
        f.Step(100);
        const char* how = remove ? "removed" : "switched off";
        ASSERT_EQ(ender->heard, 1) << how;
        ASSERT_EQ(ender->copy.contactCount, 1) << how;
        EXPECT_NEAR(ender->point.y, 0.5f, 0.05f) << how;
        EXPECT_NEAR(ender->normal.y, -1, 1e-4f) << how;
        EXPECT_GT(ender->impulse, 0) << how;
        EXPECT_EQ(ender->copy.contacts[0].point, ender->point) << how;
        // A ball whose collider was switched off, told second, hears of the same touch (a removed one is gone).
        if (remove) {
            EXPECT_FALSE(ballRef) << "the ball was removed";
            continue;
        }
        ASSERT_EQ(ballLog->Count("enter"), 1) << how;
        const Collision& onBall = ballLog->First("enter")->collision;
        ASSERT_EQ(onBall.contactCount, 1) << how;
        EXPECT_EQ(onBall.contacts[0].point, ender->point) << how;
        EXPECT_NEAR(onBall.contacts[0].normal.y, 1, 1e-4f) << how;
    }
}

// Impulses read alone (a squeeze test reads nothing else) are those of the full contact points read afterwards.
TEST(Callbacks, ImpulsesReadAloneMatchTheFullContactPoints) {
    struct Squeezed : Component {
        std::vector<float> alone, full;
        void OnCollisionStay(const Collision& c) override {
            for (int i = 0; i < c.contactCount; ++i) alone.push_back(c.contacts.normalImpulse(i));
            for (int i = 0; i < c.contactCount; ++i) full.push_back(c.contacts[i].normalImpulse);
        }
    };
    PhysicsFixture f;
    f.Ground();
    RigidBody* box = f.Box({0, 0.8f}, {0.6f, 0.3f});
    auto* squeezed = box->gameObject().AddComponent<Squeezed>();
    f.Step(60);
    ASSERT_GT(squeezed->full.size(), 10u);
    EXPECT_EQ(squeezed->alone, squeezed->full);
    EXPECT_GT(squeezed->full.back(), 0) << "a box resting on the ground presses on it";
}
