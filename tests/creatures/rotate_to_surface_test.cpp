// Contact sensors of feet and hands: what they report, when a foot lies flat on the ground, and the hands' reflex
// clutch with its release.
#include "creatures/human_scene.h"
#include <gtest/gtest.h>

using namespace engine;
using namespace Korvane;
using Korvane::testing::HumanScene;
using Korvane::testing::Part;

// Tests the contact sensors on feet and hands, and the hands' clutch, by stepping whole humans
// frame by frame. Sensor tests let physics make the contact or put a collider straight into
// _surfacesColliders, then read the flags and the limb's rotation. Clutch tests build on
// ClutchScene: the human gets a reason to clutch (IsGrabbedByTool or CreaturesGrabbedBy),
// something is pushed against its front hand, and grabJoint tells whether it took hold. The reason
// comes before the push, and frames run before a release is checked, except after Die, which must
// let go at once.
TEST(RotateToSurface, FootLiesFlatOnGentleGroundOnly) {
    struct Case { float tilt; bool flat; };
    for (auto [tilt, flat] : {Case{20, true}, {-20, true}, {50, false}}) {
        HumanScene s(false);
        Physics::SetGravity({0, 0});
        Human* h = s.Spawn({0, 3});
        s.Frames();
        // With pose following off, all motion zeroed and no gravity, a later turn of the foot can
        // be put down to its sensor.
        for (const auto& p : h->ConnectedBodyParts) {
            p->CopyPoseReferenceRotation = false;
            p->RigidBody->SetAngularVelocity(0);
            p->RigidBody->SetVelocity({0, 0});
        }
        BodyPart* foot = Part(h, "FootFront");
        RotateToSurface* sensor = foot->GetComponent<RotateToSurface>();
        // Tilted ground just under the foot (a trigger, so it does not push the foot itself), and a contact with it
        // the sensor knows of.
        Vector2 normal = Vector2::FromAngle(90 + tilt);
        // The box is 2 thick, so its top lies 1 from its centre along the normal; 1.06 leaves the
        // surface 0.06 from the foot's origin. For a tilt of 20 the normal points at 110 degrees.
        Vector2 centre = Vector2(foot->transform().position()) - normal * 1.06f;
        GameObject* ground = s.AddBox("Tilted", centre, {8, 2}, BodyType::Static);
        ground->transform().SetRotation(tilt);
        ground->GetComponent<Collider>()->SetTrigger(true);
        sensor->_surfacesColliders.emplace_back(ground->GetComponent<Collider>());
        // Read before any frame runs, because on the 50 degree slope the foot must stay within a
        // degree of this value.
        float before = foot->RigidBody->rotation();
        s.Frames(3);
        EXPECT_TRUE(sensor->IsTouchingSomething);
        float expected = flat ? Mathf::NormalizeAngle(tilt) : before;
        // The driven turn drags the loose shin along, so the foot settles within a few degrees of the ground.
        EXPECT_LT(std::fabs(Mathf::DeltaAngle(foot->RigidBody->rotation(), expected)), flat ? 6.0f : 1.0f)
            << "tilt " << tilt << ": foot at " << foot->RigidBody->rotation();
    }
}

TEST(RotateToSurface, DraggedHumansFootReportsContactButIsNotTurned) {
    HumanScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(0.5);
    RotateToSurface* foot = h->_frontFoot.get();
    ASSERT_TRUE(foot->IsTouchingSomething) << "standing on the floor";
    h->IsGrabbedByTool = true;
    // The floor is level, so a foot still being aligned would head back towards 0; more than 5 of
    // these 30 degrees must be left after a frame.
    Part(h, "FootFront")->RigidBody->SetRotation(30);
    s.Frames();
    EXPECT_TRUE(foot->IsTouchingSomething);
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(Part(h, "FootFront")->RigidBody->rotation(), 0)), 5)
        << "a held human's foot is left as it hangs";
}

TEST(RotateToSurface, DeadHumansSensorsReportNothing) {
    HumanScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(0.5);
    // Contact has to be reported while alive, or the four checks after death would prove nothing.
    ASSERT_TRUE(h->_backFoot->IsTouchingSomething);
    h->Die();
    s.Frames(2);
    for (RotateToSurface* sensor : {h->_frontFoot.get(), h->_backFoot.get(), h->_frontHand.get(), h->_backHand.get()})
        EXPECT_FALSE(sensor->IsTouchingSomething);
}

// The sensor tells whether the last contact that began or ended was with another human: leaving one of two humans
// clears it though the other is still touched; a contact with anything else leaves it alone.
TEST(RotateToSurface, LeavingAHumanClearsTouchingAnotherHumanEvenWhileAnotherStillTouches) {
    HumanScene s(false);
    Physics::SetGravity({0, 0});
    Human* h = s.Spawn({0, 3});
    s.Frames();
    // The position taken below is measured once and the boxes are placed around it, so the foot
    // must not be swung away by its pose.
    for (const auto& p : h->ConnectedBodyParts) p->CopyPoseReferenceRotation = false;
    BodyPart* foot = Part(h, "FootFront");
    RotateToSurface* sensor = foot->GetComponent<RotateToSurface>();
    Vector2 at = Vector2(foot->transform().position());
    // A bare box passes for another human by its "Creature" tag alone, with no Human component. It
    // is kinematic, so it stays where it is put and touches the foot until moved away.
    auto creature = [&](const char* name, Vector2 offset) {
        GameObject* go = s.AddBox(name, at + offset, {0.2f, 0.2f}, BodyType::Kinematic);
        go->SetTag("Creature");
        return go;
    };
    GameObject* one = creature("Someone", {0.1f, -0.08f});
    s.Frames(2);
    ASSERT_TRUE(sensor->IsTouchingOtherHuman) << "touching someone";
    GameObject* other = creature("Someone Else", {-0.1f, -0.08f});
    s.Frames(2);
    // Moving the first box far off ends only its contact, while the second still overlaps the
    // foot. The two frames let the end of contact reach the sensor.
    one->transform().SetPosition({10, 10, 0});
    s.Frames(2);
    EXPECT_TRUE(sensor->IsTouchingSomething) << "the other one still touches";
    EXPECT_FALSE(sensor->IsTouchingOtherHuman) << "but the last change was leaving a human";
    // A new contact raises the flag again; without this the untagged box below could not show that
    // it leaves a raised flag alone.
    creature("A Third", {0, -0.1f});
    s.Frames(2);
    ASSERT_TRUE(sensor->IsTouchingOtherHuman);
    GameObject* box = s.AddBox("Box", at + Vector2(0, 0.1f), {0.2f, 0.1f}, BodyType::Kinematic);
    s.Frames(2);
    box->transform().SetPosition({-10, 10, 0});
    s.Frames(2);
    EXPECT_TRUE(sensor->IsTouchingOtherHuman) << "a box coming and going changes nothing";
    (void)other;
}

// ---- the hands' clutch ----

namespace {

// A plank-like box floating beside the front hand of a human hanging in the air.
struct ClutchScene : HumanScene {
    // The default of 3000 serves the tests where the clutch has to last; the breaking test passes
    // 200 instead.
    explicit ClutchScene(float grabForce = 3000) : HumanScene(false) {
        Physics::SetGravity({0, 0});
        OptionsPanel::HumanHandGrabForceLimitWhileInTheAir = grabForce;
        h = Spawn({0, 0});
        Frames();
        hand = Part(h, "HandFront")->GetComponent<Hand>();
        Vector2 at = Vector2(hand->transform().position());
        // The plank is 0.3 wide and centred 0.3 to the right of the hand's origin, so its near
        // face starts 0.15 away.
        plank = AddBox("Plank", at + Vector2(0.3f, 0), {0.3f, 1.2f});
    }
    // Sends the plank left into the hand and leaves time for the clutch. At 2 units a second the
    // 0.15 gap closes in at most 0.075 s.
    void Brush() {
        plank->GetComponent<RigidBody>()->SetVelocity({-2, 0});
        Frames(20);
    }
    Human* h = nullptr;
    Hand* hand = nullptr;
    GameObject* plank = nullptr;
};

}  // namespace

TEST(Hand, ClutchesWhileDraggedAndLetsGoTheFrameAfterRelease) {
    ClutchScene s;
    s.h->IsGrabbedByTool = true;
    s.Brush();
    ASSERT_NE(s.hand->grabJoint(), nullptr) << "a dragged human's hand clutches what it brushes";
    EXPECT_EQ(s.hand->grabJoint()->connectedBody().get(), s.plank->GetComponent<RigidBody>());
    s.Frames(10);
    EXPECT_NE(s.hand->grabJoint(), nullptr) << "kept while dragged";
    // The joint is not expected to vanish on this assignment; the hand notices during the next
    // frame.
    s.h->IsGrabbedByTool = false;
    s.Frames();
    EXPECT_EQ(s.hand->grabJoint(), nullptr) << "nobody holds it any more: let go";
}

TEST(Hand, HumanHeldByAnotherKeepsItsClutchUntilItStandsOnBothFeet) {
    ClutchScene s;
    // Placed 6 units away, so it counts as a holder only through the list entry and never comes
    // near the hand.
    Human* holder = s.Spawn({6, 0});
    s.h->CreaturesGrabbedBy.emplace_back(holder);
    s.Brush();
    ASSERT_NE(s.hand->grabJoint(), nullptr);
    s.Frames(5);
    EXPECT_NE(s.hand->grabJoint(), nullptr) << "feet free: kept";
    // Each foot is given the plank's collider as a surface, so both count as standing though the
    // human still floats. One foot alone is not tried here.
    s.h->_frontFoot->_surfacesColliders.emplace_back(s.plank->GetComponent<Collider>());
    s.h->_backFoot->_surfacesColliders.emplace_back(s.plank->GetComponent<Collider>());
    s.Frames(2);
    EXPECT_EQ(s.hand->grabJoint(), nullptr) << "standing on both feet: let go";
}

TEST(Hand, ClutchedHumanKnowsWhoHoldsItAndDeathLetsGo) {
    ClutchScene s;
    // With the plank gone, the other human is the only thing left for the hand to clutch.
    Destroy(s.plank);
    Human* other = s.Spawn({3, 0});
    s.Frames();
    BodyPart* otherChest = Part(other, "Chest");
    s.h->IsGrabbedByTool = true;
    // Move the other human whole, so its chest floats just beside the hand.
    Vector2 offset = Vector2(s.hand->transform().position()) + Vector2(0.35f, 0) - Vector2(otherChest->transform().position());
    other->transform().SetPosition(other->transform().position() + Vector3(offset, 0));
    // The speed is set again each frame because the chest drags the rest of its body along and
    // would slow down. The limit of 20 makes a missed clutch fail at the check below instead of
    // looping forever.
    for (int i = 0; i < 20 && !s.hand->grabJoint(); ++i) {
        otherChest->RigidBody->SetVelocity({-2, 0});
        s.Frames();
    }
    ASSERT_NE(s.hand->grabJoint(), nullptr);
    ASSERT_EQ(other->CreaturesGrabbedBy.size(), 1u);
    EXPECT_EQ(other->CreaturesGrabbedBy[0].get(), s.h);
    // No frame runs between this call and the checks, so dying itself must remove both the joint
    // and the entry in the other human's list.
    s.h->Die();
    EXPECT_EQ(s.hand->grabJoint(), nullptr) << "a dying human lets go";
    EXPECT_TRUE(other->CreaturesGrabbedBy.empty());
}

TEST(Hand, ClutchBreakingUnderLoadLetsGo) {
    ClutchScene s(200);
    s.h->IsGrabbedByTool = true;
    s.Brush();
    ASSERT_NE(s.hand->grabJoint(), nullptr);
    // Absorbing an impulse of 40 with at most 200 of force would take 0.2 s, so the joint is
    // overloaded as soon as it tries to hold the plank back.
    s.plank->GetComponent<RigidBody>()->AddForce({40, 0}, ForceMode::Impulse);
    s.Frames(2);
    EXPECT_EQ(s.hand->grabJoint(), nullptr);
}

TEST(Hand, DropAndFlipItemDoNothingWhileEmpty) {
    ClutchScene s;
    s.hand->Drop();
    s.hand->FlipItem();
    s.Frames();
    EXPECT_FALSE(s.hand->_isDroppingItem) << "nothing was dropped, so nothing blocks the hand";
    EXPECT_EQ(s.hand->Item.get(), nullptr);
}
