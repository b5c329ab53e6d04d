/*
 * Checks the clocks and physics steps of the frame loop, the random number ranges and the event
 * lists. The time tests push frames of a chosen length through the fixture and compare the clocks
 * and the number of steps with the scaled time. The random and event tests need no scene: they
 * depend on the order of calls alone, of draws after a seed or of raises after a subscription.
 */
#include "scene_fixture.h"
#include "platform/scene/event.h"
#include "platform/scene/random.h"

using namespace scene_test;

TEST(Time, PhysicsStepsFollowTheScaledFrameTime) {
    struct Case { double dt; float scale; int frames; int steps; };
    // The expected steps are frames × dt × scale / 0.02, rounded down. 60 frames of 1/60 s at
    // scale 2 are 2 s, so 100 steps; one frame of 1 s counts as a third of a second, which holds
    // 16 whole steps.
    for (auto [dt, scale, frames, steps] : {Case{1.0 / 60, 1, 60, 50}, {1.0 / 30, 1, 30, 50}, {0.02, 1, 10, 10},
                                             {1.0 / 60, 0, 60, 0}, {1.0 / 60, 2, 60, 100}, {1.0 / 60, 0.5f, 60, 25},
                                             {1.0, 1, 1, 16} /* capped at a third of a second */,
                                             {0.005, 1, 8, 2}}) {
        SceneFixture f;
        int counted = 0;
        // During a step deltaTime reads the fixed 0.02, whatever the frame's own length or scale.
        int hook = FrameLoop::AddHook(Stage::AfterPhysicsStep, [&] {
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
            ++counted;
        });
        Time::SetTimeScale(scale);
        for (int i = 0; i < frames; ++i) f.Frame(dt);
        // The hook refers to the local counted, so it has to go before this round of the loop
        // ends.
        FrameLoop::RemoveHook(hook);
        EXPECT_EQ(counted, steps) << "dt " << dt << " scale " << scale << " frames " << frames;
    }
}

TEST(Time, ClocksAndScale) {
    SceneFixture f;
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 10; ++i) f.Frame(0.1);
    EXPECT_NEAR(Time::time(), 0.5, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_EQ(Time::frameCount(), 10);
    // The scale of 0.5 set above must survive each refused value; falling back to 1 or 0 would
    // fail too.
    for (float bad : {-1.0f, NAN, INFINITY}) {
        Time::SetTimeScale(bad);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "a time scale of " << bad << " must be refused";
    }
}

TEST(Random, RangesAndRepeatability) {
    Random::InitState(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        // The integer range leaves out its upper end, so only 0, 1 and 2 may come, while the float
        // range may reach both ends.
        int n = Random::Range(0, 3);
        ASSERT_TRUE(n >= 0 && n < 3) << n;
        sawLow |= n == 0;
        sawHigh |= n == 2;
        float v = Random::Range(-1.0f, 1.0f);
        ASSERT_TRUE(v >= -1 && v <= 1) << v;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range and a reversed one both give the first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_FALSE(Random::Chance(0)) << "a 0 % chance never fires";
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(Random::Chance(100)) << "a 100 % chance always fires";
    Random::InitState(42);
    float a = Random::value(), b = Random::Range(0.0f, 10.0f);
    // Repeating the sequence takes the same seed and the same draws in the same order.
    Random::InitState(42);
    EXPECT_EQ(a, Random::value());
    EXPECT_EQ(b, Random::Range(0.0f, 10.0f));
}

TEST(Events, SubscribersMayComeAndGoDuringARaise) {
    struct Listener {
        Event<int>* event = nullptr;
        std::vector<int> got;
        void OnValue(int v) {
            got.push_back(v);
            // The listener takes itself off the list while Invoke is still working through it, and
            // the subscriber after it must still be called.
            event->Remove(this, &Listener::OnValue);  // one-shot
        }
    };
    Event<int> event;
    Listener a, b;
    a.event = b.event = &event;
    event.Add(&a, &Listener::OnValue);
    int late = 0;
    event.Add([&](int) {
        // late is 0 only in the first raise, so b is added once. The second raise then reaches b
        // but no longer a.
        if (late++ == 0) event.Add(&b, &Listener::OnValue);
    });
    event.Invoke(1);
    EXPECT_EQ(a.got, std::vector<int>{1});
    EXPECT_TRUE(b.got.empty()) << "a subscriber added during a raise is called from the next raise on";
    event.Invoke(2);
    EXPECT_EQ(a.got, std::vector<int>{1});
    EXPECT_EQ(b.got, std::vector<int>{2});
    Event<int> copied = event;
    EXPECT_TRUE(copied.Empty()) << "a copied event starts without subscribers";
}
