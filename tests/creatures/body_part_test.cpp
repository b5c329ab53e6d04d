// Body parts: bones that snap past their limits, hits that bleed and go limp, wounds that drain the whole body,
// tearing off with the parts below, healing and mirroring.
#include "creatures/human_scene.h"
#include "platform/render/particle_emitter.h"
#include <gtest/gtest.h>

using namespace engine;
using namespace Korvane;
using Korvane::testing::HumanScene;
using Korvane::testing::Part;

namespace {

// Two kinematic bodies on a limited hinge: the joint angle is exactly the angle the test sets, and nothing drives
// it back. The outer one carries a breakable body part.
struct Limb {
    // The angle is applied last, after a frame in which the joint and the part have started at
    // rest. The part can only react on a later frame, so a test that wants a result runs more
    // frames afterwards.
    explicit Limb(HumanScene& s, float angle) {
        GameObject* upper = s.AddBox("Upper", {0, 0}, {0.1f, 0.4f}, BodyType::Kinematic);
        lower = s.AddBox("Lower", {0, -0.4f}, {0.1f, 0.4f}, BodyType::Kinematic);
        joint = lower->AddComponent<HingeJoint>();
        joint->SetConnectedBody(upper->GetComponent<RigidBody>());
        // The lower box is centred 0.4 below the upper, and both are 0.4 tall, so they meet at y =
        // -0.2. In the lower box's own space that is 0.2 up.
        joint->SetAnchor({0, 0.2f});
        joint->SetUseLimits(true);
        // A bone snaps 45 degrees beyond a limit, so these limits put the breaking angles at -55
        // and 145.
        joint->SetLimits({-10, 100});
        part = lower->AddComponent<BodyPart>();
        part->IsBreakable = true;
        s.Frames();
        lower->GetComponent<RigidBody>()->SetRotation(angle);
    }
    GameObject* lower = nullptr;
    HingeJoint* joint = nullptr;
    BodyPart* part = nullptr;
};

}  // namespace

TEST(BodyPart, BoneSnapsOnlyWellPastItsLimits) {
    struct Case { float angle; bool breaks; };
    // Each limit is tried one degree either side of its breaking angle: 146 and -56 snap, 144 and
    // -54 hold although they are past the limit. 50 lies within the limits.
    for (auto [angle, breaks] : {Case{146, true}, {144, false}, {-56, true}, {-54, false}, {50, false}}) {
        HumanScene s(false);
        Physics::SetGravity({0, 0});
        Limb limb(s, angle);
        s.Frames();
        // Confirms that the joint really reads the angle set, without which the result below would
        // mean nothing.
        EXPECT_NEAR(limb.joint->jointAngle(), angle, 0.01f) << angle;
        EXPECT_EQ(limb.part->IsBroken, breaks) << "joint angle " << angle;
        if (breaks) {
            EXPECT_FALSE(limb.joint->useLimits()) << "a snapped bone hangs free";
        }
    }
}

TEST(BodyPart, NoBoneSnapsForTwoSecondsAfterAFlipOrAPickup) {
    HumanScene s(false);
    Physics::SetGravity({0, 0});
    Limb limb(s, 0);
    // Has to come before the turn: 150 is past the breaking angle of 145 and would snap the bone
    // on the next frame. The suspension lasts two seconds, whatever the method's name says, and
    // the two waits end at 1.9 s and 2.1 s.
    limb.part->PreventBreakingForASecond();
    limb.lower->GetComponent<RigidBody>()->SetRotation(150);
    s.Seconds(1.9);
    EXPECT_FALSE(limb.part->IsBroken) << "still suspended after 1.9 s";
    s.Seconds(0.2);
    EXPECT_TRUE(limb.part->IsBroken) << "breaks once the two seconds are over";
}

TEST(BodyPart, BoneStaysWholeWithoutViolence) {
    HumanScene s(false);
    Physics::SetGravity({0, 0});
    // Turned off before the limb is built because the joint's break force is settled when the part
    // is made. 170 degrees would otherwise snap the bone.
    OptionsPanel::Violence = false;
    Limb limb(s, 170);
    s.Frames(3);
    EXPECT_FALSE(limb.part->IsBroken);
    EXPECT_TRUE(std::isinf(limb.joint->breakForce())) << "a part made without violence never tears";
}

TEST(BodyPart, HitLevelsDrainBloodAndOnlyHardOnesGoLimp) {
    struct Case { int level; bool drains; bool limp; };
    for (auto [level, drains, limp] : {Case{0, false, false}, {1, true, false}, {2, true, true}, {3, true, true}}) {
        HumanScene s;
        Physics::SetGravity({0, 0});
        Human* h = s.Spawn({0, 0});
        s.Frames();
        BodyPart* chest = Part(h, "Chest");
        BodyPart* foot = Part(h, "FootBack");
        // A known strength above zero, so that going limp shows as a drop to 0 and a light hit as
        // no change.
        chest->Influence = 0.8f;
        float chestBefore = chest->_blood, footBefore = foot->_blood;
        size_t popsBefore = Scene::Active()->FindObjectsOfType<ParticleEmitter>().size();
        // Read before the hit, with no frame run until the checks, so the same frame time enters
        // the expected loss.
        float dt = Time::deltaTime();

        chest->Hit(level, {0, 1.5f});

        // The loss grows with the level and the frame time: were the option 600, a level 2 hit in
        // a frame of 1/60 s would cost 600 * 2 / 60 = 20. Level 0 costs nothing.
        float expected = drains ? OptionsPanel::BloodLossOnHit * static_cast<float>(level) * dt : 0.0f;
        EXPECT_NEAR(chestBefore - chest->_blood, expected, 1e-3f) << "level " << level;
        // The foot loses the full amount, not a share of it.
        EXPECT_NEAR(footBefore - foot->_blood, expected, 1e-3f) << "every connected part loses, level " << level;
        EXPECT_FLOAT_EQ(chest->Influence, limp ? 0.0f : 0.8f) << "level " << level;
        size_t pops = Scene::Active()->FindObjectsOfType<ParticleEmitter>().size();
        EXPECT_EQ(pops - popsBefore, limp ? 1u : 0u) << "a spray of blood, level " << level;
    }
}

TEST(BodyPart, HitOnABloodlessPartDoesNothing) {
    HumanScene s;
    Human* h = s.Spawn();
    s.Frames();
    BodyPart* chest = Part(h, "Chest");
    // Only the chest is emptied. A level 3 hit would otherwise make it go limp and drain the head,
    // so both checks show that the hit ends before either step.
    chest->_blood = 0;
    chest->Influence = 0.7f;
    float head = Part(h, "Head")->_blood;
    chest->Hit(3, {0, 1.5f});
    EXPECT_FLOAT_EQ(chest->Influence, 0.7f);
    EXPECT_FLOAT_EQ(Part(h, "Head")->_blood, head);
}

TEST(BodyPart, TwoWoundsDrainTheWholeBodyTwiceAsFastUntilTheBloodEnds) {
    HumanScene s;
    Physics::SetGravity({0, 0});
    OptionsPanel::BloodLossPerSecondFromOpenWound = 300;
    Human* h = s.Spawn({0, 0});
    s.Frames();
    BodyPart* thigh = Part(h, "ThighFront");
    BodyPart* head = Part(h, "Head");
    int ended = 0;
    // The event is given an object and a method, and the same pair takes the listener off again at
    // the end.
    struct Counter {
        int* n;
        void Count() { ++*n; }
    } counter{&ended};
    thigh->OnBloodEnded.Add(&counter, &Counter::Count);

    thigh->AddOpenWound(&thigh->gameObject(), Vector2(thigh->transform().position()));
    // Two wounds at the same spot are not merged; the count and the emitters both go to two.
    thigh->AddOpenWound(&thigh->gameObject(), Vector2(thigh->transform().position()));
    EXPECT_EQ(thigh->_openWoundsCount, 2);
    EXPECT_EQ(Korvane::testing::Emitters(thigh->gameObject()), 2) << "one bleeding emitter per wound";
    float before = head->_blood;
    s.Frames();
    // Two wounds at 300 a second take about 10 from the head in one frame of 1/60 s.
    EXPECT_NEAR(before - head->_blood, 2 * 300 * Time::deltaTime(), 1e-2f) << "the head bleeds for the thigh";
    EXPECT_EQ(ended, 0);

    s.Seconds(3);
    EXPECT_LE(h->CurrentBlood, 0);
    EXPECT_TRUE(h->IsDead) << "bled out";
    int afterThree = ended;
    EXPECT_GT(afterThree, 0);
    s.Frames(5);
    // Raised once per frame for the part, not once per wound: five frames add five although two
    // wounds are open.
    EXPECT_EQ(ended, afterThree + 5) << "raised every frame while the wounds stay open";
    // One call closes both wounds.
    thigh->CloseOpenWound();
    s.Frames(5);
    EXPECT_EQ(ended, afterThree + 5) << "closing the wounds ends it";
    // The counter is destroyed before the scene, so it must be taken off the event first or the
    // thigh would hold a dangling listener.
    thigh->OnBloodEnded.Remove(&counter, &Counter::Count);
}

TEST(BodyPart, WoundOnABloodlessPartCountsButDoesNotBleed) {
    HumanScene s;
    Human* h = s.Spawn();
    s.Frames();
    BodyPart* shin = Part(h, "ShinBack");
    // Emptied before wounding: the wound is still counted, but no emitter is made for it.
    shin->_blood = 0;
    shin->AddOpenWound(&shin->gameObject(), Vector2(shin->transform().position()));
    EXPECT_EQ(shin->_openWoundsCount, 1);
    EXPECT_EQ(Korvane::testing::Emitters(shin->gameObject()), 0);
    EXPECT_FALSE(h->IsDead);
}

// Only the head is vital: a wound or a lost limb elsewhere leaves the human alive to bleed.
TEST(BodyPart, OnlyAWoundOrTearOnTheHeadKillsAtOnce) {
    struct Case { const char* part; bool tear; bool kills; };
    // Both ways of hurting the head kill, and neither does elsewhere, not even on the chest or
    // hips.
    for (auto [part, tear, kills] : {Case{"Head", false, true}, {"Head", true, true}, {"Chest", false, false},
                                     {"Chest", true, false}, {"Hips", false, false}, {"ThighBack", true, false},
                                     {"UpperArmBack", true, false}}) {
        HumanScene s;
        Human* h = s.Spawn();
        s.Frames();
        BodyPart* p = Part(h, part);
        if (tear) p->TearOff();
        else p->AddOpenWound(&p->gameObject(), Vector2(p->transform().position()));
        // Checked before any frame runs, so death from bleeding cannot be mistaken for death at
        // once.
        EXPECT_EQ(h->IsDead, kills) << (tear ? "tearing off the " : "wounding the ") << part;
    }
}

TEST(BodyPart, TearingOffAnUpperArmTakesItsForearmAndHandAndBothSidesBleed) {
    HumanScene s;
    // Fixes the time the severed pieces take to go limp at one second, which the waits at the end
    // rely on.
    OptionsPanel::BodyPartMovementDurationAfterTearOff = 1;
    Human* h = s.Spawn({0, 0});
    s.Frames();
    BodyPart* upper = Part(h, "UpperArmFront");
    BodyPart* fore = Part(h, "ForearmFront");
    BodyPart* hand = Part(h, "HandFront");
    BodyPart* chest = Part(h, "Chest");
    // Taken before the tear, while the arm is still in place; both wounds are expected at this
    // point.
    Vector2 anchor = upper->transform().TransformPoint(Vector3(upper->_jointAnchorPoint, 0));
    const size_t bloodBefore = s.scene().FindObjectsOfType<Blood>(true).size();

    upper->TearOff();
    EXPECT_EQ(s.scene().FindObjectsOfType<Blood>(true).size(), bloodBefore + 3)
        << "both sides stream and the torn joint sprays once";

    EXPECT_TRUE(upper->IsTornOff);
    // Only the upper arm counts as torn off. The forearm and hand are merely cut off from the
    // head, and stay attached to the arm they hang from.
    EXPECT_FALSE(fore->IsTornOff) << "the forearm's own joint holds";
    for (BodyPart* p : {upper, fore, hand}) {
        EXPECT_TRUE(p->DisconnectedFromHead) << p->gameObject().name();
        EXPECT_FALSE(Korvane::testing::Lists(h->ConnectedBodyParts, p)) << p->gameObject().name();
    }
    // Sixteen parts less the upper arm, forearm and hand.
    EXPECT_EQ(h->ConnectedBodyParts.size(), 13u);
    EXPECT_EQ(upper->transform().parent(), nullptr) << "the arm leaves the body";
    EXPECT_EQ(fore->transform().parent(), &upper->transform());
    EXPECT_EQ(upper->_openWoundsCount, 1);
    EXPECT_EQ(chest->_openWoundsCount, 1);
    Blood* own = upper->GetComponentInChildren<Blood>();
    Blood* other = chest->GetComponentInChildren<Blood>();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_NEAR(Vector2::Distance(Vector2(own->transform().position()), anchor), 0, 1e-3f);
    EXPECT_NEAR(Vector2::Distance(Vector2(other->transform().position()), anchor), 0, 1e-3f);
    EXPECT_FALSE(h->IsDead) << "only the head is vital: a human lives on without an arm, bleeding from both sides";
    // The two sides are not treated alike: the chest drops the arm from its connected parts, yet
    // the arm still lists the chest. Code walking these lists cannot assume that the link runs
    // both ways.
    EXPECT_TRUE(Korvane::testing::Lists(chest->_connectedBodyParts, Part(h, "Head")));
    EXPECT_FALSE(Korvane::testing::Lists(chest->_connectedBodyParts, upper)) << "the body no longer bleeds for the arm";
    EXPECT_TRUE(Korvane::testing::Lists(upper->_connectedBodyParts, chest)) << "the torn piece keeps the set it had";

    // The cut-off pieces go limp over the tear-off duration; the body keeps its strength.
    for (BodyPart* p : {upper, fore, hand}) p->Influence = 1;
    s.Seconds(0.5);
    for (BodyPart* p : {upper, fore, hand}) EXPECT_LT(p->Influence, 0.9f) << p->gameObject().name();
    // 1.1 s in all, just past the one-second fade.
    s.Seconds(0.6);
    for (BodyPart* p : {upper, fore, hand}) EXPECT_NEAR(p->Influence, 0, 1e-3f) << p->gameObject().name();
    s.Frames();
    EXPECT_EQ(upper->GetComponent<HingeJoint>(), nullptr) << "the torn joint is gone";
}

TEST(BodyPart, JointGivingUnderLoadTearsThePartOff) {
    HumanScene s;
    // Set before the spawn, because the joint takes its break force when the part is made.
    OptionsPanel::MinForceNeededToTearOffBodyPart = 50;
    Human* h = s.Spawn({0, 0});
    s.Frames();
    BodyPart* shin = Part(h, "ShinFront");
    EXPECT_FLOAT_EQ(shin->GetComponent<HingeJoint>()->breakForce(), 50);
    // A strong downward impulse pulls the shin away from the thigh. TearOff is not called here;
    // the giving joint has to bring about the tear and the wounds on both sides.
    shin->RigidBody->AddForce({0, -400}, ForceMode::Impulse);
    s.Frames(2);
    EXPECT_TRUE(shin->IsTornOff);
    EXPECT_GE(shin->_openWoundsCount, 1);
    EXPECT_GE(Part(h, "ThighFront")->_openWoundsCount, 1);
}

TEST(BodyPart, HealingKeepsWidenedLimitsAndFlippingTwiceRestoresThem) {
    HumanScene s;
    Human* h = s.Spawn();
    s.Frames();
    BodyPart* fore = Part(h, "ForearmBack");
    // This setting makes a break widen the limits by 45 on both ends instead of switching them
    // off, so limits of 0 and 100 would become -45 and 145.
    ASSERT_TRUE(fore->SetNewLimitsOnBreak);
    HingeJoint* joint = fore->GetComponent<HingeJoint>();
    // A copy of the limits from before the break, for comparison.
    JointLimits initial = joint->limits();

    fore->Break();
    EXPECT_TRUE(fore->IsBroken);
    EXPECT_TRUE(joint->useLimits());
    EXPECT_FLOAT_EQ(joint->limits().min, initial.min - 45);
    EXPECT_FLOAT_EQ(joint->limits().max, initial.max + 45);
    fore->Heal();
    EXPECT_FALSE(fore->IsBroken);
    EXPECT_TRUE(joint->useLimits());
    EXPECT_FLOAT_EQ(joint->limits().min, initial.min - 45) << "healing does not narrow the limits back";

    BodyPart* thigh = Part(h, "ThighBack");
    HingeJoint* hip = thigh->GetComponent<HingeJoint>();
    JointLimits before = hip->limits();
    // Mirroring swaps the ends and their signs: -10 to 100 would become -100 to 10. Negating
    // without swapping would leave the minimum above the maximum, and a second flip must give the
    // first limits back.
    thigh->Flip();
    EXPECT_FLOAT_EQ(hip->limits().min, -before.max);
    EXPECT_FLOAT_EQ(hip->limits().max, -before.min);
    thigh->Flip();
    EXPECT_FLOAT_EQ(hip->limits().min, before.min);
    EXPECT_FLOAT_EQ(hip->limits().max, before.max);

    BodyPart* torn = Part(h, "ShinBack");
    // Torn first, then broken: the order matters, since a part already torn off refuses the break.
    torn->TearOff();
    torn->Break();
    EXPECT_FALSE(torn->IsBroken) << "a torn-off part cannot break";
}

// On the ground a part regains strength toward the human's pose influence, less the more blood it has lost; held up
// by another human it hangs limp while a foot is off the ground, and stands on when both feet are down.
TEST(BodyPart, InfluenceRegainedFollowsTheBloodLeftAndHeldUpByAnotherItHangsLimp) {
    struct Case { const char* what; float bloodShare; bool heldByAnother; bool backFootOff; float influence; };
    for (auto [what, share, held, footOff, expected] :
         {Case{"whole", 1, false, false, 0.5f}, {"half its blood", 0.5f, false, false, 0.25f},
          {"a fifth of its blood", 0.2f, false, false, 0.1f}, {"held, both feet down", 1, true, false, 0.5f},
          {"held, a foot off the ground", 1, true, true, 0.05f}, {"a foot off, not held", 1, false, true, 0.5f}}) {
        HumanScene s;
        Human* h = s.Spawn({0, 0});
        s.Frames();
        // Set as a share of the part's own starting blood, since it is the proportion left that
        // counts.
        for (const auto& p : h->ConnectedBodyParts) p->_blood = p->_initialAmountOfBlood * share;
        Human* holder = nullptr;
        if (held) {
            holder = s.Spawn({4, 0});
            // The holder is entered in the list by hand and stands 4 away, so no real grip or
            // contact disturbs the stance.
            h->CreaturesGrabbedBy.emplace_back(holder);
        }
        // Without its collider the back foot cannot touch the ground, while the front one still
        // does.
        if (footOff) Part(h, "FootBack")->GetComponent<Collider>()->SetEnabled(false);
        // Strength comes back gradually, so the checks wait until it has settled.
        s.Seconds(1.5);
        for (const auto& p : h->ConnectedBodyParts)
            EXPECT_NEAR(p->Influence, expected, 0.02f) << what << ": " << p->gameObject().name();
    }
}

// A broken bone follows the pose only by the broken-joint share of the part's strength.
TEST(BodyPart, ABrokenPartFollowsItsPoseByTheBrokenJointShare) {
    struct Case { bool broken; float share; bool returns; };
    // A whole arm ignores the share. A broken one with share 0 stays where it was knocked, and
    // with share 1 it returns like a whole one.
    for (auto [broken, share, returns] : {Case{false, 0, true}, {true, 0, false}, {true, 1, true}}) {
        HumanScene s(false);
        Physics::SetGravity({0, 0});
        // Set before the human is made, so it holds from the first frame.
        OptionsPanel::BodyPartMovementWhenJointIsBroken = share;
        Human* h = s.Spawn({0, 0});
        s.Frames(5);
        BodyPart* arm = Part(h, "UpperArmFront");
        if (broken) arm->Break();
        float pose = arm->RigidBody->rotation();
        arm->RigidBody->SetRotation(pose + 60);   // knocked away from its pose
        s.Frames(10);
        // The difference is taken the short way round, so 350 and -10 degrees count as the same
        // angle.
        float off = std::fabs(Mathf::DeltaAngle(arm->RigidBody->rotation(), pose));
        EXPECT_EQ(off < 10, returns) << (broken ? "broken" : "whole") << ", share " << share << ": " << off
                                     << " degrees off its pose";
    }
}

// A wound's stream runs while the body has blood to lose and stops once it has run dry.
TEST(BodyPart, AWoundStopsBleedingWhenTheBloodRunsOut) {
    HumanScene s;
    Human* h = s.Spawn({0, 0});
    s.Frames();
    BodyPart* thigh = Part(h, "ThighBack");
    thigh->AddOpenWound(&thigh->gameObject(), Vector2(thigh->transform().position()));
    Blood* wound = thigh->GetComponentInChildren<Blood>();
    ASSERT_NE(wound, nullptr);
    ParticleEmitter* stream = wound->GetComponent<ParticleEmitter>();
    s.Frames(10);
    EXPECT_TRUE(stream->isEmitting()) << "bleeding";
    // Just above zero instead of zero, so that it is the bleeding itself that empties the body and
    // has to stop the stream.
    for (const auto& p : h->ConnectedBodyParts) p->_blood = 0.01f;   // all but dry
    s.Frames(10);
    EXPECT_FALSE(stream->isEmitting()) << "the body ran dry, and the stream stopped";
}

// Closing a segment's wounds stops its own bleeding spots; a segment hanging below it bleeds on.
TEST(BodyPart, ClosingWoundsStopsTheSegmentsOwnEmittersOnly) {
    HumanScene s;
    Human* h = s.Spawn();
    s.Frames();
    BodyPart* hips = Part(h, "Hips");
    BodyPart* thigh = Part(h, "ThighFront");
    // The thigh is wounded as well because it hangs below the hips: a search of the hips' children
    // for bleeding spots finds the thigh's too.
    thigh->AddOpenWound(&thigh->gameObject(), Vector2(thigh->transform().position()));
    hips->AddOpenWound(&hips->gameObject(), Vector2(hips->transform().position()));
    s.Frames();
    hips->CloseOpenWound();
    for (Blood* blood : hips->gameObject().GetComponentsInChildren<Blood>()) {
        // The wound's own link to its part tells whose it is; its place in the hierarchy would
        // not.
        bool own = blood->_hingeJointBreaker.get() == hips;
        EXPECT_EQ(blood->_particleSystem->isEmitting(), !own) << (own ? "the hips stop" : "the thigh bleeds on");
    }
    // Closing the hips' wounds leaves the thigh's count alone too, not only its stream.
    EXPECT_EQ(thigh->_openWoundsCount, 1);
}
