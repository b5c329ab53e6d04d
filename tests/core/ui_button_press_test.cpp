// A button that acts every frame while it is held: once per frame between the press and the release, nothing
// after; hiding it lets go.
#include "core/ui_button_press.h"
#include "platform/input/input_feed.h"
#include "platform/input/raw_input.h"
#include "support/ui_scene.h"
#include <gtest/gtest.h>

using namespace engine;
using Korvane::UIButtonPress;
using Korvane::testing::UiScene;

namespace {

struct HoldScene : UiScene {
    HoldScene() {
        Button* button = ButtonAt("Rotate", {100, 100});
        press = button->gameObject().AddComponent<UIButtonPress>();
        press->OnPressed.Add([this] { ++raised; });
    }
    UIButtonPress* press = nullptr;
    int raised = 0;
};

}  // namespace

TEST(UIButtonPress, HeldForHalfASecondItActsOncePerFrame) {
    HoldScene s;
    InputFeed::MouseMove({250, 150});
    InputFeed::MouseButton(kMouseLeft, true);
    s.Frames(30);   // half a second at 60 frames per second
    EXPECT_TRUE(s.press->Pressed);
    EXPECT_GE(s.raised, 29);
    EXPECT_LE(s.raised, 30);
    InputFeed::MouseButton(kMouseLeft, false);
    s.Frames();
    int atRelease = s.raised;
    s.Frames(10);
    EXPECT_FALSE(s.press->Pressed);
    EXPECT_EQ(s.raised, atRelease) << "nothing after the release";
}

TEST(UIButtonPress, APressElsewhereDoesNothingAndHidingLetsGo) {
    HoldScene s;
    InputFeed::MouseMove({900, 600});
    InputFeed::MouseButton(kMouseLeft, true);
    s.Frames(10);
    EXPECT_EQ(s.raised, 0);
    InputFeed::MouseButton(kMouseLeft, false);
    s.Frames();

    InputFeed::MouseMove({250, 150});
    InputFeed::MouseButton(kMouseLeft, true);
    s.Frames(3);
    ASSERT_TRUE(s.press->Pressed);
    s.press->gameObject().SetActive(false);
    s.press->gameObject().SetActive(true);
    int atHide = s.raised;
    s.Frames(5);
    EXPECT_FALSE(s.press->Pressed);
    EXPECT_EQ(s.raised, atHide);
}
