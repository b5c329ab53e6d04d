// Scripted play with whole humans, headless: getting up, hanging limp from a finger and clutching, falling,
// tearing, bleeding out, and standing the other way round. Input goes through the pointer and the grab tool as a
// player's would.
#include "creatures/human_scene.h"
#include "content/blood/blood_templates.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>
#include <map>

using namespace engine;
using namespace Korvane;
using Korvane::testing::HumanScene;
using Korvane::testing::Part;

namespace {

// Clearly positive when upright, near zero when lying flat and negative when upside down.
float HeadAboveHips(Human* h) {
    return h->Head->transform().position().y - Part(h, "Hips")->transform().position().y;
}

// Drags with the mouse from `from` to `to` in `frames` even steps, holding on.
void Drag(HumanScene& s, Vector2 from, Vector2 to, int frames) {
    // The press gets a frame of its own, so the grab happens at the starting point before the
    // pointer moves. The last step has a fraction of 1 and ends exactly on the target. The button
    // stays down, so the caller must release it.
    s.MouseDown(from);
    s.Frames();
    for (int i = 1; i <= frames; ++i) {
        s.MouseMove(Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
        s.Frames();
    }
}

// Finds the first hand whose grab joint is tied to the object's body, or null when none is. The
// object needs a RigidBody, otherwise a joint with no connected body would count as a match.
Hand* ClutchingHand(Human* h, GameObject* what) {
    for (Hand* hand : h->gameObject().GetComponentsInChildren<Hand>())
        if (hand->grabJoint() && hand->grabJoint()->connectedBody().get() == what->GetComponent<RigidBody>()) return hand;
    return nullptr;
}

}  // namespace

TEST(HumansPlay, HumanLyingOnTheGroundStandsUp) {
    HumanScene s;
    // Laid on its back along the floor, feet at the origin.
    Human* h = s.Spawn({0, 0.2f});
    // Turned before the first frame, so the figure starts out lying and has to get up by itself.
    h->transform().SetRotation(90);
    s.Frames();
    ASSERT_LT(HeadAboveHips(h), 0.3f) << "starts lying down";
    s.Seconds(2.5);
    EXPECT_GT(HeadAboveHips(h), 0.6f) << "up within a couple of seconds";
    float lowest = HeadAboveHips(h);
    // Samples the height 60 times over 3 s and keeps the lowest, so a brief stumble is caught even
    // if the human is up again by the end.
    for (int i = 0; i < 60; ++i) {
        s.Seconds(0.05);
        lowest = std::min(lowest, HeadAboveHips(h));
    }
    EXPECT_GT(lowest, 0.6f) << "and stays up";
    // Height alone would also fit a figure held in the air, so a foot must be on the ground.
    EXPECT_TRUE(h->AnyFootTouching());
}

TEST(HumansPlay, DraggedByTheChestItHangsLimpAndClutchesAPlankItBrushes) {
    HumanScene s;
    Human* h = s.Spawn({-2, 0});
    s.Seconds(1);
    // Read after the second of settling, because the press has to land where the chest is now.
    Vector2 chest = Vector2(Part(h, "Chest")->transform().position());
    // A plank-like box standing on end, hung in the air in the figure's way.
    GameObject* plank = s.AddBox("Plank", {0, 3}, {0.2f, 2.4f}, BodyType::Kinematic);

    Drag(s, chest, {-2, 4}, 20);
    EXPECT_TRUE(h->IsGrabbedByTool);
    s.Seconds(1);
    // With the default of 0.05 the ceiling is 0.07. The small allowance is for an influence that
    // is still easing down.
    for (const auto& p : h->ConnectedBodyParts)
        EXPECT_LE(p->Influence, OptionsPanel::BodyPartMovementWhenGrabbed + 0.02f) << "limp: " << p->gameObject().name();
    float hangs = HeadAboveHips(h);
    EXPECT_GT(hangs, 0.5f) << "hanging from the chest, the head stays above the hips";

    // Swing it across the plank.
    Hand* hand = nullptr;
    // The pointer moves 0.05 units a frame from x = -2 to 1 and passes the plank's centre at step
    // 40. The loop ends at the first clutch, so the later checks concern the hand that has just
    // grabbed.
    for (int i = 1; i <= 60 && !hand; ++i) {
        s.MouseMove({-2 + 3.0f * static_cast<float>(i) / 60, 4});
        s.Frames();
        hand = ClutchingHand(h, plank);
    }
    ASSERT_NE(hand, nullptr) << "a hand that brushes the plank clutches it";
    s.Frames(10);
    EXPECT_EQ(ClutchingHand(h, plank), hand) << "kept while dragged";

    s.MouseUp();
    // The clutch depends on the drag, so two frames after the release the hand must be empty as
    // well.
    s.Frames(2);
    EXPECT_FALSE(h->IsGrabbedByTool);
    EXPECT_EQ(ClutchingHand(h, plank), nullptr) << "let go right after the finger lets go";
}

TEST(HumansPlay, DroppedFromTenUnitsItBleedsAndStainsTheFloor) {
    HumanScene s;
    // The count covers all live stains, so it is compared with this starting value rather than
    // with zero.
    int stainsBefore = Splatter::LiveSplats();
    // Dropped tumbling, so it lands on its body rather than on its (tougher) feet.
    Human* h = s.Spawn({0, 10});
    h->transform().SetRotation(70);
    s.Frames();
    float initial = h->CurrentBlood;
    int peakDrops = 0;
    // Drops are short-lived, so the peak is taken every frame. A count at the end could read zero
    // after a heavy spray.
    for (int i = 0; i < 240; ++i) {
        s.Frames();
        peakDrops = std::max(peakDrops, BloodDropLimit::LiveDrops());
    }
    EXPECT_GT(peakDrops, 0) << "the landing sprays blood";
    EXPECT_LE(peakDrops, BloodDropLimit::kMaxLiveDrops) << "but only so many drops at once";
    EXPECT_LT(h->CurrentBlood, initial) << "the landing costs blood";
    EXPECT_GT(Splatter::LiveSplats(), stainsBefore) << "and leaves stains";
    int onFloor = 0;
    // A stain on the floor is a child of the floor with the Splat tag. This tells it from stains
    // elsewhere, which the live count also includes.
    for (Transform* c : s.floor->transform().children()) onFloor += c->gameObject().CompareTag("Splat") ? 1 : 0;
    EXPECT_GT(onFloor, 0) << "on the floor itself";
}

TEST(HumansPlay, SpraysMadeAllAtOnceShareTheDropLimitAndFreeDropsGoToLaterOnes) {
    HumanScene s;
    // Far more sprays than the limit has drops for, all in one frame, over the stainable floor.
    std::vector<ParticleEmitter*> sprays;
    // The sprays ask for 60 x 14 = 840 drops together, spread from x = -6 to 5.8 so that they fall
    // along the floor.
    for (int i = 0; i < 60; ++i) {
        GameObject* pop = Instantiate(*BloodTemplates::PopBlood(), Vector3(-6.0f + 0.2f * i, 1.5f, 0), 0);
        sprays.push_back(pop->GetComponent<ParticleEmitter>());
    }
    int stainsBefore = Splatter::LiveSplats();
    int peak = 0;
    for (int i = 0; i < 10; ++i) {
        s.Frames();
        peak = std::max(peak, BloodDropLimit::LiveDrops());
    }
    EXPECT_LE(peak, BloodDropLimit::kMaxLiveDrops) << "60 sprays of 14 drops stop at the limit";
    EXPECT_GT(peak, BloodDropLimit::kMaxLiveDrops * 9 / 10) << "and nearly fill it";
    // Room is handed out in order of creation: the first spray has drops while the last has none.
    EXPECT_GT(sprays.front()->particleCount(), 0) << "the first sprays got their drops";
    EXPECT_EQ(sprays.back()->particleCount(), 0) << "the last ones found the limit full";
    s.Seconds(2);
    EXPECT_GT(Splatter::LiveSplats(), stainsBefore) << "the drops that flew still stain the floor";
    // The new spray proves something only if the old drops are really gone, so the test stops here
    // otherwise.
    ASSERT_EQ(BloodDropLimit::LiveDrops(), 0) << "all landed or ran out";
    GameObject* later = Instantiate(*BloodTemplates::PopBlood(), Vector3(0, 1.5f, 0), 0);
    s.Frames(2);
    EXPECT_GT(later->GetComponent<ParticleEmitter>()->particleCount(), 0) << "a new spray has room again";
}

TEST(HumansPlay, SpraysThatAreOverLeaveTheRoomToFreshOnes) {
    HumanScene s;
    // More sprays than the limit has drops, all over before they are removed: their drops have landed or run out.
    std::vector<Ref<GameObject>> old;
    // Twice as many sprays as the limit has drops, so even a single drop held back by each would
    // fill it.
    for (int i = 0; i < 2 * BloodDropLimit::kMaxLiveDrops; ++i)
        old.emplace_back(Instantiate(*BloodTemplates::PopBlood(), Vector3(-6.0f + 0.012f * i, 1.5f, 0), 0));
    // Long enough for the drops to end, short enough for the spray objects to remain. The two
    // assertions below confirm both, so the fresh spray shows that finished sprays hold no share
    // of the limit.
    s.Seconds(1.1);
    ASSERT_EQ(BloodDropLimit::LiveDrops(), 0);
    ASSERT_TRUE(old.back()) << "the old sprays are still there";
    GameObject* fresh = Instantiate(*BloodTemplates::PopBlood(), Vector3(0, 1.5f, 0), 0);
    s.Frames(2);
    EXPECT_GT(fresh->GetComponent<ParticleEmitter>()->particleCount(), 0) << "a fresh hit still bleeds";
    EXPECT_LE(BloodDropLimit::LiveDrops(), BloodDropLimit::kMaxLiveDrops);
}

TEST(HumansPlay, AFreshHitSpraysWhileOldWoundsStreamOnTheRest) {
    HumanScene s;
    // Wounds just over the floor bleeding into it, more than the limit lets stream at once: their drops land within
    // a few frames and leave room in the limit, but between them they ask for more than all of it every frame.
    std::vector<Ref<GameObject>> wounds;
    for (int i = 0; i < 2 * BloodDropLimit::kMaxLiveDrops / 3; ++i)
        wounds.emplace_back(Instantiate(*BloodTemplates::BleedingEmitter(), Vector3(-6.0f + 0.06f * i, 0.1f, 0), 180));
    s.Frames(30);
    ASSERT_GT(BloodDropLimit::LiveDrops(), 0) << "the old wounds stream";
    ASSERT_LT(BloodDropLimit::LiveDrops(), BloodDropLimit::kMaxLiveDrops - 20) << "and their drops leave room";
    GameObject* hit = Instantiate(*BloodTemplates::PopBlood(), Vector3(0, 1.5f, 0), 0);
    s.Frames(2);
    EXPECT_GE(hit->GetComponent<ParticleEmitter>()->particleCount(), 10) << "the hit sprays nearly all its drops";
    EXPECT_LE(BloodDropLimit::LiveDrops(), BloodDropLimit::kMaxLiveDrops);
}

TEST(HumansPlay, HardFlingWithWeakJointsTearsALimbOffAndBothSidesBleed) {
    HumanScene s;
    // Far below the default of 20000, so a hard throw is enough to tear a joint.
    OptionsPanel::MinForceNeededToTearOffBodyPart = 1500;
    s.AddBox("Wall", {7, 3}, {1, 8}, BodyType::Static);
    Human* h = s.Spawn({0, 0});
    s.Seconds(1);
    // Who hangs on whom, before anything tears.
    std::map<BodyPart*, BodyPart*> neighbour;
    // Recorded in advance because a torn part may no longer have a joint to ask. Parts without a
    // hinge are left out, as they hang on nothing.
    for (const auto& p : h->ConnectedBodyParts)
        if (HingeJoint* joint = p->GetComponent<HingeJoint>())
            neighbour[p.get()] = joint->connectedBody()->GetComponent<BodyPart>();

    Vector2 chest = Vector2(Part(h, "Chest")->transform().position());
    Drag(s, chest, {-3, 3}, 10);
    // Nine units in four frames, starting where the first drag ended so that the pointer does not
    // jump. It stops at x = 6, short of the wall's face at 6.5, and the release lets the body fly
    // on.
    Drag(s, {-3, 3}, {6, 3}, 4);   // flick toward the wall
    s.MouseUp();
    s.Seconds(2);

    int torn = 0;
    for (auto [part, next] : neighbour) {
        if (!part->IsTornOff) continue;
        ++torn;
        EXPECT_GE(part->_openWoundsCount, 1) << part->gameObject().name() << " bleeds";
        EXPECT_GE(next->_openWoundsCount, 1) << next->gameObject().name() << ", where it hung, bleeds";
    }
    // Without this the loop above would pass even if nothing had torn.
    EXPECT_GT(torn, 0) << "something tore off";
}

TEST(HumansPlay, WoundedHumanBleedsOutDiesAndLetsGo) {
    HumanScene s;
    // A hundred times the default of 2.5, so that bleeding to death fits into the seconds of this
    // test.
    OptionsPanel::BloodLossPerSecondFromOpenWound = 250;
    Human* h = s.Spawn({-2, 0});
    s.Seconds(1);
    GameObject* plank = s.AddBox("Plank", {0, 3}, {0.2f, 2.4f}, BodyType::Kinematic);
    Drag(s, Vector2(Part(h, "Chest")->transform().position()), {-2, 4}, 20);
    Hand* hand = nullptr;
    for (int i = 1; i <= 60 && !hand; ++i) {
        s.MouseMove({-2 + 3.0f * static_cast<float>(i) / 60, 4});
        s.Frames();
        hand = ClutchingHand(h, plank);
    }
    // The final check expects an empty hand, which means something only if a hand was holding the
    // plank first.
    ASSERT_NE(hand, nullptr);

    BodyPart* thigh = Part(h, "ThighBack");
    thigh->AddOpenWound(&thigh->gameObject(), Vector2(thigh->transform().position()));
    EXPECT_FALSE(h->IsDead);
    // The pointer keeps hold of the chest throughout, so it is death and not a release that opens
    // the hand.
    s.Seconds(4);
    EXPECT_TRUE(h->IsDead) << "bled out";
    EXPECT_LE(h->CurrentBlood, 0);
    EXPECT_EQ(ClutchingHand(h, plank), nullptr) << "a dead hand lets go, dragged or not";
    EXPECT_FALSE(h->_pose->activeSelf()) << "the pose skeleton is off";
    // The drag left the button down, so it is released and given a frame before the scene goes
    // away.
    s.MouseUp();
    s.Frames();
}

TEST(HumansPlay, FlippedHumanStandsFacingTheOtherWay) {
    HumanScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(1);
    h->Flip();
    s.Seconds(2.5);
    EXPECT_TRUE(h->IsTurnedToLeft);
    // Flipping mirrors the figure, which shows as a negative world scale along x.
    EXPECT_LT(h->Head->transform().lossyScale().x, 0) << "the face looks left";
    EXPECT_GT(HeadAboveHips(h), 0.6f) << "still standing";
    // Facing left, the toes point toward -x.
    Transform& foot = Part(h, "FootFront")->transform();
    // A point 0.1 ahead in the foot's own x direction must land at a smaller world x, which covers
    // mirroring and rotation together.
    EXPECT_LT(foot.TransformPoint({0.1f, 0, 0}).x, foot.position().x);
}
