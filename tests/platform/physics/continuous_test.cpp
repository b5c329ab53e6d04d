// Continuous bodies are swept by our own pass (the world's time of impact stays off): fast small ones stop at thin
// ones instead of passing through, while discrete ones are left to tunnel as the world does.
#include "physics_fixture.h"
#include "recorder.h"

using namespace physics_test;

namespace {

// A 0.05 box shot at 300 units per second toward a 0.1-thick plank standing at x = 5.
struct Shot {
    RigidBody* bullet;
    Recorder* log;
};
Shot Fire(PhysicsFixture& f, CollisionDetectionMode mode, bool plankHasBody) {
    GameObject* plank = GameObject::Create("Plank");
    plank->transform().SetPosition({5, 0, 0});
    plank->AddComponent<BoxCollider>()->SetSize({0.1f, 3});
    if (plankHasBody) {
        auto* rb = plank->AddComponent<RigidBody>();
        rb->SetGravityScale(0);
        rb->SetMass(5);
    }
    RigidBody* bullet = f.Box({0, 0.3f}, {0.05f, 0.05f}, 0, "Bullet");
    bullet->SetGravityScale(0);
    bullet->SetMass(0.01f);
    bullet->SetCollisionDetectionMode(mode);
    bullet->SetVelocity({300, 0});
    return {bullet, bullet->gameObject().AddComponent<Recorder>()};
}

}  // namespace

TEST(Continuous, AFastProjectileHitsAThinPlank) {
    struct Case {
        const char* name;
        bool plankHasBody;
    };
    for (const Case& c : {Case{"static plank", false}, Case{"loose plank", true}}) {
        PhysicsFixture f;
        Shot shot = Fire(f, CollisionDetectionMode::Continuous, c.plankHasBody);
        f.Step(10);
        EXPECT_LT(Pos(shot.bullet).x, 5) << c.name;
        ASSERT_EQ(shot.log->Count("enter"), 1) << c.name;
        const Collision& hit = shot.log->First("enter")->collision;
        EXPECT_EQ(hit.otherObject->name(), "Plank") << c.name;
        // The hit is reported with the speed it arrived at (Box2D holds a body to 2 units a step, 100 units a
        // second here), along the plank's face normal.
        EXPECT_NEAR(hit.relativeVelocity.x, -100, 1) << c.name;
        ASSERT_GE(hit.contactCount, 1) << c.name;
        EXPECT_NEAR(hit.contacts[0].normal.x, -1, 1e-3f) << c.name;
        EXPECT_NEAR(hit.contacts[0].point.x, 4.95f, 0.02f) << c.name;
        if (c.plankHasBody) {
            EXPECT_GT(hit.otherBody->velocity().x, 0) << c.name;   // pushed by the hit
        }
    }
    // The same shot marked discrete passes straight through, so the sweep is what stops it.
    PhysicsFixture f;
    Shot shot = Fire(f, CollisionDetectionMode::Discrete, false);
    f.Step(10);
    EXPECT_GT(Pos(shot.bullet).x, 5);
    EXPECT_EQ(shot.log->Count("enter"), 0);
}

TEST(Continuous, ABodyFlungAtTheFloorByATargetJointStaysAboveIt) {
    for (CollisionDetectionMode mode : {CollisionDetectionMode::Continuous, CollisionDetectionMode::Discrete}) {
        PhysicsFixture f;
        f.Ground({0, 0}, {40, 0.05f});   // a thin floor, top at 0.025
        RigidBody* body = f.Box({0, 6.3f}, {0.1f, 0.1f}, 0, "Flung");
        body->SetCollisionDetectionMode(mode);
        auto* drag = body->gameObject().AddComponent<TargetJoint>();
        drag->SetAutoConfigureTarget(false);
        drag->SetFrequency(10);
        drag->SetDampingRatio(1);
        drag->SetMaxForce(1e6f);
        drag->SetTarget({0, -40});   // far below the floor
        f.Step(30);
        bool continuous = mode == CollisionDetectionMode::Continuous;
        if (continuous) {
            EXPECT_GT(Pos(body).y, 0) << "continuous";
            EXPECT_LT(Pos(body).y, 0.2f) << "continuous";   // pressed onto it
        } else {
            EXPECT_LT(Pos(body).y, 0) << "discrete";   // the floor alone cannot hold it
        }
    }
}

TEST(Continuous, SwitchingTheModeBackLetsTheBodyTunnelAgain) {
    PhysicsFixture f;
    Shot shot = Fire(f, CollisionDetectionMode::Continuous, false);
    shot.bullet->SetCollisionDetectionMode(CollisionDetectionMode::Discrete);
    EXPECT_EQ(shot.bullet->collisionDetectionMode(), CollisionDetectionMode::Discrete);
    f.Step(10);
    EXPECT_GT(Pos(shot.bullet).x, 5);
}
