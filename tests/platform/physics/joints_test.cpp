#include "physics_fixture.h"

using namespace physics_test;

namespace {

// A horizontal chain of `n` links 1 long, hanging from the world by a hinge at its left end; each hinge limited to
// ±limit degrees. Returns the joints, first (world) one first.
std::vector<HingeJoint*> HangChain(PhysicsFixture& f, int n, float limit, Transform* parent = nullptr) {
    std::vector<HingeJoint*> joints;
    RigidBody* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        RigidBody* link = f.Box({0.5f + i, 5}, {1, 0.2f}, 0, "Link", parent);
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
