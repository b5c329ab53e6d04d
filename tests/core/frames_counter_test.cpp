// The frame-rate label: hidden and idle while the option is off, the real frame rate averaged over a second while
// it is on, whatever the time scale, and "0" while the game is paused.
#include "core/frames_counter.h"
#include "persistence/options_panel.h"
#include "platform/scene/time.h"
#include "platform/ui/text.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>

using namespace engine;
using Korvane::FramesCounter;
using Korvane::OptionsPanel;
using Korvane::testing::SceneFixture;

namespace {

// Runs a FramesCounter beside the Text it writes to and checks both after a chosen number of
// simulated frames. The display option and the FPS value are static, so the constructor clears FPS
// to keep one test's result out of the next. The label starts as "-", which tells a label that was
// not written from one showing "0".
struct CounterScene : SceneFixture {
    CounterScene() {
        GameObject* go = GameObject::Create("Frames Per Second");
        label = go->AddComponent<Text>();
        label->SetText("-");
        counter = go->AddComponent<FramesCounter>();
        FramesCounter::FPS = 0;
    }
    Text* label = nullptr;
    FramesCounter* counter = nullptr;
};

}  // namespace

TEST(FramesCounter, OffHidesTheLabelAndCountsNothing) {
    CounterScene s;
    s.Frames(90);
    EXPECT_FALSE(s.label->enabled());
    EXPECT_EQ(s.label->text(), "-");
    EXPECT_EQ(s.counter->frames, 0);
}

TEST(FramesCounter, ShowsTheRealFrameRateAveragedOverTheInterval) {
    struct Case { double dt; float timeScale; const char* shown; };
    // Measured in scaled time, the cases at 0.5 and 2 would read 120 and 30 instead of 60.
    for (Case c : {Case{1.0 / 60, 1, "60"}, {1.0 / 30, 1, "30"}, {1.0 / 60, 0.5f, "60"}, {1.0 / 60, 2, "60"},
                   {1.0 / 60, 0, "0"}}) {
        CounterScene s;
        OptionsPanel::ShowFramesPerSecond = true;
        Time::SetTimeScale(c.timeScale);
        // Runs just past one second so that one interval completes: at 1/30 this gives 31 + 1 = 32
        // frames, about 1.07 seconds.
        int frames = static_cast<int>(1.05 / c.dt) + 1;
        s.Frames(frames, c.dt);
        EXPECT_TRUE(s.label->enabled());
        EXPECT_EQ(s.label->text(), c.shown) << "frame time " << c.dt << " at time scale " << c.timeScale;
    }
}

TEST(FramesCounter, TurningTheOptionOnLaterShowsTheLabelAtOnce) {
    CounterScene s;
    s.Frames(3);
    OptionsPanel::ShowFramesPerSecond = true;
    // A single frame is enough, so visibility does not wait for an averaging interval to finish.
    s.Frames();
    EXPECT_TRUE(s.label->enabled());
    OptionsPanel::ShowFramesPerSecond = false;
    s.Frames();
    EXPECT_FALSE(s.label->enabled());
}
