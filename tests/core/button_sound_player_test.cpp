// The click of buttons: a press that lands on a button plays the click; a press in the scene, or on an element that
// is no button, plays nothing. The interface does not swallow the press, so the pointer flags see it as well.
#include "core/button_sound_player.h"
#include "core/input.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input_feed.h"
#include "platform/input/raw_input.h"
#include "support/ui_scene.h"
#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using Korvane::ButtonSoundPlayer;
using Korvane::Input;
using Korvane::testing::UiScene;

namespace {

struct ClickScene : UiScene {
    explicit ClickScene(bool mobile = false) : UiScene(mobile) {
        GameObject::Create("Input")->AddComponent<Input>();
        GameObject* go = GameObject::Create("Button Sounds");
        click = go->AddComponent<AudioSource>();
        click->SetClip(AudioClip::Create("click", 1, 8000, std::vector<float>(4000, 0.2f)));
        go->AddComponent<ButtonSoundPlayer>();
        button = ButtonAt("Spawn", {100, 100});
        UiFactory::CreateImage(canvas, "Backdrop", Color::white(), {300, 100})
            ->GetComponent<RectTransform>()
            ->Place({0, 0}, {0, 0}, {600, 100}, {300, 100});
    }
    // A mouse press at a screen point, held for one frame.
    void Press(Vector2 at) {
        InputFeed::MouseMove(at);
        InputFeed::MouseButton(kMouseLeft, true);
        Frames();
    }
    void Release() {
        InputFeed::MouseButton(kMouseLeft, false);
        Frames();
        click->Stop();
    }
    AudioSource* click = nullptr;
    Button* button = nullptr;
};

}  // namespace

TEST(ButtonSoundPlayer, APressOnAButtonClicksAndThePointerFlagsSeeItToo) {
    ClickScene s;
    s.Press({250, 150});
    EXPECT_TRUE(s.click->isPlaying());
    EXPECT_TRUE(Input::Down()) << "the interface does not swallow the press";
    EXPECT_TRUE(Input::IsInputOverUI());
    s.Frames();
    EXPECT_TRUE(Input::Hold());
    s.Release();
    EXPECT_TRUE(Input::Up());
}

TEST(ButtonSoundPlayer, NoClickForPressesInTheSceneOrOnOtherElements) {
    struct Case { const char* where; Vector2 at; };
    for (Case c : {Case{"the scene", {1200, 700}}, Case{"an image", {750, 150}}}) {
        ClickScene s;
        s.Press(c.at);
        EXPECT_FALSE(s.click->isPlaying()) << c.where;
        EXPECT_TRUE(Input::Down()) << c.where;
    }
}

TEST(ButtonSoundPlayer, HoldingThePressClicksOnceAndAFingerClicksToo) {
    ClickScene s;
    s.Press({250, 150});
    s.click->Stop();
    s.Frames(5);
    EXPECT_FALSE(s.click->isPlaying()) << "only the frame of the press";
    s.Release();

    ClickScene phone(true);
    InputFeed::ScriptedFingerDown(0, {250, 150});
    phone.Frames();
    EXPECT_TRUE(phone.click->isPlaying());
}
