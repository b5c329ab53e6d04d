// Holding and aiming: which hand takes an offered item, how it is mounted, the swing toward the pointer and the
// use at the end of it, automatic fire, dropping, death, and items or humans that go to pieces meanwhile.
#include "items/item_scene.h"
#include "platform/physics/joint.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace engine;
using namespace Korvane;
using Korvane::testing::ItemScene;
using Korvane::testing::Part;

namespace {

// A scene where the player controls a standing human with the item controls shown.
struct AimScene : ItemScene {
    AimScene() {
        controls = GameObject::Create("ItemControls");
        // Aiming depends on this object being set and active. The scene keeps the pointer to it so
        // that a test can hide the controls again.
        CreatureControl::ItemControls = controls;
    }

    // The controlled human with an automatic rifle in its hand, half a second on, the pointer pressed ahead of it.
    struct Firing {
        Weapon* rifle;
        Human* holder;
    };
    Firing FireARifle() {
        Weapon* rifle = AddGun({1, 1}, "Rifle");
        rifle->IsAutomatic = true;
        Human* h = HolderOf(rifle);
        Seconds(0.5);
        // The pointer is still pressed when this returns, so the rifle keeps being used for as
        // long as the caller runs frames.
        MouseDown({5, 2});
        return {rifle, h};
    }

    GameObject* controls = nullptr;
};

// Builds by hand the collision the physics would report, so a touch needs no real contact. The
// body and the collider are looked up in the children as well, the single contact lies at the
// object's position, and `own` may be null.
Collision TouchOf(Collider* own, GameObject& other) {
    Collision c;
    c.ownCollider = own;
    c.otherCollider = other.GetComponentInChildren<Collider>();
    c.otherBody = other.GetComponentInChildren<RigidBody>();
    c.otherObject = &other;
    c.contactCount = 1;
    c.contacts[0].point = Vector2(other.transform().position());
    return c;
}

// Offers `item` to `hand` the way a give does: the controlled human's hand touches it while a give is pending.
void Offer(Hand* hand, Item* item) {
    // The hand's handler is called directly, so a test can check the outcome without running a
    // frame. The human has to be under control already, since this sets only the pending give.
    CreatureControl::IsReadyToTakeAnItem = true;
    ComponentDispatch::CollisionEnter(*hand, TouchOf(hand->GetComponent<Collider>(), item->gameObject()));
}

// True if each segment that turns with the arm copies the pose. Segments that no longer exist are
// skipped, so an arm that has lost them all counts as following.
bool Follows(Arm* arm) {
    return std::all_of(arm->_rotationCopycats.begin(), arm->_rotationCopycats.end(),
                       [](const Ref<BodyPart>& p) { return !p || p->CopyPoseReferenceRotation; });
}

}  // namespace

TEST(Hand, AnOfferedItemIsTakenByTheControlledHumansHandAndTheGiveEnds) {
    ItemScene s;
    Item* knife = s.AddItem({1, 1});
    Human* h = s.Spawn({0, 0});
    Human* other = s.Spawn({4, 0});
    s.Frames();
    int taken = 0;
    CreatureControl::OnItemTaken = [&] { ++taken; };

    // The two refusals come before the successful offer, and each breaks one condition: first
    // another human is controlled, then no give is pending. Once the knife was in the hand they
    // would prove nothing.
    CreatureControl::CreatureUnderControl = other;
    Offer(ItemScene::HandOf(h), knife);
    EXPECT_FALSE(knife->IsTaken()) << "only the controlled human takes an offered item";

    CreatureControl::CreatureUnderControl = h;
    CreatureControl::IsReadyToTakeAnItem = false;
    // The touch is sent without Offer here, because Offer would set the pending give that this
    // case has to do without.
    ComponentDispatch::CollisionEnter(*ItemScene::HandOf(h), TouchOf(nullptr, knife->gameObject()));
    EXPECT_FALSE(knife->IsTaken()) << "nor without a give pending";

    Offer(ItemScene::HandOf(h), knife);
    Hand* hand = ItemScene::HandOf(h);
    EXPECT_EQ(hand->Item.get(), knife);
    EXPECT_EQ(knife->Hand.get(), hand);
    EXPECT_EQ(knife->transform().parent(), &hand->_objectHoldPoint->transform());
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(hand->Arm->HandJoint) << "mounted on the hand";
    EXPECT_TRUE(hand->Arm->ItemJoint) << "with its aiming joint";
    EXPECT_FALSE(hand->Arm->ItemJoint->enabled()) << "which pulls only while using";
    EXPECT_TRUE(Physics::GetIgnoreCollision(knife->_collider.get(), Part(h, "Chest")->GetComponent<Collider>()))
        << "the holder's body lets its item through";
}

TEST(Hand, ABackHandCannotTakeATwoHandedItemTheFrontOneTakesItWithBoth) {
    ItemScene s;
    Item* rifle = s.AddItem({1, 1}, 1.1f, "Rifle");
    rifle->IsTwoHanded = true;
    Human* h = s.ControlledHuman();
    Hand* back = ItemScene::HandOf(h, false);
    Hand* front = ItemScene::HandOf(h, true);
    // The back hand is tried first, while both hands are empty, so its refusal comes from the item
    // needing two hands and not from a hand that is already full.
    Offer(back, rifle);
    EXPECT_FALSE(rifle->IsTaken()) << "not from the back hand";
    Offer(front, rifle);
    ASSERT_TRUE(rifle->IsTaken());
    EXPECT_EQ(front->Arm->Item.get(), rifle);
    EXPECT_EQ(back->Arm->Item.get(), rifle) << "both arms hold it";
    EXPECT_TRUE(front->Arm->HandJoint && back->Arm->HandJoint);
    EXPECT_TRUE(front->Arm->ItemJoint) << "the front arm aims";
    EXPECT_FALSE(back->Arm->ItemJoint) << "the back arm only holds";
    // The points are paired crosswise: the front arm's joint is anchored at BackHandPoint and the
    // back arm's at FrontHandPoint. Swapping them would make each hand hold the other one's place.
    EXPECT_EQ(front->Arm->HandJoint->connectedAnchor(), Vector2(rifle->BackHandPoint->localPosition()));
    EXPECT_EQ(back->Arm->HandJoint->connectedAnchor(), Vector2(rifle->FrontHandPoint->localPosition()));
    EXPECT_EQ(rifle->GetComponent<SortingGroup>()->sortingLayerName(), "FrontWeapon");
}

TEST(Hand, AOneHandedItemInTheBackHandIsDrawnBehindTheBody) {
    ItemScene s;
    Item* knife = s.AddItem({1, 1});
    Human* h = s.Spawn({0, 0});
    s.Frames();
    // Pickup is called directly, without a give, so this human need not be under control. The
    // sorting layer follows from the hand that takes the item, and Drop puts it back.
    ItemScene::HandOf(h, false)->Pickup(knife);
    EXPECT_EQ(knife->GetComponent<SortingGroup>()->sortingLayerName(), "BackWeapon");
    ItemScene::HandOf(h, false)->Drop();
    EXPECT_EQ(knife->GetComponent<SortingGroup>()->sortingLayerName(), "Default");
}

TEST(Hand, AfterADropTheHandTakesNothingForASecondAndTheItemPassesItsHolder) {
    ItemScene s;
    Item* knife = s.AddItem({1, 1});
    Item* other = s.AddItem({-1, 1});
    Human* h = s.HolderOf(knife);
    Hand* hand = ItemScene::HandOf(h);
    Collider* chest = Part(h, "Chest")->GetComponent<Collider>();
    hand->Drop();
    EXPECT_EQ(knife->transform().parent(), nullptr);
    EXPECT_FALSE(hand->Arm->HandJoint);
    EXPECT_TRUE(Physics::GetIgnoreCollision(knife->_collider.get(), chest)) << "still passes its holder";
    // Both items are offered, so the refusal is shown to belong to the hand and not just to the
    // item it let go. The pause of the hand and the ignored collision with the holder both last a
    // second, and the 1.1 s below outlast both.
    Offer(hand, other);
    Offer(hand, knife);
    EXPECT_FALSE(hand->Item) << "no pickup within the second";
    s.Seconds(1.1);
    EXPECT_FALSE(Physics::GetIgnoreCollision(knife->_collider.get(), chest)) << "a second later it collides again";
    Offer(hand, other);
    EXPECT_EQ(hand->Item.get(), other);
}

TEST(Hand, DeathDropsTheItem) {
    ItemScene s;
    Item* knife = s.AddItem({1, 1});
    Human* h = s.HolderOf(knife);
    s.Frames();
    // Nothing runs between the death and the checks, so the item has to be let go inside this
    // call.
    h->Die();
    EXPECT_FALSE(knife->IsTaken());
    EXPECT_EQ(knife->transform().parent(), nullptr);
    EXPECT_FALSE(ItemScene::HandOf(h)->Arm->HandJoint);
}

TEST(Hand, AnItemWithoutAHoldPointIsRefusedWithALogLine) {
    ItemScene s;
    Item* odd = s.AddItem({1, 1}, 0.6f, "Gripless Thing");
    odd->HoldPoint = nullptr;
    Human* h = s.ControlledHuman();
    Log::SetCapture(true);
    Offer(ItemScene::HandOf(h), odd);
    // A single line has to contain both the item's name and the words "hold point"; the two in
    // separate lines would not count.
    bool said = std::any_of(Log::Captured().begin(), Log::Captured().end(), [](const std::string& l) {
        return l.find("Gripless Thing") != std::string::npos && l.find("hold point") != std::string::npos;
    });
    Log::SetCapture(false);
    EXPECT_TRUE(said);
    EXPECT_FALSE(odd->IsTaken());
    s.Seconds(0.5);   // and the game goes on
}

TEST(Arm, APistolAtRestPointsAlongTheHand) {
    for (bool left : {false, true}) {
        AimScene s;
        Weapon* pistol = s.AddGun({1, 1}, "Pistol");
        Human* h = s.HolderOf(pistol);
        if (left) h->Flip();
        s.Seconds(1);
        BodyPart* hand = Part(h, "HandFront");
        Vector2 down = -hand->transform().up();   // from the wrist out past the fingers
        // Turning left mirrors the human by a negative x scale, and the held pistol with it. Its
        // right then points away from the muzzle, so the sign is reversed to get the direction of
        // the barrel in both cases.
        Vector2 barrel = pistol->transform().right() * (pistol->transform().lossyScale().x < 0 ? -1.0f : 1.0f);
        EXPECT_LT(Vector2::Angle(barrel, down), 15) << (left ? "facing left" : "facing right");
    }
}

TEST(Arm, PressingSwingsTheItemToThePointerAndUsesItThere) {
    AimScene s;
    Weapon* pistol = s.AddGun({1, 1}, "Pistol");
    pistol->IsPistol = true;
    Human* h = s.HolderOf(pistol);
    s.Seconds(1);
    Vector2 aimAt{5, 2.5f};
    s.MouseDown(aimAt);
    s.Frames();
    Arm* arm = ItemScene::HandOf(h)->Arm.get();
    s.Frames();
    EXPECT_TRUE(arm->IsUsing);
    EXPECT_TRUE(arm->ItemJoint->enabled());
    EXPECT_FALSE(Follows(arm)) << "the arm goes with the item while it swings";
    // Waits at most 60 frames and stops at the first shot. The bullet is then still close to the
    // muzzle when its direction is measured.
    for (int i = 0; i < 60 && pistol->shotsFired() == 0; ++i) s.Frames();
    ASSERT_EQ(pistol->shotsFired(), 1) << "fired once it pointed at the finger";
    std::vector<Projectile*> shot = s.Projectiles();
    ASSERT_EQ(shot.size(), 1u);
    Vector2 flight = shot[0]->GetComponent<RigidBody>()->velocity();
    // The direction is taken from where the bullet is now, not from the human or the pistol, so
    // the frame or so it has already flown does not spoil the angle.
    Vector2 toPointer = aimAt - Vector2(shot[0]->transform().position());
    EXPECT_LT(Vector2::Angle(flight, toPointer), 4) << "the bullet flies at the finger";
    s.Frames(2);
    EXPECT_FALSE(arm->IsUsing);
    EXPECT_TRUE(Follows(arm)) << "back to the pose after the use";
    // The pointer is still down during this second: a weapon that is not automatic must not fire
    // again until it is pressed anew.
    s.Seconds(1);
    EXPECT_EQ(pistol->shotsFired(), 1) << "one tap, one shot";
}

TEST(Arm, EveryTapFiresAlsoInFramesWithoutAPhysicsStep) {
    AimScene s;
    Weapon* pistol = s.AddGun({1, 1}, "Pistol");
    pistol->IsPistol = true;
    // The interval is far shorter than the second between taps, so the fire rate cannot be the
    // reason for a missing shot.
    pistol->_fireRate = 0.05f;
    s.HolderOf(pistol);
    s.Seconds(1);
    // Frames of 0.01 s: every other frame has no physics step; the taps fall on both kinds.
    for (int tap = 0; tap < 6; ++tap) {
        s.MouseDown({5, 2});
        s.Frames(1, 0.01);
        s.MouseUp();
        // With the frame of the press a round takes 101 or 102 frames in turn, so the taps start
        // at frames 0, 101, 203, 304, 406 and 507 after the first: three even and three odd. A
        // constant 101 would alternate as well, but 102 would put all of them on one kind.
        s.Frames(tap % 2 == 0 ? 100 : 101, 0.01);   // the swing from the hanging arm takes about half a second
    }
    EXPECT_EQ(pistol->shotsFired(), 6);
}

TEST(Arm, AnAutomaticItemHeldDownFiresAgainAndAgain) {
    AimScene s;
    Weapon* rifle = s.AddGun({1, 1}, "Rifle");
    rifle->IsAutomatic = true;
    rifle->_fireRate = 0.1f;
    Human* h = s.HolderOf(rifle);
    s.Seconds(1);
    s.MouseDown({6, 2});
    s.Seconds(2);
    int held = rifle->shotsFired();
    // At 0.1 s a shot, two seconds have room for about twenty. The bound of 8 leaves time for the
    // first swing to the pointer.
    EXPECT_GE(held, 8) << "about ten a second while held";
    s.MouseUp();
    s.Seconds(1);
    // One more shot is allowed, because a use may already be under way when the pointer is let go.
    EXPECT_LE(rifle->shotsFired(), held + 1) << "and stops when let go";
    (void)h;
}

TEST(Arm, PointingBehindTheHumanTurnsItAroundFirst) {
    AimScene s;
    Weapon* pistol = s.AddGun({1, 1}, "Pistol");
    Human* h = s.HolderOf(pistol);
    s.Seconds(1);
    s.MouseDown({-5, 2});
    s.Frames(3);
    EXPECT_TRUE(h->IsTurnedToLeft);
    for (int i = 0; i < 60 && pistol->shotsFired() == 0; ++i) s.Frames();
    EXPECT_EQ(pistol->shotsFired(), 1);
    Vector2 barrel = -pistol->transform().right();   // mirrored: the barrel runs against its right
    EXPECT_LT(barrel.x, -0.8f) << "fired to the left";
}

TEST(Arm, NothingIsAimedWithoutTheItemControlsOrForAnotherHuman) {
    for (bool controls : {false, true}) {
        AimScene s;
        Weapon* pistol = s.AddGun({1, 1}, "Pistol");
        Human* h = s.HolderOf(pistol);
        // Each round takes away one condition and leaves the other in place: either the controls
        // are hidden while the holder is controlled, or they are shown while another human is.
        if (!controls) s.controls->SetActive(false);
        else CreatureControl::CreatureUnderControl = s.Spawn({-4, 0});
        s.Seconds(1);
        s.MouseDown({5, 2});
        s.Seconds(1);
        EXPECT_EQ(pistol->shotsFired(), 0) << (controls ? "another human is controlled" : "item controls hidden");
        EXPECT_FALSE(ItemScene::HandOf(h)->Arm->IsUsing);
    }
}

TEST(Arm, DroppingMidSwingLetsTheArmFollowThePoseAtOnce) {
    AimScene s;
    Item* knife = s.AddItem({1, 1});
    Human* h = s.HolderOf(knife);
    s.Seconds(1);
    // The pointer is high above the human, so the swing from the hanging arm is long and still
    // going on after three frames, which the assertion below confirms.
    s.MouseDown({0.5f, 6});
    s.Frames(3);
    Arm* arm = ItemScene::HandOf(h)->Arm.get();
    ASSERT_TRUE(arm->IsUsing);
    // No frame runs after the drop, so ending the use, going back to the pose and removing the
    // aiming joint all have to happen within the call.
    ItemScene::HandOf(h)->Drop();
    EXPECT_FALSE(arm->IsUsing);
    EXPECT_TRUE(Follows(arm));
    EXPECT_FALSE(arm->ItemJoint);
}

TEST(Arm, AnItemDestroyedWhileHeldOrAHumanTornApartWhileAimingGoesOnQuietly) {
    {
        AimScene s;
        auto [rifle, h] = s.FireARifle();
        s.Seconds(0.5);
        Destroy(&rifle->gameObject());
        s.Seconds(0.5);
        Hand* hand = ItemScene::HandOf(h);
        EXPECT_EQ(hand->held(), nullptr);
        // Dropping, flipping the item and turning the human all go through the hand that held the
        // rifle, and have to cope with an item that no longer exists.
        hand->Drop();
        hand->FlipItem();
        h->Flip();
        s.Seconds(0.5);
    }
    {
        AimScene s;
        Human* h = s.FireARifle().holder;
        s.Seconds(0.3);
        // The parts come off in the middle of automatic fire, with the pointer still pressed. The
        // frames and the turn that follow have to work with an arm whose segments are no longer
        // joined to the body.
        for (const char* part : {"UpperArmFront", "Chest", "Navel", "Hips"}) Part(h, part)->TearOff();
        s.Seconds(1);
        h->Flip();
        s.Seconds(0.5);
        EXPECT_FALSE(ItemScene::HandOf(h)->Arm->IsUsing);
    }
}
