// Hand-held items: being taken and dropped, the turn toward the pointer, the pull-back-and-thrust of a use, the
// throw, blades cutting, and the random mirroring of new items.
#include "items/item_scene.h"
#include "core/grabber.h"
#include "platform/scene/time.h"
#include <gtest/gtest.h>

using namespace engine;
using namespace Korvane;
using Korvane::testing::ItemScene;
using Korvane::testing::Part;

namespace {

// Runs frames until the item's routines have had `seconds` of game time.
void Wait(ItemScene& s, double seconds) { s.Frames(static_cast<int>(seconds / ItemScene::kFrame + 0.5)); }

}  // namespace

// The pickup must remember the order the item had before it was taken. AddItem gives every item
// order 20, the hand imposes its own order minus 10, and a drop has to bring the 20 back.
TEST(Item, TakenItemIsDrawnJustBehindItsHandAndGetsItsOrderBackWhenDropped) {
    ItemScene s;
    Item* item = s.AddItem({1, 1});
    s.Frames();
    Human* h = s.HolderOf(item);
    Hand* hand = ItemScene::HandOf(h);
    int handOrder = hand->GetComponentInChildren<SpriteRenderer>()->sortingOrder;
    EXPECT_TRUE(item->IsTaken());
    EXPECT_EQ(item->_creature.get(), h);
    EXPECT_EQ(item->_bodyPart.get(), hand->BodyPart.get());
    EXPECT_EQ(item->GetComponent<SortingGroup>()->sortingOrder, handOrder - 10);
    hand->Drop();
    EXPECT_FALSE(item->IsTaken());
    EXPECT_EQ(item->_creature.get(), nullptr);
    EXPECT_EQ(item->GetComponent<SortingGroup>()->sortingOrder, 20);
    EXPECT_EQ(item->Hand.get(), hand) << "the hand that last held it is remembered";
}

TEST(Item, UseTurnsTheHolderOnlyForAPointerWellBehindIt) {
    struct Case { float behind; bool turns; };
    // Each case gets a fresh scene, because a holder that has already turned left would spoil the
    // next distance.
    for (auto [behind, turns] : {Case{0.5f, false}, {1.0f, true}}) {
        ItemScene s;
        Item* item = s.AddItem({0.3f, 1});
        Human* h = s.HolderOf(item);
        s.Seconds(1);   // standing, the item hanging still in the hand
        ASSERT_FALSE(h->IsTurnedToLeft);
        // The pointer is placed from where the item really hangs after the second of settling, not
        // from the 0.3 it was created at, so the tested distances are truly 0.5 and 1.0.
        float x = item->transform().position().x;
        s.MouseMove({x - behind, 1});
        s.Frames();
        // Moving the pointer can swing the held item. A shift over 0.05 would blur the two
        // distances, so the test stops here instead of judging the turn.
        ASSERT_NEAR(item->transform().position().x, x, 0.05f);
        item->Use();
        EXPECT_EQ(h->IsTurnedToLeft, turns) << "pointer " << behind << " behind the item";
    }
}

TEST(Item, WhilePausedAUseNeverTurnsTheHolderButTheLungeWaits) {
    ItemScene s;
    Physics::SetGravity({0, 0});
    Item* item = s.AddItem({1, 1});
    item->_stabStartForce = 2;
    item->_timeToStab = 0.2f;
    item->_stabForce = 5;
    Human* h = s.HolderOf(item);
    // The pointer is 3 behind the item, far past the distance of 1 that turns a holder while time
    // runs, so only the pause can prevent the turn.
    s.MouseMove({item->transform().position().x - 3, 1});
    s.Frames();
    Time::SetTimeScale(0);
    s.Frames();
    item->Use();
    // Frames at time scale 0 add no game time, so the 0.2 second wind-up cannot end here and only
    // the pull-back shows. The pointer is on the left, so pulling back means moving right.
    s.Frames(30);
    EXPECT_FALSE(h->IsTurnedToLeft) << "a paused game never turns the holder";
    EXPECT_GT(item->RigidBody->velocity().x, 0.1f) << "pulled back away from the pointer, lunge still to come";
    // Time has to run again before Wait, which only counts frames; with the scale still 0 those
    // frames would never use up the wind-up.
    Time::SetTimeScale(1);
    Wait(s, 0.3);
    EXPECT_LT(item->RigidBody->velocity().x, -0.1f) << "once time runs the lunge goes toward the pointer";
}

TEST(Item, UseFacesThePointerPullsBackThenThrustsAtIt) {
    // Without floor, gravity or a hand, the item's velocity comes from the use alone, so its sign
    // tells the pull-back from the thrust.
    ItemScene s(false);
    Physics::SetGravity({0, 0});
    Item* item = s.AddItem({0, 0});
    item->_stabStartForce = 1;
    item->_timeToStab = 0.25f;
    item->_stabForce = 4;
    s.MouseMove({0, 2});   // straight above
    s.Frames();
    item->Use();
    s.Frames(2);
    // DeltaAngle compares around the full circle, so a rotation stored as -270 also counts as 90.
    EXPECT_NEAR(Mathf::DeltaAngle(item->transform().rotation(), 90), 0, 1) << "turned to the pointer";
    EXPECT_LT(item->RigidBody->velocity().y, 0) << "pulled back";
    Wait(s, 0.3);
    EXPECT_GT(item->RigidBody->velocity().y, 0.3f) << "thrust at the pointer";
}

// The first use at 0 would thrust at 0.5, the second at 0.3 thrusts at 0.8. The checks fall at
// 0.65, between the two, and at 0.95, after both.
TEST(Item, ASecondUseDuringTheWindUpStartsOverFromThePullBack) {
    ItemScene s(false);
    Physics::SetGravity({0, 0});
    Item* item = s.AddItem({0, 0});
    item->_stabStartForce = 1;
    item->_timeToStab = 0.5f;
    item->_stabForce = 4;
    s.MouseMove({3, 0});
    s.Frames();
    item->Use();
    Wait(s, 0.3);
    // The first pull-back is wiped out, so the leftward velocity checked later must come from the
    // second use.
    item->RigidBody->SetVelocity({0, 0});
    item->Use();
    Wait(s, 0.35);   // past the first use's thrust
    EXPECT_LT(item->RigidBody->velocity().x, 0) << "the first thrust was cancelled: still pulled back";
    Wait(s, 0.3);
    EXPECT_GT(item->RigidBody->velocity().x, 0.3f) << "the second use's thrust comes on time";
}

TEST(Item, AThrowableItemLeavesTheHandAfterTheThrowDelayButAFreeOneOnlyLunges) {
    {
        ItemScene s;
        Physics::SetGravity({0, 0});
        Item* spear = s.AddItem({1, 1}, 1.2f, "Spear");
        spear->IsThrowable = true;
        spear->ThrowDelay = 0.5f;
        spear->_stabForce = 6;
        Human* h = s.HolderOf(spear);
        Hand* hand = ItemScene::HandOf(h);
        s.MouseMove({6, 1.5f});
        s.Frames();
        spear->Use();
        // With a delay of 0.5, the checks at 0.4 and 0.6 stand on either side of the moment of the
        // throw.
        Wait(s, 0.4);
        EXPECT_EQ(hand->Item.get(), spear) << "still in the hand before the throw delay is over";
        Wait(s, 0.2);
        EXPECT_EQ(hand->Item.get(), nullptr) << "thrown";
        EXPECT_FALSE(spear->IsTaken());
        // A held item is parented under its hand's hold point, so a null parent shows that the
        // throw also detached it.
        EXPECT_EQ(spear->transform().parent(), nullptr);
    }
    {
        ItemScene s(false);
        Physics::SetGravity({0, 0});
        Item* spear = s.AddItem({0, 0}, 1.2f, "Spear");
        spear->IsThrowable = true;
        spear->_stabForce = 6;
        s.MouseMove({5, 0});
        s.Frames();
        spear->Use();
        Wait(s, 1);
        EXPECT_GT(spear->RigidBody->velocity().x, 0.5f) << "a free throwable lunges";
        EXPECT_FALSE(spear->IsTaken());
    }
}

TEST(Item, AThrowGoesThroughTheControlPanelWhenThereIsOne) {
    ItemScene s;
    Physics::SetGravity({0, 0});
    Item* spear = s.AddItem({1, 1}, 1.2f, "Spear");
    spear->IsThrowable = true;
    spear->ThrowDelay = 0.1f;
    Human* h = s.HolderOf(spear);
    Arm* thrownBy = nullptr;
    // The static callback refers to the local thrownBy. The scene's destructor clears it through
    // ResetControl, so it does not stay set for the next test.
    Item::ThrowFromHand = [&](Arm& arm) {
        thrownBy = &arm;
        arm.Hand->Drop();
    };
    s.MouseMove({6, 1.5f});
    s.Frames();
    spear->Use();
    Wait(s, 0.3);
    EXPECT_EQ(thrownBy, ItemScene::HandOf(h)->Arm.get());
    EXPECT_FALSE(spear->IsTaken());
}

TEST(Item, AFreeItemIsNotUsedWhileThePlayerDragsAPlankButIsWhileDraggingAHuman) {
    struct Case { bool dragHuman; bool used; };
    for (auto [dragHuman, used] : {Case{false, false}, {true, true}}) {
        ItemScene s;
        Physics::SetGravity({0, 0});
        Item* item = s.AddItem({3, 3});
        item->_stabStartForce = 2;
        Vector2 grabAt{-3, 2};
        if (dragHuman) {
            Human* other = s.Spawn({-3, 0});
            s.Frames();
            grabAt = Vector2(Part(other, "Chest")->transform().position());
        } else {
            s.AddBox("Plank", grabAt, {2, 0.2f});
        }
        s.MouseDown(grabAt);
        s.Frames();
        // Without a real grab the plank case would prove nothing, since the test needs an unused
        // item to be the result of the drag.
        ASSERT_NE(Grabber::GrabbedObject(), nullptr);
        // Any earlier motion is removed, so a speed above 0.1 (squared, 0.01) can only come from
        // the pull-back of the use.
        item->RigidBody->SetVelocity({0, 0});
        item->Use();
        s.Frames(2);
        EXPECT_EQ(item->RigidBody->velocity().sqrMagnitude() > 0.01f, used)
            << (dragHuman ? "dragging a human" : "dragging a plank");
    }
}

// The speeds are squared sums: 4 + 1 = 5 stays harmless, 4 + 1.21 = 5.21 cuts. The last case has 9
// + 9 = 18, so only the collider that was hit can keep it from cutting.
TEST(Item, ABladeCutsAHumanOnlyAboveItsSquaredSpeed) {
    struct Case { Vector2 relative; bool onBlade; bool cuts; const char* what; };
    const Case cases[] = {
        {{2, 1}, true, false, "exactly 5 does not cut"},
        {{2, 1.1f}, true, true, "above 5 cuts"},
        {{3, 3}, false, false, "a hit on another collider of the item does not cut"},
    };
    for (const Case& c : cases) {
        ItemScene s(false);
        Physics::SetGravity({0, 0});
        Item* knife = s.AddItem({0, 3});
        knife->IsBlade = true;
        auto* handle = knife->gameObject().AddComponent<CircleCollider>();
        handle->SetRadius(0.05f);
        Human* h = s.Spawn({0, 0});
        s.Frames();
        BodyPart* chest = Part(h, "Chest");
        // The collision is filled in by hand and dispatched directly, since simulated contacts
        // could not hit the limit exactly.
        Collision hit;
        hit.ownCollider = c.onBlade ? knife->_collider.get() : handle;
        hit.otherCollider = chest->GetComponent<Collider>();
        hit.otherBody = chest->RigidBody.get();
        hit.otherObject = &chest->gameObject();
        hit.relativeVelocity = c.relative;
        hit.contactCount = 1;
        hit.contacts[0].point = Vector2(chest->transform().position()) + Vector2{0.3f, 0};
        ComponentDispatch::CollisionEnter(*knife, hit);
        EXPECT_EQ(chest->_openWoundsCount, c.cuts ? 1 : 0) << c.what;
        if (c.cuts) {
            EXPECT_GT(Korvane::testing::Emitters(chest->gameObject()), 0) << "the cut bleeds on the chest";
        }
    }
}

TEST(Item, HalfOfNewItemsComeOutMirroredWhenTheOptionIsOn) {
    for (bool option : {true, false}) {
        ItemScene s(false);
        // The option must be set before the items are made, because mirroring happens as they are
        // added. The second pass leaves this static flag off.
        OptionsPanel::RandomFlipOnSpawn = option;
        int mirrored = 0;
        for (int i = 0; i < 200; ++i) {
            Item* item = s.AddItem({static_cast<float>(i), 5});
            float x = item->transform().localScale().x;
            EXPECT_EQ(std::fabs(x), 1.0f);
            if (x < 0) ++mirrored;
        }
        if (option) {
            // With 200 even chances the mean is 100 and the standard deviation about 7, so bounds
            // 30 away allow for more than four deviations and chance failures are very rare.
            EXPECT_GT(mirrored, 70);
            EXPECT_LT(mirrored, 130);
        } else {
            EXPECT_EQ(mirrored, 0);
        }
    }
}
