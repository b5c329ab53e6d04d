// The spawn tool: picking a template, placing it by tapping in single and multiple mode, never through the
// interface, the mode label in both languages, and the tap-to-place hint.
#include "tools/spawn_panel.h"
#include "core/input.h"
#include "platform/input/input_feed.h"
#include "platform/render/camera.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include "platform/services/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>

using namespace engine;
using namespace Korvane;

namespace {

// The tap points and expected world positions depend on this size. The interface's quarter of the
// screen is 320 pixels wide.
constexpr int kWidth = 1280, kHeight = 720;

// A scene with the pointer, a camera, a panel of interface over the left quarter of the screen, and a closed
// spawn panel with its previews, mode label and hint.
struct SpawnFixture : ::testing::Test {
    void SetUp() override {
        Time::Reset();
        Routines::Clear();
        InputFeed::Reset();
        InputFeed::Install();
        Input::ResetFlags();
        Camera::SetScreenSize(kWidth, kHeight);
        Localization::SetCurrentLanguage(Localization::kEnglish);
        // This flag is static and lasts for the whole process. Left set by a test that placed
        // something, it would keep the hint hidden in the tests after it.
        SpawnPanel::_tapToPlaceMessageShown = false;
        Scene::SetActive(&scene);

        crate = Templates::Create("Crate");
        // An angle other than zero, so a copy that takes over the template's rotation can be told
        // from one placed unrotated.
        crate->transform().SetLocalRotation(15);

        // The builder is registered once but has to build into the fixture of the test now
        // running. It calls through this static, which is given the current `this` before each
        // load.
        static std::function<void()> build;
        build = [this] { Build(); };
        if (!Scene::HasBuilder("SpawnTest")) Scene::RegisterBuilder("SpawnTest", [](Scene&) { build(); });
        scene.Load("SpawnTest");
        // Lets the components start before the test's own steps begin.
        Frame();
    }
    void TearDown() override {
        scene.Clear();
        Templates::Clear();
        Routines::Clear();
        Scene::SetActive(nullptr);
        InputFeed::Uninstall();
        InputFeed::Reset();
        Input::ResetFlags();
        Localization::SetCurrentLanguage(Localization::kEnglish);
        Time::Reset();
    }
    void Build() {
        GameObject::Create("Input")->AddComponent<Input>();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        // Half the visible height in world units, so 720 pixels cover 10 units.
        cam->AddComponent<Camera>()->orthographicSize = 5;
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* blocker = GameObject::Create("Blocker", &canvas->transform());
        auto* rect = blocker->AddComponent<RectTransform>();
        // The anchors span a quarter of the width and the full height, and the zero size delta
        // adds nothing to that, so the box covers x from 0 to 320: a tap at x 100 hits it, one at
        // x 900 does not.
        rect->SetAnchors({0, 0}, {0.25f, 1});
        rect->sizeDelta = {0, 0};
        blocker->AddComponent<UiImage>()->color = Color{0, 0, 0, 0.5f};

        GameObject* panelObject = GameObject::Create("SpawnPanel");
        previews = GameObject::Create("Previews", &panelObject->transform());
        // A top-level object, not a child of the panel, so closing the panel does not hide it
        // through its parent; the panel has to do that itself.
        hint = GameObject::Create("TapToPlace");
        GameObject* label = GameObject::Create("SpawnModeLabel", &canvas->transform());
        label->AddComponent<RectTransform>();
        panel = panelObject->AddComponent<SpawnPanel>();
        panel->_previewsPanel = previews;
        panel->_tapToPlaceMessage = hint;
        panel->_toggleText = label->AddComponent<Text>();
        previews->SetActive(false);
        hint->SetActive(false);
        // Switched off last, with the panel's fields already filled in, so the panel is first
        // enabled when a test calls Open.
        panelObject->SetActive(false);
    }
    void Frame() { FrameLoop::RunFrame(1.0 / 60); }
    // A press and release of the mouse at a screen point, over two frames.
    void Tap(Vector2 screen) {
        // The pointer is moved before the button goes down, so the press is judged at the new
        // place. Press and release get a frame each, so that neither is lost to the other.
        InputFeed::MouseMove(screen);
        InputFeed::MouseButton(kMouseLeft, true);
        Frame();
        InputFeed::MouseButton(kMouseLeft, false);
        Frame();
    }
    // Looks only at live top-level objects, so a copy placed under a parent would not be counted.
    // The template is called "Crate" without the suffix and cannot be mistaken for a copy.
    int Copies() const {
        int n = 0;
        for (GameObject* go : scene.RootObjects())
            if (go->IsAlive() && go->name() == "Crate(Clone)") ++n;
        return n;
    }
    // Switches the whole object, so opening and closing go through the panel's enabling and
    // disabling, as they do when the bar shows or hides it.
    void Open() { panel->gameObject().SetActive(true); }
    void Close() { panel->gameObject().SetActive(false); }
    std::string Label() const { return panel->_toggleText->text(); }

    Scene scene{"spawn"};
    GameObject* crate = nullptr;
    SpawnPanel* panel = nullptr;
    GameObject *previews = nullptr, *hint = nullptr;
    const Vector2 kScene{900, 500};     // over the scene
    const Vector2 kOverPanel{100, 300}; // over the interface
};

}  // namespace

TEST_F(SpawnFixture, SingleModePlacesOneCopyWhereThePointerIsAndEndsTheSelection) {
    Open();
    EXPECT_TRUE(previews->activeSelf());
    EXPECT_EQ(Label(), "One");
    Tap(kScene);
    EXPECT_EQ(Copies(), 0) << "nothing selected, nothing placed";

    panel->Select(crate);
    Tap(kScene);
    ASSERT_EQ(Copies(), 1);
    GameObject* copy = scene.Find("Crate(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), nullptr) << "a top-level object";
    // 720 pixels over 10 units: 72 a unit from the middle of the screen.
    EXPECT_NEAR(copy->transform().position().x, (900 - 640) / 72.0, 1e-3);
    // The point comes to about (3.61, 1.94). Both screen and world y grow upwards, so there is no
    // flip.
    EXPECT_NEAR(copy->transform().position().y, (500 - 360) / 72.0, 1e-3);
    EXPECT_NEAR(copy->transform().rotation(), 15, 1e-3) << "the template's own rotation";
    EXPECT_EQ(panel->selectedTemplate(), nullptr);
    Tap(kScene);
    EXPECT_EQ(Copies(), 1) << "one copy per selection";
}

TEST_F(SpawnFixture, MultipleModePlacesOnEveryTapAndHoldingPlacesOnce) {
    Open();
    panel->SwitchToggle();
    EXPECT_EQ(Label(), "Many");
    panel->Select(crate);
    // Taps at x 700, 800 and 900, all to the right of the interface.
    for (int i = 0; i < 3; ++i) Tap({700.0f + 100 * i, 400});
    EXPECT_EQ(Copies(), 3);
    EXPECT_EQ(panel->selectedTemplate(), crate) << "the selection stays";

    InputFeed::MouseMove(kScene);
    InputFeed::MouseButton(kMouseLeft, true);
    // The button stays down for five frames while the pointer wanders up to 40 pixels. Only the
    // frame of the press may place something, so the count goes from 3 to 4.
    for (int f = 0; f < 5; ++f) {
        Frame();
        InputFeed::MouseMove({kScene.x + 10.0f * f, kScene.y});
    }
    InputFeed::MouseButton(kMouseLeft, false);
    Frame();
    EXPECT_EQ(Copies(), 4) << "holding and dragging places nothing more";

    panel->SwitchToggle();
    EXPECT_EQ(Label(), "One");
}

TEST_F(SpawnFixture, ATapOnTheInterfacePlacesNothingAndKeepsTheSelection) {
    Open();
    panel->Select(crate);
    Tap(kOverPanel);
    EXPECT_EQ(Copies(), 0);
    EXPECT_EQ(panel->selectedTemplate(), crate);
    // The same selection is used without picking again, which shows that the blocked tap did not
    // use it up.
    Tap(kScene);
    EXPECT_EQ(Copies(), 1);
}

TEST_F(SpawnFixture, TheHintShowsOnlyUntilTheFirstPlacementOfTheProcess) {
    Open();
    panel->Select(crate);
    EXPECT_TRUE(hint->activeSelf());
    Tap(kScene);
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_TRUE(SpawnPanel::_tapToPlaceMessageShown);
    // Single mode ended the selection with the first placement, so the template has to be picked
    // again to give the hint a chance to show.
    panel->Select(crate);
    EXPECT_FALSE(hint->activeSelf()) << "never again once something was placed";
}

TEST_F(SpawnFixture, ClosingForgetsTheSelectionKeepsTheModeAndHidesTheHint) {
    Open();
    panel->SwitchToggle();
    panel->Select(crate);
    ASSERT_TRUE(hint->activeSelf());
    Close();
    // activeSelf ignores the parent's state, so this is false only because the panel switched its
    // previews off itself.
    EXPECT_FALSE(previews->activeSelf());
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_EQ(panel->selectedTemplate(), nullptr);
    // This tap comes while the panel is closed and the last one when it is open with nothing
    // selected. The count at the end covers both.
    Tap(kScene);
    Open();
    EXPECT_TRUE(previews->activeSelf());
    EXPECT_EQ(panel->selectedTemplate(), nullptr);
    EXPECT_TRUE(panel->_isToggle);
    EXPECT_EQ(Label(), "Many");
    Tap(kScene);
    EXPECT_EQ(Copies(), 0);
}

TEST(SpawnPanelLabel, TheModeReadsInTheInterfaceLanguage) {
    // The language is passed in, so neither a scene nor the current language setting is needed.
    // The labels are C strings, and STREQ compares their characters rather than their addresses.
    EXPECT_STREQ(SpawnPanel::ModeLabel(true, Localization::kRussian), "Много");
    EXPECT_STREQ(SpawnPanel::ModeLabel(false, Localization::kRussian), "Один");
    EXPECT_STREQ(SpawnPanel::ModeLabel(true, Localization::kEnglish), "Many");
    EXPECT_STREQ(SpawnPanel::ModeLabel(false, Localization::kEnglish), "One");
}
