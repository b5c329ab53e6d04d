#include "physics_fixture.h"

using namespace physics_test;

TEST(Bodies, BoxComesToRestOnTheGround) {
    PhysicsFixture f;
    f.Ground({0, 0}, {20, 1});
    RigidBody* box = f.Box({0.3f, 3});
    f.Step(150);
    // Ground top at 0.5, box half height 0.5; Box2D keeps a skin of about 0.01 between them.
    EXPECT_NEAR(Pos(box).y, 1.0f, 0.03f);
    EXPECT_NEAR(Pos(box).x, 0.3f, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, box->transform().rotation()), 0, 0.1f);
    EXPECT_LT(box->velocity().magnitude(), 0.05f);
    EXPECT_EQ(box->position(), Pos(box));
    EXPECT_EQ(Physics::BodyCount(), 1);
}
