// Ropes: the one joint that only keeps the bodies from moving apart, the chain drawn between the ends that sags
// when the rope is slack, and the rope going away (with its joint) when the joint or a body is gone.
#include "construction/rope_attacher.h"
#include "construction_scene.h"
#include "persistence/options_panel.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/log.h"
#include <gtest/gtest.h>
#include <limits>

using namespace engine;
using construction_test::ConstructionScene;
using Korvane::RopeAttacher;

namespace {

// Without gravity by default, so bodies move only when a test pushes them. Tests about sagging
// pass a gravity of their own.
struct RopeScene : ConstructionScene {
    explicit RopeScene(Vector2 gravity = {0, 0}) : ConstructionScene(gravity) {}

    RopeAttacher* NewRope() {
        return Instantiate(*Korvane::ConstructionTemplates::RopeTemplate())->GetComponent<RopeAttacher>();
    }
    // Ties `a` to `b` at their centres with a rope of `length`.
    RopeAttacher* Tie(GameObject* a, GameObject* b, float length) {
        // The ends are given as points, not bodies: Attach finds the bodies there by itself. A
        // body's centre lies inside it, so the right one is found.
        RopeAttacher* rope = NewRope();
        rope->Attach(a->transform().position(), b->transform().position(), length);
        return rope;
    }
    // The distance between centres, which equals the rope's span only where the rope is tied at
    // the centres, as Tie does.
    static float Apart(GameObject* a, GameObject* b) {
        return Vector2::Distance(a->transform().position(), b->transform().position());
    }
};

}  // namespace

TEST(RopeAttacher, TiesTheTwoBodiesWithOneMaximumDistanceJointOnTheFirst) {
    RopeScene s;
    // Set before the rope is tied, since the joint's break force is expected to come from this
    // option.
    Korvane::OptionsPanel::RopeToughness = 1234;
    GameObject* a = s.AddBall("A", {-1, 2}, 0.3f);
    GameObject* b = s.AddBall("B", {1, 2}, 0.3f);
    // The centres are 2 apart and the rope is 2.5 long, so the distance check below shows that the
    // joint takes the length it was given, not the gap it finds.
    RopeAttacher* rope = s.Tie(a, b, 2.5f);

    std::vector<DistanceJoint*> joints = a->GetComponents<DistanceJoint>();
    ASSERT_EQ(joints.size(), 1u);
    DistanceJoint* joint = joints[0];
    EXPECT_EQ(rope->springJoint.get(), joint);
    EXPECT_EQ(joint->connectedBody().get(), b->GetComponent<RigidBody>());
    EXPECT_TRUE(joint->maxDistanceOnly());
    EXPECT_TRUE(joint->enableCollision()) << "tied bodies still knock against each other";
    EXPECT_FALSE(joint->autoConfigureConnectedAnchor());
    EXPECT_FALSE(joint->autoConfigureDistance());
    EXPECT_FLOAT_EQ(joint->distance(), 2.5f);
    EXPECT_FLOAT_EQ(joint->breakForce(), 1234) << "the rope toughness option";
    EXPECT_TRUE(b->GetComponents<DistanceJoint>().empty());
    EXPECT_EQ(rope->ropeSegments.size(), static_cast<size_t>(rope->segmentsQuantity));
}

TEST(RopeAttacher, BodiesNeverGetFartherApartThanTheRopeButMayComeCloser) {
    RopeScene s;
    GameObject* a = s.AddBall("A", {-1, 2}, 0.2f);
    GameObject* b = s.AddBall("B", {1, 2}, 0.2f);
    // The rope is exactly as long as the gap, so it is taut from the start and the outward push
    // has to be stopped at once.
    s.Tie(a, b, 2);
    s.Frames();
    a->GetComponent<RigidBody>()->SetVelocity({-6, 0});
    b->GetComponent<RigidBody>()->SetVelocity({6, 1});
    // The largest distance over the whole run is kept, since a stretch in a single frame would not
    // show at the end. The limit of 2.03 leaves room for a little give in the joint, and 1.95
    // shows that the bodies really reached the rope's end.
    float farthest = 0;
    for (int i = 0; i < 60; ++i) {
        s.Frames();
        farthest = std::max(farthest, RopeScene::Apart(a, b));
    }
    EXPECT_LT(farthest, 2.03f) << "the rope holds them";
    EXPECT_GT(farthest, 1.95f);

    // The bodies now close at 6 units per second. A joint that kept a fixed distance would resist
    // this, while a maximum lets them come together.
    a->GetComponent<RigidBody>()->SetVelocity({3, 0});
    b->GetComponent<RigidBody>()->SetVelocity({-3, 0});
    s.Frames(12);
    EXPECT_LT(RopeScene::Apart(a, b), 1.2f) << "nothing pushes them apart";
}

TEST(RopeAttacher, ATautRopeIsDrawnStraightAndASlackOneSags) {
    struct Case { const char* what; float apart; bool sags; };
    for (auto [what, apart, sags] : {Case{"taut", 3, false}, Case{"slack", 1.2f, true}}) {
        RopeScene s({0, -9.81f});
        // Kinematic ends are moved by neither gravity nor the rope, so only the drawn chain has to
        // come to rest. The taut case has the ends 3 apart on a rope of 3; the slack one has them
        // 1.2 apart, which leaves 1.8 to hang.
        GameObject* a = s.AddBox("A", {-apart / 2, 3}, {0.2f, 0.2f}, BodyType::Kinematic);
        GameObject* b = s.AddBox("B", {apart / 2, 3}, {0.2f, 0.2f}, BodyType::Kinematic);
        RopeAttacher* rope = s.Tie(a, b, 3);
        s.Frames(120);
        auto* line = rope->GetComponent<LineRenderer>();
        ASSERT_EQ(line->positionCount(), rope->segmentsQuantity) << what;
        EXPECT_NEAR(line->GetPosition(0).x, -apart / 2, 1e-3f) << what << ": pinned to the first body";
        EXPECT_NEAR(line->GetPosition(line->positionCount() - 1).x, apart / 2, 1e-3f) << what;
        // Starts at the height of the two ends, so the result stays 3 if no point hangs below
        // them.
        float lowest = 3;
        for (int i = 0; i < line->positionCount(); ++i) lowest = std::min(lowest, line->GetPosition(i).y);
        if (sags) EXPECT_LT(lowest, 2.7f) << what;
        else EXPECT_GT(lowest, 2.95f) << what;
        // At rest the drawn chain stands still.
        std::vector<Vector3> before = line->positions();
        s.Frames();
        for (int i = 0; i < line->positionCount(); ++i)
            EXPECT_NEAR(Vector3::Distance(before[static_cast<size_t>(i)], line->GetPosition(i)), 0, 2e-3f) << what;
    }
}

TEST(RopeAttacher, GoesWithItsJointWhenEitherBodyOrTheJointIsGone) {
    enum class Gone { EndBody, StartBody, Joint };
    for (Gone gone : {Gone::EndBody, Gone::StartBody, Gone::Joint}) {
        RopeScene s;
        GameObject* a = s.AddBall("A", {-1, 2}, 0.3f);
        GameObject* b = s.AddBall("B", {1, 2}, 0.3f);
        RopeAttacher* rope = s.Tie(a, b, 2);
        Ref<GameObject> ropeObject = &rope->gameObject();
        s.Frames();
        // The joint sits on the first body and would outlive the second one, so the rope has to
        // remove it. If the first body goes, its joint goes with it.
        if (gone == Gone::EndBody) Destroy(b);
        if (gone == Gone::StartBody) Destroy(a);
        if (gone == Gone::Joint) {
            rope->springJoint->SetBreakForce(1);
            // With a break force of 1, pulling the first body away on a taut rope tears the joint,
            // and the rope must notice that both bodies are still there but the joint is not.
            a->GetComponent<RigidBody>()->SetVelocity({-20, 0});
        }
        s.Frames(2);
        EXPECT_FALSE(ropeObject) << static_cast<int>(gone);
        EXPECT_EQ(s.Started("rope_snap"), 1) << static_cast<int>(gone);
        if (gone == Gone::EndBody) {
            EXPECT_TRUE(a->GetComponents<DistanceJoint>().empty()) << "the first body is not left tied to the air";
        }
    }
}

// The other direction of the same tie: the joint belongs to the first body and not to the rope
// object, so removing the rope has to take the joint off that body.
TEST(RopeAttacher, RemovingTheRopeUntiesItsBodies) {
    RopeScene s;
    GameObject* a = s.AddBall("A", {-1, 2}, 0.3f);
    GameObject* b = s.AddBall("B", {1, 2}, 0.3f);
    RopeAttacher* rope = s.Tie(a, b, 2);
    s.Frames();
    Destroy(&rope->gameObject());
    s.Frames();
    EXPECT_TRUE(a->GetComponents<DistanceJoint>().empty());
}

TEST(RopeAttacher, AStoredRopeFindsTheBodiesNearItsEndsOrGoesAtOnce) {
    RopeScene s;
    GameObject* a = s.AddBox("A", {-1, 2}, {0.4f, 0.4f});
    s.AddBox("B", {1, 2}, {0.4f, 0.4f});
    // Ends just outside the bodies, within reach: anchored on their nearest surface points.
    RopeAttacher* rope = s.NewRope();
    // The first end is 0.15 above A's top at y = 2.2, so its nearest surface point is (0, 0.2) in
    // A's own space. The second is 0.1 to the right of B's face at x = 1.2, which gives a local x
    // of 0.2.
    rope->Attach({-1, 2.35f}, {1.3f, 2}, 2.2f);
    DistanceJoint* joint = rope->springJoint.get();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(&joint->gameObject(), a);
    EXPECT_NEAR(joint->anchor().x, 0, 1e-4f);
    EXPECT_NEAR(joint->anchor().y, 0.2f, 1e-4f);
    EXPECT_NEAR(joint->connectedAnchor().x, 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(joint->distance(), 2.2f);

    struct Case { const char* what; Vector2 from, to; float distance; };
    Log::SetCapture(true);
    for (auto [what, from, to, distance] :
         {Case{"an end far from every body", {-1, 2}, {5, 5}, 2},
          Case{"both ends on one body", {-1.1f, 2}, {-0.9f, 2}, 1},
          Case{"a length that is no number", {-1, 2}, {1, 2}, std::numeric_limits<float>::quiet_NaN()}}) {
        RopeAttacher* bad = s.NewRope();
        Ref<GameObject> badObject = &bad->gameObject();
        bad->Attach(from, to, distance);
        EXPECT_EQ(bad->springJoint.get(), nullptr) << what;
        // A refused rope has no joint as soon as Attach returns, but its object is checked only
        // after a frame has run.
        s.Frames();
        EXPECT_FALSE(badObject) << what << ": the rope removes itself";
    }
    EXPECT_EQ(a->GetComponents<DistanceJoint>().size(), 1u) << "only the good rope ties A";
    int refusals = 0;
    for (const std::string& line : Log::Captured()) refusals += line.find("refused") != std::string::npos ? 1 : 0;
    // Three ropes fail but two lines are expected, as the rope whose end finds no body is not
    // counted among the refusals.
    EXPECT_EQ(refusals, 2) << "the rope to itself and the bad length say why";
    Log::SetCapture(false);
}

TEST(RopeAttacher, ASettledChainRestsUntilAnEndMoves) {
    RopeScene s({0, -9.81f});
    GameObject* a = s.AddBox("A", {-0.6f, 3}, {0.2f, 0.2f}, BodyType::Kinematic);
    GameObject* b = s.AddBox("B", {0.6f, 3}, {0.2f, 0.2f}, BodyType::Kinematic);
    RopeAttacher* rope = s.Tie(a, b, 2);
    // A rope that has just been tied still has to settle, so it must not start out at rest.
    EXPECT_FALSE(rope->isResting());
    s.Frames(600);
    ASSERT_TRUE(rope->isResting()) << "a chain between still ends settles";
    // A copy, so that the shape at rest can be compared with the line after the end has moved.
    std::vector<Vector3> settled = rope->GetComponent<LineRenderer>()->positions();

    // Moving an end wakes the chain, which follows it there.
    b->transform().SetPosition({1.2f, 3, 0});
    // One frame must be enough for the resting chain to notice the moved end, wake and pin its
    // last point at 1.2.
    s.Frames();
    EXPECT_FALSE(rope->isResting());
    auto* line = rope->GetComponent<LineRenderer>();
    EXPECT_NEAR(line->GetPosition(line->positionCount() - 1).x, 1.2f, 1e-3f);
    EXPECT_NE(line->positions(), settled);
}
