/*
 * Checks when waiting routines resume and what ends them. A Waiter's routine runs to its first
 * co_await, is resumed by a later frame once its wait is over, and writes a line to a log that the
 * tests compare with the expected frame numbers. Frames are driven by hand with a fixed step, so
 * both game time and real time come from the step passed in and the results don't depend on the
 * machine's speed. The log is declared before the fixture, so it outlives the scene whose
 * components point to it.
 */
#include "scene_fixture.h"

using namespace scene_test;

namespace {
struct Waiter : Component {
    Log* log = nullptr;
    bool flag = false;
    explicit Waiter(Log* l) : log(l) {}

    Routine AfterFrame() {
        log->push_back("begin");
        NextFrame next;
        co_await next;
        log->push_back("frame " + std::to_string(Time::frameCount()));
    }
    Routine AfterSeconds(float s) {
        WaitForSeconds wait{s};
        co_await wait;
        log->push_back("seconds at frame " + std::to_string(Time::frameCount()));
    }
    Routine AfterRealSeconds(float s) {
        WaitForSecondsRealtime wait{s};
        co_await wait;
        log->push_back("real seconds at frame " + std::to_string(Time::frameCount()));
    }
    Routine UntilFlag() {
        // The condition captures this and is read again on later frames, so flag may be changed
        // from outside while the routine waits.
        WaitUntil until{[this] { return flag; }};
        co_await until;
        log->push_back("flag at frame " + std::to_string(Time::frameCount()));
    }
    Routine AtEndOfFrame() {
        EndOfFrame end;
        co_await end;
        log->push_back("end of frame " + std::to_string(Time::frameCount()));
    }
    Routine Forever() {
        for (;;) {
            NextFrame next;
            co_await next;
            log->push_back("tick");
        }
    }
    // Stops the component's routines from inside one of them. The body keeps running up to its
    // next co_await and is not resumed from there, so the last line must never reach the log.
    Routine StopsItself() {
        log->push_back("running");
        StopAllRoutines();
        NextFrame next;
        co_await next;
        log->push_back("must not resume");
    }
};
}  // namespace

TEST(Routines, EachWaitResumesWhenItsConditionHolds) {
    struct Case {
        const char* name;
        std::function<Routine(Waiter&)> start;
        std::function<void(Waiter&, int frame)> perFrame;
        Log expected;
    };
    std::vector<Case> cases = {
        {"next frame", [](Waiter& w) { return w.AfterFrame(); }, nullptr, {"begin", "frame 2"}},
        // Started at game time 1/60: 0.09 s later is first reached in frame 7 (7/60 = 0.1167).
        {"game seconds", [](Waiter& w) { return w.AfterSeconds(0.09f); }, nullptr, {"seconds at frame 7"}},
        {"until a condition", [](Waiter& w) { return w.UntilFlag(); },
         [](Waiter& w, int frame) { if (frame == 4) w.flag = true; }, {"flag at frame 4"}},
        {"end of frame", [](Waiter& w) { return w.AtEndOfFrame(); }, nullptr, {"end of frame 2"}},
    };
    for (auto& c : cases) {
        Log log;
        SceneFixture f;
        auto* w = GameObject::Create("W")->AddComponent<Waiter>(&log);
        f.Frame();
        // The frame before this call makes the counter 1, so a wait of one frame ends in frame 2.
        w->StartRoutine(c.start(*w));  // started between frames 1 and 2
        // Running on to frame 12, well past the latest expected resume in frame 7, also shows that
        // no routine logs a second time.
        for (int frame = 2; frame <= 12; ++frame) {
            // Cases without a per-frame action hold an empty std::function, which throws when
            // called. The action runs before the frame, so a flag set for frame 4 is seen in frame
            // 4.
            if (c.perFrame) c.perFrame(*w, frame);
            f.Frame(1.0 / 60);
        }
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST(Routines, GameTimeWaitsStandStillWhilePausedButRealTimeWaitsGoOn) {
    Log log;
    SceneFixture f;
    auto* w = GameObject::Create("W")->AddComponent<Waiter>(&log);
    Time::SetTimeScale(0);
    w->StartRoutine(w->AfterSeconds(0.04f));
    w->StartRoutine(w->AfterRealSeconds(0.04f));
    for (int i = 0; i < 20; ++i) f.Frame(1.0 / 60);
    // Real time advances by 1/60 s a frame even at scale 0: 2/60 = 0.033 is short of 0.04 and 3/60
    // = 0.05 is past it, hence frame 3.
    EXPECT_EQ(log, Log{"real seconds at frame 3"});
    Time::SetTimeScale(1);
    // Five frames give 0.083 s of game time, enough for the whole 0.04 s wait that made no
    // progress while paused.
    for (int i = 0; i < 5; ++i) f.Frame(1.0 / 60);
    EXPECT_EQ(log.size(), 2u) << "the game-time wait never ended after unpausing";
}

TEST(Routines, DisablingRemovingOrDeactivatingEndsThem) {
    struct Case { const char* name; std::function<void(Waiter&)> end; };
    std::vector<Case> cases = {
        {"component disabled", [](Waiter& w) { w.SetEnabled(false); }},
        {"object deactivated", [](Waiter& w) { w.gameObject().SetActive(false); }},
        {"component removed", [](Waiter& w) { Destroy(&w); }},
        {"object removed", [](Waiter& w) { Destroy(&w.gameObject()); }},
        {"stopped by hand", [](Waiter& w) { w.StopAllRoutines(); }},
    };
    for (auto& c : cases) {
        Log log;
        SceneFixture f;
        auto* w = GameObject::Create("W")->AddComponent<Waiter>(&log);
        w->StartRoutine(w->Forever());
        f.Frame();
        f.Frame();
        size_t ticks = log.size();
        // The routine reached its first wait before frame 1, so each of the two frames adds one
        // tick.
        EXPECT_EQ(ticks, 2u) << c.name;
        c.end(*w);
        // The routine must be gone as soon as the call returns, not at the next frame.
        EXPECT_EQ(Routines::Count(w), 0u) << c.name;
        for (int i = 0; i < 3; ++i) f.Frame();
        EXPECT_EQ(log.size(), ticks) << c.name;
        // Just this case uses the component again; two of the others have removed it by now, so
        // after the frames they are judged by the log alone.
        if (std::string(c.name) == "component disabled") {
            w->SetEnabled(true);
            f.Frame();
            EXPECT_EQ(log.size(), ticks) << "re-enabling must not revive an ended routine";
        }
    }
}

TEST(Routines, ARoutineThatStopsItselfEndsAtItsNextWait) {
    Log log;
    SceneFixture f;
    auto* w = GameObject::Create("W")->AddComponent<Waiter>(&log);
    w->StartRoutine(w->StopsItself());
    for (int i = 0; i < 3; ++i) f.Frame();
    EXPECT_EQ(log, Log{"running"});
}

TEST(Routines, StartingOnARemovedOrInactiveComponentIsRefused) {
    Log log;
    SceneFixture f;
    auto* w = GameObject::Create("W")->AddComponent<Waiter>(&log);
    Destroy(&w->gameObject());
    // A refused start returns 0. Had the routine been accepted, the frame below would log a tick.
    EXPECT_EQ(w->StartRoutine(w->Forever()), 0u);
    GameObject* sleeper = GameObject::Create("S");
    sleeper->SetActive(false);
    auto* s = sleeper->AddComponent<Waiter>(&log);
    EXPECT_EQ(s->StartRoutine(s->Forever()), 0u);
    f.Frame();
    EXPECT_TRUE(log.empty());
}
