#include "physics_fixture.h"

using namespace physics_test;

TEST(Queries, RayDownFindsTheGroundTop) {
    PhysicsFixture f;
    GameObject* ground = f.Ground({0, 0}, {20, 1});
    RaycastHit hit = Physics::Raycast({1, 5}, {0, -1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->gameObject(), ground);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.x, 1, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.fraction, 0.45f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({1, 5}, {0, -1}, 4));   // too short
    EXPECT_FALSE(Physics::Raycast({1, 5}, {0, 1}, 10));   // away from it
}
