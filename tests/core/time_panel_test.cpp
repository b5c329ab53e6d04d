// Slow motion and pause: the slider sets the time scale, pausing stops time and swaps the buttons, and a value
// chosen while paused takes effect on unpausing.
#include "core/time_panel.h"
#include "platform/scene/time.h"
#include "platform/ui/slider.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>

using namespace engine;
using Korvane::TimePanel;
using Korvane::testing::SceneFixture;

namespace {

// The panel as the scene builds it: both buttons, the slider in its children wired to ChangeTimeScale.
struct TimeScene : SceneFixture {
    explicit TimeScene(float startScale = 1) {
        // The scale is set before the panel becomes active, because the slider takes its starting
        // value from it.
        Time::SetTimeScale(startScale);
        GameObject* go = GameObject::Create("Time Panel");
        go->SetActive(false);
        pause = GameObject::Create("Pause", &go->transform());
        unpause = GameObject::Create("Unpause", &go->transform());
        unpause->SetActive(false);
        slider = GameObject::Create("Time Scale", &go->transform())->AddComponent<Slider>();
        // The lower end is above zero, so the slider alone can slow time but not stop it; only a
        // pause gives a scale of 0.
        slider->minValue = 0.1f;
        slider->maxValue = 2;
        // The listener is attached before activation, so a start-up write to the slider that
        // raised the event would show in the count. It reads panel through this when it is called,
        // which is why panel can be assigned further down, as long as the slider does not change
        // before then.
        slider->onValueChanged.AddListener([this](float) {
            ++changes;
            panel->ChangeTimeScale();
        });
        panel = go->AddComponent<TimePanel>();
        panel->_pauseButton = pause;
        panel->_unpauseButton = unpause;
        go->SetActive(true);
    }
    TimePanel* panel = nullptr;
    Slider* slider = nullptr;
    GameObject* pause = nullptr;
    GameObject* unpause = nullptr;
    int changes = 0;
};

}  // namespace

TEST(TimePanel, TheSliderStartsAtTheTimeScaleWithoutChangingIt) {
    TimeScene s(0.5f);
    EXPECT_FLOAT_EQ(s.slider->value(), 0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // Zero changes means the panel gave the slider its starting value without raising the event.
    EXPECT_EQ(s.changes, 0);
    EXPECT_EQ(s.panel->slider(), s.slider);
}

TEST(TimePanel, TheSliderSetsTheTimeScaleWhileRunning) {
    TimeScene s;
    s.slider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
}

TEST(TimePanel, PauseThenSliderThenUnpauseTakesTheNewValue) {
    TimeScene s;
    s.slider->SetValue(0.5f);
    s.panel->PauseOrUnpause();
    EXPECT_TRUE(s.panel->isPaused());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_FALSE(s.pause->activeSelf());
    EXPECT_TRUE(s.unpause->activeSelf());

    // The event still reaches ChangeTimeScale during a pause, but the new value has to wait in the
    // slider: the scale stays 0 until the second PauseOrUnpause makes it 2.
    s.slider->SetValue(2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "still paused";
    s.Frames(5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);

    s.panel->PauseOrUnpause();
    EXPECT_FALSE(s.panel->isPaused());
    EXPECT_FLOAT_EQ(Time::timeScale(), 2);
    EXPECT_TRUE(s.pause->activeSelf());
    EXPECT_FALSE(s.unpause->activeSelf());
}

TEST(TimePanel, UnpausingWithoutTouchingTheSliderBringsBackTheScaleBeforeThePause) {
    TimeScene s;
    s.slider->SetValue(0.3f);
    // The scale goes from 0.3 to 0 and back to 0.3, the value the slider has held all along.
    s.panel->PauseOrUnpause();
    s.panel->PauseOrUnpause();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
    // No game time passes while paused.
    s.panel->PauseOrUnpause();
    // The third toggle has paused again, so ten frames must leave the clock exactly where it was.
    double before = Time::time();
    s.Frames(10);
    EXPECT_DOUBLE_EQ(Time::time(), before);
}
