// The human: blood shared out by drawing size, the random size, the pose turned upright on ground that is not too
// steep, the shorter ground ray without hips and the longer one of a bigger human, the two timed effects, stepping through poses, death and flipping.
#include "creatures/human_scene.h"
#include "platform/render/sprite_renderer.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;
using namespace Korvane;
using Korvane::testing::HumanScene;
using Korvane::testing::Part;

namespace {

float PoseAngle(Human* h) { return h->_pose->transform().rotation(); }

// The angle between two rotations, along the shorter arc.
float Off(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

}  // namespace

TEST(Human, BloodIsSharedOutByDrawingAreaBeforeTheRandomResize) {
    HumanScene s;
    // Set before Spawn, because a human reads its options when it is made.
    OptionsPanel::HumanInitialBloodAmount = 8000;
    // The template's drawings, measured where the template stands at scale 1.
    GameObject* original = HumanTemplate::Register();
    // The areas come from the template and not from the spawned human, whose random resize by up
    // to 1.25 would enlarge an area up to 1.5625 times.
    std::vector<BodyPart*> templateParts = original->GetComponentsInChildren<BodyPart>(true);
    ASSERT_EQ(templateParts.size(), 16u);
    const float perPart = 8000.0f / 16;

    Human* h = s.Spawn({0, 0});
    float sum = 0;
    // Segment i of the human is paired with segment i of the template, so both lists have to run
    // in the same order.
    for (size_t i = 0; i < h->ConnectedBodyParts.size(); ++i) {
        BodyPart* p = h->ConnectedBodyParts[i].get();
        Vector2 size = templateParts[i]->GetComponentInChildren<SpriteRenderer>(true)->bounds().size();
        // The 16 in perPart and the factor 16 cancel out, so a segment holds 8000 x width x height
        // of its drawing: a drawing of 0.2 by 0.5 gives 800. The shares follow area alone and need
        // not add up to 8000.
        EXPECT_NEAR(p->_initialAmountOfBlood, perPart * size.x * size.y * 16, 0.5f) << p->gameObject().name();
        EXPECT_FLOAT_EQ(p->_blood, p->_initialAmountOfBlood);
        sum += p->_initialAmountOfBlood;
    }
    EXPECT_NEAR(h->_initialAmountOfBlood, sum, 0.5f);
    EXPECT_GT(Part(h, "Head")->_initialAmountOfBlood, Part(h, "HandFront")->_initialAmountOfBlood * 3);
}

TEST(Human, SizeIsDrawnBetweenOneAndAQuarterMoreMostlyNearOne) {
    HumanScene s(false);
    std::vector<float> sizes;
    for (int i = 0; i < 200; ++i) {
        Human* h = s.Spawn({static_cast<float>(i) * 2, 0});
        Vector3 scale = h->transform().localScale();
        EXPECT_FLOAT_EQ(scale.x, scale.y);
        EXPECT_GE(scale.x, 1);
        EXPECT_LE(scale.x, 1.25f);
        sizes.push_back(scale.x);
        Destroy(&h->gameObject());
    }
    std::sort(sizes.begin(), sizes.end());
    // An even draw over 1 to 1.25 would put the median near 1.125, so staying below 1.1 shows that
    // small sizes are favoured.
    EXPECT_LT(sizes[100], 1.1f) << "the median lies below the middle of the range";
    EXPECT_GT(sizes.back() - sizes.front(), 0.15f) << "sizes spread over the range";
}

// The pose takes the angle of the ground at 0, 30 and -30 degrees and keeps the angle of the hips
// at 40, so the limit lies somewhere from 30 up to 40.
TEST(Human, PoseStandsUprightOnGentleGroundButNotOnSteepGround) {
    struct Case { float slope; bool upright; };
    for (auto [slope, upright] : {Case{0, true}, {30, true}, {-30, true}, {40, false}}) {
        HumanScene s(false);
        GameObject* ground = s.AddBox("Slope", {0, -1}, {12, 2}, BodyType::Static);
        ground->transform().SetRotation(slope);
        Human* h = s.Spawn({0, 0.3f});
        // Hold the figure tilted in the air above the slope, one hand on a peg so the pose counts as in contact.
        for (BodyPart* p : h->gameObject().GetComponentsInChildren<BodyPart>()) p->RigidBody->SetBodyType(BodyType::Kinematic);
        h->_rotationTowardsPoseCurve = AnimationCurve::Constant(1);
        Transform& hips = Part(h, "Hips")->transform();
        // The hips get an angle that none of the slopes has, so a pose that follows the hips (12)
        // can be told from one that follows the ground (40).
        hips.SetRotation(12);
        s.Frames();
        h->_frontHand->IsTouchingSomething = true;
        h->_frontHand->_surfacesColliders.emplace_back(ground->GetComponent<Collider>());
        s.Frames(3);
        // On steep ground the pose is expected at the hips' own rotation. Off compares along the
        // shorter arc, so it does not matter whether -30 is given as -30 or 330.
        float expected = upright ? Mathf::NormalizeAngle(slope) : hips.rotation();
        EXPECT_LT(Off(PoseAngle(h), expected), 0.5f) << "slope " << slope << ": pose at " << PoseAngle(h);
    }
}

// The ground ray is as long as the template says for a human of the template's size, grows with the square of a
// larger size (so a giant still finds the ground under its taller torso), and is half as long without hips.
TEST(Human, GroundRayIsHalfAsLongWithoutHipsAndGrowsWithTheHumansSize) {
    struct Case { bool tearHips; float scale; float below; bool reaches; };
    for (auto [tearHips, scale, below, reaches] : {Case{false, 0, 1.3f, true}, {true, 0, 1.3f, false},
                                                   {true, 0, 0.6f, true}, {false, 2, 3.5f, true},
                                                   {false, 0, 3.5f, false}}) {
        HumanScene s(false);
        Physics::SetGravity({0, 0});
        Human* h = s.Spawn({0, 0});
        h->_rotationTowardsPoseCurve = AnimationCurve::Constant(1);
        h->_stabilizerRayDistance = h->OriginalRayDistance = 1.5f;
        // Twice the template's size in the plane: the squared scale (2, 2, 1) is three times the template's.
        if (scale > 0) h->transform().SetLocalScale({scale, scale, 1});
        s.Frames();
        if (tearHips) Part(h, "Hips")->TearOff();
        for (BodyPart* p : Scene::Active()->FindObjectsOfType<BodyPart>()) {
            p->RigidBody->SetBodyType(BodyType::Kinematic);
            p->CopyPoseReferenceRotation = false;
        }
        Transform* torso = h->Torso();
        ASSERT_NE(torso, nullptr);
        torso->SetRotation(8);
        // A floor tilted 20 degrees at `below` under the torso, and the pose's contact progress held at full.
        Vector2 at = Vector2(torso->position()) - Vector2(0, below);
        Vector2 centre = at - Vector2::FromAngle(110) * 0.5f;   // half a thickness below the tilted top
        GameObject* floor = s.AddBox("Floor", centre, {6, 1}, BodyType::Static);
        floor->transform().SetRotation(20);
        h->_rotationTowardsPoseProgress = 1;
        h->_poseProgressDecreaseMultiplier = 0;
        s.Frames(2);
        EXPECT_LT(Off(PoseAngle(h), reaches ? 20.0f : 8.0f), 0.5f)
            << (tearHips ? "without hips" : "with hips") << (scale > 0 ? ", twice the size" : "") << ", floor " << below
            << " below: pose at " << PoseAngle(h);
    }
}

TEST(Human, KnockoutGoesLimpAtOnceAndRegainsStrengthOnlyThroughContact) {
    HumanScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(1);
    h->Knockout(2);
    // Checked without running a frame, so Knockout itself has to switch the segments off.
    for (const auto& p : h->ConnectedBodyParts) EXPECT_FALSE(p->CopyPoseReferenceRotation);
    EXPECT_TRUE(h->HasEmptyPose());
    s.Seconds(1.9);
    EXPECT_FALSE(h->ConnectedBodyParts[0]->CopyPoseReferenceRotation) << "still out after 1.9 s";
    // Brings the time since the knockout to 2.05 s, just past its 2 s. Influence is therefore read
    // before contact has had time to build it up.
    s.Seconds(0.15);
    for (const auto& p : h->ConnectedBodyParts) {
        EXPECT_TRUE(p->CopyPoseReferenceRotation);
        EXPECT_LT(p->Influence, 0.1f) << "starts again from nothing";
    }
    s.Seconds(0.5);
    EXPECT_GT(h->ConnectedBodyParts[0]->Influence, 0.3f) << "lying on the floor it regains strength";
}

// HasForcedInfluence is cleared by the timed effect when it runs to its end. A knockout stops that
// effect early, so the flag stays set until a later effect finishes.
TEST(Human, KnockoutCutsAForcedInfluenceShortLeavingItForced) {
    HumanScene s;
    Human* h = s.Spawn({0, 0});
    s.Frames();
    h->TemporaryForceInfluence(1.5f, 0.3f);
    for (const auto& p : h->ConnectedBodyParts) {
        EXPECT_TRUE(p->HasForcedInfluence);
        EXPECT_FLOAT_EQ(p->ForcedInfluence, 0.3f);
    }
    s.Seconds(0.5);
    h->Knockout(0.5f);
    // This reaches 2.5 s after the forcing began, well past its 1.5 s and past the end of the
    // knockout at 1 s, so a flag still set is not just one whose time has yet to come.
    s.Seconds(2);
    EXPECT_TRUE(h->ConnectedBodyParts[0]->HasForcedInfluence) << "the interrupted routine never ends it";
    // A new effect that is left to run its full 0.2 s clears the flag on every segment.
    h->TemporaryForceInfluence(0.2f, 0.9f);
    s.Seconds(0.3);
    for (const auto& p : h->ConnectedBodyParts) EXPECT_FALSE(p->HasForcedInfluence);
}

TEST(Human, NextAndPreviousPoseWrapThroughEmpty) {
    HumanScene s;
    Human* h = s.Spawn();
    s.Frames();
    const auto& names = h->_animatorStatesNames;
    ASSERT_GE(names.size(), 11u) << "Empty and at least ten poses";
    EXPECT_EQ(names.front(), "Empty");
    // Index 0 is "Empty", so one step back wraps to the last name. The index changes at once,
    // while the pose's name is read after a frame has run.
    h->PreviousPose();
    EXPECT_EQ(h->currentStateIndex, static_cast<int>(names.size()) - 1);
    s.Frames();
    EXPECT_EQ(h->CurrentPoseName(), names.back());
    h->NextPose();
    EXPECT_EQ(h->currentStateIndex, 0);
    s.Frames();
    EXPECT_TRUE(h->HasEmptyPose());
    h->NextPose();
    s.Frames();
    EXPECT_EQ(h->CurrentPoseName(), names[1]);
    for (const char* pose : {"Idle", "Sit", "Kneel", "Lie", "Hands Up", "Wave", "Dance", "Jump", "Kick", "Faint"})
        EXPECT_NE(std::find(names.begin(), names.end(), pose), names.end()) << pose;
}

TEST(Human, DiesOnceAndItsPoseSkeletonSwitchesOff) {
    HumanScene s;
    Human* h = s.Spawn();
    s.Frames();
    int died = 0;
    struct Counter {
        int* n;
        void Count() { ++*n; }
    } counter{&died};
    h->HasDied.Add(&counter, &Counter::Count);
    h->Die();
    // The second call must not raise HasDied again: the counter stays at 1.
    h->Die();
    EXPECT_EQ(died, 1);
    EXPECT_TRUE(h->IsDead);
    EXPECT_FALSE(h->_pose->activeSelf());
    // The counter is destroyed before the scene, as it was declared later, so it is taken off the
    // event while both still exist.
    h->HasDied.Remove(&counter, &Counter::Count);
}

TEST(Human, BleedingDryKills) {
    HumanScene s;
    Human* h = s.Spawn();
    s.Frames();
    // Only the segments are emptied. The human has to notice by itself, within one frame, that its
    // total has reached 0.
    for (const auto& p : h->ConnectedBodyParts) p->_blood = 0;
    s.Frames();
    EXPECT_TRUE(h->IsDead);
    EXPECT_FLOAT_EQ(h->CurrentBlood, 0);
}

TEST(Human, ADeadHumanAndATornOffLimbComeToRestAndCostNothingMore) {
    // What no longer follows a pose settles and sleeps, so a scene full of the fallen costs no more than their
    // count: a dead human lying on the floor, and a forearm torn off a living one once its strength has gone.
    struct Case {
        const char* what;
        bool tearOff;
    };
    for (Case c : {Case{"a dead human", false}, Case{"a torn-off forearm", true}}) {
        HumanScene s;
        Human* h = s.Spawn();
        s.Seconds(1);
        std::vector<engine::RigidBody*> resting;
        if (c.tearOff) {
            BodyPart* forearm = Part(h, "ForearmFront");
            forearm->TearOff();
            resting.push_back(forearm->RigidBody.get());
            resting.push_back(Part(h, "HandFront")->RigidBody.get());
        } else {
            h->Die();
            for (const auto& p : h->ConnectedBodyParts) resting.push_back(p->RigidBody.get());
        }
        s.Seconds(OptionsPanel::BodyPartMovementDurationAfterTearOff + 4);
        for (engine::RigidBody* body : resting) {
            ASSERT_TRUE(body) << c.what;
            EXPECT_TRUE(body->IsSleeping()) << c.what << ": " << body->gameObject().name() << " still moves";
        }
    }
}

TEST(Human, FlipMirrorsTheFigureTheSkeletonAndEveryJoint) {
    HumanScene s;
    Human* h = s.Spawn();
    s.Frames();
    Transform* torso = h->Torso();
    // A copy of the limits from before the flip, used as the reference for both directions.
    JointLimits knee = Part(h, "ShinFront")->GetComponent<HingeJoint>()->limits();
    h->Flip();
    EXPECT_TRUE(h->IsTurnedToLeft);
    EXPECT_LT(torso->localScale().x, 0);
    EXPECT_LT(h->_pose->transform().localScale().x, 0);
    // Mirroring swaps the limits and negates them: a range of -120 to 10 would become -10 to 120.
    EXPECT_FLOAT_EQ(Part(h, "ShinFront")->GetComponent<HingeJoint>()->limits().min, -knee.max);
    h->Flip();
    EXPECT_FALSE(h->IsTurnedToLeft);
    EXPECT_GT(torso->localScale().x, 0);
    EXPECT_FLOAT_EQ(Part(h, "ShinFront")->GetComponent<HingeJoint>()->limits().min, knee.min);
}

TEST(Human, WithoutATorsoThePoseSkeletonSwitchesOffButTheHumanLives) {
    HumanScene s;
    Human* h = s.Spawn();
    s.Frames();
    Part(h, "Hips")->TearOff();
    Part(h, "Navel")->TearOff();
    BodyPart* chest = Part(h, "Chest");
    // Death also switches the skeleton off. With the chest no longer vital, losing it is not meant
    // to kill, which leaves the missing torso as the cause under test.
    chest->IsVital = false;
    chest->TearOff();
    EXPECT_EQ(h->Torso(), nullptr);
    h->Flip();
    EXPECT_FALSE(h->IsTurnedToLeft) << "no torso, no flip";
    s.Frames();
    EXPECT_FALSE(h->_pose->activeSelf());
}

// A finger on its body marks the human held (it hangs limp); a finger on one of its hands, or on a piece torn off it,
// does not.
TEST(Human, HeldByTheBodyItIsMarkedButNotByAHandOrATornOffPiece) {
    struct Case { const char* part; bool torn; bool marked; };
    for (auto [part, torn, marked] : {Case{"Head", false, true}, {"HandFront", false, false}, {"ForearmBack", true, false}}) {
        HumanScene s;
        Human* h = s.Spawn({0, 0});
        s.Frames();
        BodyPart* p = Part(h, part);
        if (torn) p->TearOff();
        if (torn || p->GetComponent<Hand>()) {
            // Held out clear of the rest of the figure, where a press finds this segment and no other.
            p->RigidBody->SetBodyType(BodyType::Kinematic);
            p->transform().SetPosition(p->transform().position() + Vector3(0.6f, 0.3f, 0));
            s.Frames();
        }
        s.MouseDown(Vector2(p->transform().position()));
        s.Frames();
        ASSERT_NE(Grabber::GrabbedObject(), nullptr) << part;
        ASSERT_EQ(Grabber::GrabbedObject(), &p->gameObject()) << part << ": the finger took " << Grabber::GrabbedObject()->name();
        EXPECT_EQ(h->IsGrabbedByTool, marked) << part << (torn ? ", torn off" : "");
        s.MouseUp();
        s.Frames();
        EXPECT_FALSE(h->IsGrabbedByTool) << part << ": let go";
    }
}
