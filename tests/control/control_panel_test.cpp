// The creature control panel: picking a human with a tap, the marker over its head, the give, the item controls
// (taps use blades, guns are left to the arm), the sliders, the pose buttons and closing the panel.
#include "content/control/control_panel_ui.h"
#include "control/control_panel.h"
#include "core/camera.h"
#include "items/item_scene.h"
#include "creatures/animator_event.h"
#include "platform/anim/animator.h"
#include "platform/render/camera.h"
#include "platform/input/input_feed.h"
#include "platform/services/camera_follow.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "platform/scene/application.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace engine;
using namespace Korvane;
using Korvane::testing::ItemScene;
using Korvane::testing::Part;

namespace {

// Humans, items and the control panel open on the screen. The view looks down on the humans from above, so they
// stand below the panel's strip.
struct ControlScene : ItemScene {
    // ItemScene is constructed first, so a main camera is there to move. The panel is built under
    // the canvas and then switched off and on, which makes its enabling code run with everything
    // in place.
    ControlScene() {
        engine::Camera::main()->transform().SetPosition({0, 3, -10});
        UiFactory::CreateEventSystem();
        canvas = &UiFactory::CreateCanvas("Canvas")->transform();
        // These flags are static and outlive a scene. Unless they are cleared, a message shown in
        // one test would count as already shown in the next, and the checks on messages would
        // depend on the order of the tests.
        ControlPanel::_selectMessageShown = ControlPanel::_giveMessageShown = ControlPanel::_interactMessageShown = false;
        root = ControlPanelUi::Build(*canvas);
        panel = root->GetComponent<ControlPanel>();
        // Opened as the tool bar opens it.
        root->SetActive(false);
        root->SetActive(true);
    }
    // A tap of the mouse at a world point: down for a frame, then up.
    void Tap(Vector2 at) {
        // The press lasts two frames and two more follow the release, so code that polls the
        // pointer once a frame sees both edges before the test looks at the result.
        MouseDown(at);
        Frames(2);
        MouseUp();
        Frames(2);
    }
    Human* Controlled() const { return ControlPanel::CreatureUnderControl.get(); }
    // Counts parents too: an object that is active itself but sits under an inactive one is not
    // shown. A missing object also gives false, so a negative check alone does not prove that the
    // object exists.
    bool Shown(const Ref<GameObject>& go) const { return go && go->activeInHierarchy(); }
    Vector2 ChestOf(Human* h) const { return Vector2(Part(h, "Chest")->transform().position()); }

    Transform* canvas = nullptr;
    // Plain pointers into the scene. A test that destroys root must not use root or panel
    // afterwards.
    GameObject* root = nullptr;
    ControlPanel* panel = nullptr;
};

}  // namespace

TEST(ControlPanel, ATapPicksALivingHumanAndOnlyThat) {
    ControlScene s;
    Human* a = s.Spawn({-2, 0});
    Human* b = s.Spawn({2, 0});
    Human* dead = s.Spawn({5, 0});
    Human* maimed = s.Spawn({-5, 0});
    s.Seconds(1);
    dead->Die();
    EXPECT_TRUE(s.Shown(s.panel->_selectCreatureMessage));
    // Tapped before anyone is picked, and again below with a human under control: the first tap
    // must pick nobody, the second must not let go of the one already picked.
    s.Tap({0, 4});
    EXPECT_EQ(s.Controlled(), nullptr) << "a tap on empty space picks nobody";
    s.Tap(s.ChestOf(a));
    ASSERT_EQ(s.Controlled(), a);
    EXPECT_FALSE(s.Shown(s.panel->_selectCreatureMessage));
    EXPECT_TRUE(s.Shown(s.panel->_baseControls));
    s.Tap({0, 4});
    EXPECT_EQ(s.Controlled(), a) << "a tap on empty space keeps the human";
    s.Tap(s.ChestOf(dead));
    EXPECT_EQ(s.Controlled(), a) << "nor does a tap on a dead one change it";
    BodyPart* arm = Part(maimed, "UpperArmFront");
    // The upper arm is torn off and the forearm is tapped. The forearm was not torn itself; it is
    // loose because it hangs on the torn part, so the panel has to look further than the tapped
    // segment's own joint.
    arm->TearOff();
    arm->transform().SetPosition({8, 3});   // the torn arm, away from every human
    s.Frames();
    s.Tap(Vector2(Part(maimed, "ForearmFront")->transform().position()));
    EXPECT_EQ(s.Controlled(), a) << "a limb torn from its human picks nobody";
    // Ends with a valid switch. If the panel simply ignored every tap after the first pick, the
    // checks above that a stays selected would pass for the wrong reason.
    s.Tap(s.ChestOf(b));
    EXPECT_EQ(s.Controlled(), b);
}

TEST(ControlPanel, TheMarkerFollowsTheHeadForTwoSecondsOfRealTimeAlsoWhilePaused) {
    ControlScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(1);
    s.Tap(s.ChestOf(h));
    ASSERT_TRUE(s.panel->_pointerInstance);
    // Game time stops here, so from now on just a timer running on real time can remove the
    // marker.
    Time::SetTimeScale(0);
    s.Frames(30);
    ASSERT_TRUE(s.panel->_pointerInstance) << "still there after half a second";
    EXPECT_LT(Vector2::Distance(Vector2(s.panel->_pointerInstance->transform().position()),
                                Vector2(h->Head->transform().position())),
              1e-3f);
    // With the 30 frames above this makes 130, about 2.2 seconds at 60 frames a second, just past
    // the two seconds the marker lives.
    s.Frames(100);
    EXPECT_FALSE(s.panel->_pointerInstance) << "gone after two seconds, though the game stood still";
}

TEST(ControlPanel, GiveWaitsForTheHandAndATwoHandedItemTakesTheGiveButtonAway) {
    ControlScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(1);
    s.Tap(s.ChestOf(h));
    EXPECT_TRUE(s.Shown(s.panel->_giveButton));
    // Give only arms the panel: the hand stays empty and the button gives way to a cancel button
    // until an item is taken.
    s.panel->Give();
    EXPECT_TRUE(ControlPanel::IsReadyToTakeAnItem);
    EXPECT_TRUE(s.Shown(s.panel->_dragIntoHandMessage));
    EXPECT_TRUE(s.Shown(s.panel->_giveCancelButton));
    EXPECT_FALSE(s.Shown(s.panel->_giveButton));
    Item* rifle = s.AddItem({3, 3}, 1.1f, "Rifle");
    // The panel goes by this flag; the name of the item plays no part in the test's setup. With a
    // one-handed item the other hand would still be free.
    rifle->IsTwoHanded = true;
    ItemScene::HandOf(h)->Pickup(rifle);
    CreatureControl::OnItemTaken();   // as the hand calls it after a pickup
    EXPECT_FALSE(ControlPanel::IsReadyToTakeAnItem) << "the give is over";
    EXPECT_FALSE(s.Shown(s.panel->_dragIntoHandMessage));
    EXPECT_FALSE(s.Shown(s.panel->_giveButton)) << "both hands are on the rifle";
    // The use button is checked after two frames, whereas the give state above has to be right as
    // soon as OnItemTaken returns.
    s.Frames(2);
    EXPECT_TRUE(s.Shown(s.panel->_itemControlsUseButton));
}

TEST(ControlPanel, ItemControlsUseABladeOnATapButLeaveGunsToTheArm) {
    ControlScene s;
    // Without gravity the knife neither falls nor swings from its own weight, so a speed measured
    // after the tap comes from the lunge.
    Physics::SetGravity({0, 0});
    Human* h = s.Spawn({0, 0});
    s.Frames();
    s.Tap(s.ChestOf(h));
    ASSERT_EQ(s.Controlled(), h);
    Item* knife = s.AddItem({1, 1});
    knife->_stabForce = 3;
    Weapon* gun = s.AddGun({-1, 1});
    // One item goes into each hand, so a single tap reaches the blade and the gun together and
    // must treat them differently.
    ItemScene::HandOf(h, true)->Pickup(knife);
    ItemScene::HandOf(h, false)->Pickup(gun);
    s.panel->SwitchItemPanel();
    ASSERT_TRUE(s.Shown(s.panel->ItemControls));
    s.Frames();
    // Its buttons share the strip, each wide enough for its label.
    for (auto* button : s.panel->ItemControls->GetComponentsInChildren<Button>()) {
        const float width = button->GetComponent<RectTransform>()->rect().width;
        EXPECT_GT(width, 200) << button->gameObject().name();
        const Text* label = button->GetComponentInChildren<Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_GE(width, label->preferredWidth()) << button->gameObject().name();
    }
    EXPECT_TRUE(ControlPanel::IsAiming) << "the view stays put while the pointer aims";
    // Clears what the pickup left in the body, so that the speed checked after the tap starts from
    // zero.
    knife->RigidBody->SetVelocity({0, 0});
    s.MouseDown({4, 1});
    s.Frames(1);
    // Taken after the first frame of the press, when the blade has been used, so the check
    // concerns the tap itself and not what a longer hold might do through the arm.
    int firedOnTap = gun->shotsFired();
    s.Frames(1);
    EXPECT_EQ(firedOnTap, 0) << "a tap never fires a gun by itself";
    s.MouseUp();
    s.Frames(3);
    // The square of the speed is compared: 0.01 stands for a speed of 0.1.
    EXPECT_GT(knife->RigidBody->velocity().sqrMagnitude(), 0.01f) << "the knife lunged at once";

    // Dragging the controlled human, a tap uses nothing.
    LeftPanel::GrabToolSelected = true;
    // Gives the lunge from the first tap time to die down before the knife is zeroed and watched
    // again.
    s.Seconds(1);
    knife->RigidBody->SetVelocity({0, 0});
    s.MouseDown(Vector2(h->Head->transform().position()));
    s.Frames(2);
    s.Frames(1);
    // Proves that the drag has begun. Otherwise a press that missed the head would make the check
    // below say nothing about dragging.
    ASSERT_TRUE(h->IsGrabbedByTool);
    s.Frames(2);
    // The limit is a squared speed, about 0.7, and not zero, because the human being dragged
    // carries the held knife along.
    EXPECT_LT(knife->RigidBody->velocity().sqrMagnitude(), 0.5f) << "no lunge while dragged";
    s.MouseUp();
    s.Frames(2);
}

TEST(ControlPanel, ThrowingTheLastItemGoesBackToTheBaseControls) {
    ControlScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(1);
    s.Tap(s.ChestOf(h));
    Item* spear = s.AddItem({1, 1}, 1.2f, "Spear");
    spear->IsThrowable = true;
    spear->ThrowDelay = 0.1f;
    spear->_stabForce = 8;
    ItemScene::HandOf(h)->Pickup(spear);
    s.panel->SwitchItemPanel();
    ASSERT_TRUE(s.Shown(s.panel->ItemControls));
    // The base controls are hidden by scaling them to zero width and not by deactivating them, so
    // Shown would not reveal the change and the scale is read instead.
    EXPECT_EQ(s.panel->_baseControls->transform().localScale().x, 0) << "the base controls fold away";
    s.Tap({5, 1.5f});
    // Half a second is well beyond the spear's ThrowDelay of 0.1, so the hand has let go and the
    // panel has had frames to notice.
    s.Seconds(0.5);
    EXPECT_FALSE(spear->IsTaken()) << "thrown";
    EXPECT_FALSE(s.Shown(s.panel->ItemControls));
    EXPECT_EQ(s.panel->_baseControls->transform().localScale().x, 1);
    EXPECT_TRUE(s.Shown(s.panel->_giveButton));
}

TEST(ControlPanel, AHumanWithHalfItsBloodCapsThePoseStrengthAtAHalf) {
    ControlScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(0.5);
    s.Tap(s.ChestOf(h));
    Slider* influence = s.panel->_creaturePoseInfluenceSlider.get();
    Slider* blood = s.panel->_creatureBloodSlider.get();
    // Set above a half on purpose: the cap can only be seen if there is something to lower, here
    // from 0.9 to 0.5.
    influence->SetValue(0.9f);
    EXPECT_FLOAT_EQ(h->PoseInfluence, 0.9f) << "the slider sets the human's pose strength";
    // Each part is set to half of its own initial amount, so the human as a whole is at one half
    // however differently the parts are sized.
    for (const auto& p : h->ConnectedBodyParts) p->_blood = p->_initialAmountOfBlood * 0.5f;
    s.Frames(3);
    EXPECT_NEAR(blood->value(), 0.5f, 0.01f);
    EXPECT_NEAR(influence->value(), 0.5f, 0.01f);
    EXPECT_NEAR(h->PoseInfluence, 0.5f, 0.01f) << "and the cap reaches the human";
    for (const auto& p : h->ConnectedBodyParts) p->_blood = p->_initialAmountOfBlood;
    s.Frames(3);
    // The parts are full again, yet the slider stays at 0.5: it follows losses down and ignores
    // the refill.
    EXPECT_NEAR(blood->value(), 0.5f, 0.01f) << "the blood slider only goes down by itself";
}

TEST(ControlPanel, PoseButtonsAreSortedByNameAndPlayTheirPose) {
    ControlScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(0.5);
    s.Tap(s.ChestOf(h));
    std::vector<std::string> names;
    // The names keep the order of the buttons, so a position in this list is also the index of the
    // button. The lookup below relies on that and on a clip called Dance being there.
    for (const Ref<GameObject>& b : s.panel->_generatedPreviews) names.push_back(b->name());
    ASSERT_GT(names.size(), 5u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // One button for each of the human's clips. The empty pose is not among them; it has the
    // template button to itself.
    EXPECT_EQ(names.size(), h->_animator->animationClips().size());
    // Each button's figure runs its pose over and over in real time, drawn into the button's picture.
    GameObject* dance = s.panel->_generatedPreviews[static_cast<size_t>(
                                                        std::find(names.begin(), names.end(), "Dance") - names.begin())]
                            .get();
    auto* figure = dance->GetComponentInChildren<ControlPanelPoseRepeater>();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->StateName, "Dance");
    EXPECT_FALSE(figure->GetComponent<PoseGhost>());
    EXPECT_NE(dance->GetComponentInChildren<RawImage>()->texture, nullptr);
    EXPECT_NE(s.panel->_posePreviewTemplate->GetComponentInChildren<RawImage>()->texture, nullptr)
        << "the empty pose has its picture too";
    Time::SetTimeScale(0);
    // At 60 frames a second this is more than three seconds of real time with the game stopped,
    // and the figure must still be in its Dance state.
    s.Frames(200);
    EXPECT_EQ(figure->_animator->GetCurrentAnimatorStateInfo().name, "Dance") << "looping, also while paused";
    // Time has to run again before the press, since from here on the human itself is to take up
    // the pose.
    Time::SetTimeScale(1);
    dance->GetComponentInChildren<Button>()->Press();
    s.Frames();
    EXPECT_EQ(h->CurrentPoseName(), "Dance");
    // The highlight is the image on the button's first child, so reordering the children of the
    // preview template breaks this lookup.
    auto highlight = [&](GameObject* b) { return b->transform().GetChild(0)->gameObject().GetComponent<UiImage>()->color; };
    EXPECT_EQ(highlight(dance), s.panel->_selectedPoseBackgroundColor);
    // Zero alpha means not highlighted: choosing Dance must also take the mark off the empty pose.
    EXPECT_EQ(highlight(s.panel->_posePreviewTemplate.get()).a, 0);

    // A human without a pose skeleton that plays gets only the empty-pose button.
    Human* other = s.Spawn({3, 0});
    s.Seconds(0.5);
    // Has to come before the tap, because the buttons are made when the human is picked.
    other->_pose->SetActive(false);
    s.Tap(s.ChestOf(other));
    ASSERT_EQ(s.Controlled(), other);
    EXPECT_TRUE(s.panel->_generatedPreviews.empty());
}

TEST(ControlPanel, ClosingThePanelLetsTheHumanGoAndStopsEverything) {
    ControlScene s;
    // Chase works through CameraFollow::Instance, and the fixture does not create one.
    GameObject::Create("Follow")->AddComponent<CameraFollow>();
    Human* h = s.Spawn({0, 0});
    s.Seconds(0.5);
    s.Tap(s.ChestOf(h));
    s.panel->Chase();
    // The view follows a human part by part, one target for each connected segment, so closing
    // must take back the whole set and not a single target.
    EXPECT_EQ(CameraFollow::Instance()->targetCount(), h->ConnectedBodyParts.size());
    EXPECT_TRUE(s.Shown(s.panel->_baseControlsStopChasingButton));
    // Left waiting on purpose, so that closing has an unfinished give to cancel as well as a chase
    // to stop.
    s.panel->Give();
    s.root->SetActive(false);
    EXPECT_EQ(s.Controlled(), nullptr);
    EXPECT_FALSE(ControlPanel::IsReadyToTakeAnItem);
    EXPECT_EQ(CameraFollow::Instance()->targetCount(), 0u);
    EXPECT_TRUE(s.panel->_generatedPreviews.empty());
    EXPECT_FALSE(s.panel->_pointerInstance);
    s.root->SetActive(true);
    EXPECT_FALSE(s.Shown(s.panel->_baseControls)) << "opened again, it waits for a tap";
    // A human who dies under control is let go the same way, the panel staying open.
    s.Tap(s.ChestOf(h));
    ASSERT_EQ(s.Controlled(), h);
    h->Die();
    // Death is noticed on the next frame; until then the human may still count as controlled.
    s.Frames();
    EXPECT_EQ(s.Controlled(), nullptr);
    EXPECT_TRUE(s.root->activeSelf());
}

TEST(ControlPanel, ARestartWhileAimingLeavesTheViewFree) {
    ControlScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(0.5);
    s.Tap(s.ChestOf(h));
    ItemScene::HandOf(h)->Pickup(s.AddGun({1, 1}));
    s.panel->SwitchItemPanel();
    s.Frames();
    // Both flags are confirmed as set first; otherwise the checks after the destruction could pass
    // without anything having been cleared.
    ASSERT_TRUE(ControlPanel::IsAiming);
    ASSERT_TRUE(Korvane::Camera::AnyToolBusy());
    // The panel is destroyed while still open, with no call to close it first. From here on just
    // static state is read, because the pointers held by the fixture no longer lead to a live
    // object.
    Destroy(s.root);   // as the scene's end takes it
    s.Frames();
    EXPECT_FALSE(ControlPanel::IsAiming);
    EXPECT_FALSE(Korvane::Camera::AnyToolBusy()) << "the next scene's view may pan and zoom";
}

TEST(ControlPanel, DevelopmentShortcutsStepPosesAndFlip) {
    for (bool dev : {true, false}) {
        ControlScene s;
        // The build kind is set for the whole process and not for the scene, which is why each
        // round puts the default back at its end.
        Application::SetDevelopmentBuild(dev);
        Human* h = s.Spawn({0, 0});
        s.Seconds(0.5);
        s.Tap(s.ChestOf(h));
        std::string before = h->CurrentPoseName();
        // Back from the first state name ("Empty") wraps to the last pose.
        InputFeed::KeyEvent(Key::Q, true);
        // The key is held across a frame so that the panel can see it go down.
        s.Frames();
        InputFeed::KeyEvent(Key::Q, false);
        InputFeed::KeyEvent(Key::F, true);
        s.Frames();
        InputFeed::KeyEvent(Key::F, false);
        s.Frames();
        // One comparison serves both builds: the pose must have changed when dev is true and must
        // be untouched when it is false.
        EXPECT_EQ(h->CurrentPoseName() != before, dev) << (dev ? "development build" : "release build");
        EXPECT_EQ(h->IsTurnedToLeft, dev);
        // Reached even when a check above fails, because EXPECT carries on where ASSERT would
        // return and leave the altered setting to later tests.
        Application::SetDevelopmentBuild(KORVANE_DEV_BUILD_DEFAULT);
    }
}
