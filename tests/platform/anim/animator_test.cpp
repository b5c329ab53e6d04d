/*
 * Builds small bone trees and clips in code, moves them through time and compares the poses, event
 * logs and state reports with values worked out by hand. Most tests call Step directly, so the
 * exact amount of time is known; two run whole frames through FrameLoop, because pausing and
 * switching off objects matter there. Event results travel as text: a clip event reaches a
 * Recorder on the animated object, which appends a line to a vector owned by the test. Time,
 * routines, templates and the active scene are shared by the whole process, so a SceneFixture has
 * to exist before a test creates its first object.
 */
#include "platform/anim/animator.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Resets the shared engine state on both sides of a test, so neither a time scale nor a leftover
// object leaks into the next one. The tests create objects without naming a scene, which is why
// this one is made active first.
struct SceneFixture {
    SceneFixture() {
        Time::Reset();
        Routines::Clear();
        Scene::SetActive(&scene);
    }
    // The order matters: objects are cleared while their scene is still the active one, and the
    // active pointer is dropped before the scene member itself is destroyed, which happens after
    // this body has run.
    ~SceneFixture() {
        scene.Clear();
        Templates::Clear();
        Routines::Clear();
        Scene::SetActive(nullptr);
        Time::Reset();
    }
    Scene scene{"anim test"};
};

// Writes "<operation>@<clip time>" for every event it takes, and ignores operations it does not have.
struct Recorder : Component, AnimationEventReceiver {
    // Not owned. The vector must outlive the steps that fire events; while this is null, Write
    // drops what it is given.
    std::vector<std::string>* log = nullptr;
    // Used by Switch alone, so it may stay null as long as the clip has no "Switch" event.
    Animator* animator = nullptr;
    std::string switchTo;  // on "Switch", play this state

    void Hit() { Write("Hit"); }
    void Push(float x) { Write("Push " + FormatNumber(x)); }
    void Count(int n) { Write("Count " + std::to_string(n)); }
    void Say(const std::string& s) { Write("Say " + s); }
    // Writes before it plays, so the log shows the event that caused the change. Play is called
    // from inside the animator's own Step here, which is the re-entrant case the state switch test
    // needs.
    void Switch() {
        Write("Switch");
        animator->Play(switchTo, 0, 0);
    }
    bool OnAnimationEvent(std::string_view name, const AnimationEventArg& arg) override {
        // Built on the first event and shared by all Recorders. That works because the table holds
        // member pointers only, and the receiving object is handed over with each Dispatch.
        static const auto methods = AnimationEventMethods<Recorder>()
                                        .On("Hit", &Recorder::Hit)
                                        .On("Push", &Recorder::Push)
                                        .On("Count", &Recorder::Count)
                                        .On("Say", &Recorder::Say)
                                        .On("Switch", &Recorder::Switch);
        // The result goes back to the caller, so a name missing from the table counts as not taken
        // by this receiver.
        return methods.Dispatch(*this, name, arg);
    }
    void Write(const std::string& what) {
        if (log) log->push_back(what);
    }
    static std::string FormatNumber(float x) {
        char buf[32];
        // %g drops trailing zeros, so 30.0f becomes "30" and the expected logs can be written
        // plainly. With six significant digits the text stays far below 32 characters.
        std::snprintf(buf, sizeof buf, "%g", x);
        return buf;
    }
};

// A skeleton: Root / Arm / Hand, the animator on the root.
struct Skeleton {
    GameObject* root;
    Transform* arm;
    Transform* hand;
    Animator* animator;
};

// Curve paths are relative to the object that carries the animator, so the hand is "Arm/Hand" and
// the root's own name "Pose" never appears in a path. The returned pointers are plain references
// into the scene and go stale once the root is destroyed and removals are processed.
Skeleton MakeSkeleton(std::shared_ptr<const AnimatorController> controller) {
    Skeleton s;
    s.root = GameObject::Create("Pose");
    s.arm = &GameObject::Create("Arm", &s.root->transform())->transform();
    s.hand = &GameObject::Create("Hand", s.arm)->transform();
    s.animator = s.root->AddComponent<Animator>();
    s.animator->SetController(std::move(controller));
    return s;
}

// Swing: one second, the arm turns 0 → 90 degrees and the hand slides x 0 → 2.
std::shared_ptr<AnimationClip> SwingClip(bool loop) {
    // Both curves are straight lines over one second, so an expected value is the time within the
    // pass times 90 for the angle and times 2 for the slide: 0.25 s gives 22.5 degrees and 0.5.
    auto clip = std::make_shared<AnimationClip>("Swing", 1.0f, loop);
    clip->SetCurve("Arm", AnimatedProperty::LocalRotationZ, AnimationCurve::Linear({{0, 0}, {1, 90}}));
    clip->SetCurve("Arm/Hand", AnimatedProperty::LocalPositionX, AnimationCurve::Linear({{0, 0}, {1, 2}}));
    return clip;
}

// Each state takes the name of its clip, which is how Play finds it later, and the states keep the
// order of the list. An empty list gives a controller without clips.
std::shared_ptr<AnimatorController> ControllerWith(std::initializer_list<std::shared_ptr<AnimationClip>> clips) {
    auto c = std::make_shared<AnimatorController>();
    for (auto& clip : clips) c->AddState(clip);
    return c;
}

}  // namespace

TEST(AnimationClip, SamplesCurvesOnBonesAndLeavesTheRestAlone) {
    SceneFixture fx;
    struct Case { const char* name; bool loop; double time; float angle; float handX; };
    // Past the end, the clip's loop flag decides: 3.7 s on a once clip is held at 1 s, giving 90
    // degrees, while 10.5 s on a looping clip leaves 0.5 s of the eleventh pass, giving 45.
    for (auto c : {Case{"start", false, 0, 0, 0}, Case{"middle", false, 0.5, 45, 1}, Case{"end", false, 1, 90, 2},
                   Case{"once holds the end", false, 3.7, 90, 2}, Case{"loop wraps", true, 1.25, 22.5f, 0.5f},
                   Case{"loop many passes", true, 10.5, 45, 1}}) {
        auto clip = SwingClip(c.loop);
        // The controller is empty on purpose: the clip is sampled straight onto the transforms, so
        // no animator state can affect the pose.
        auto s = MakeSkeleton(ControllerWith({}));
        // Values that no curve would produce, so the checks can tell an overwritten x from an
        // untouched y and z.
        s.hand->SetLocalPosition({5, 7, 3});
        clip->SampleAnimation(s.root->transform(), c.time);
        EXPECT_NEAR(s.arm->localRotation(), c.angle, 1e-3) << c.name;
        EXPECT_NEAR(s.hand->localPosition().x, c.handX, 1e-4) << c.name;
        EXPECT_FLOAT_EQ(s.hand->localPosition().y, 7) << c.name << ": y has no curve";
        EXPECT_FLOAT_EQ(s.hand->localPosition().z, 3) << c.name;
        EXPECT_FLOAT_EQ(s.hand->localRotation(), 0) << c.name << ": the hand's angle has no curve";
        Destroy(s.root);
        // No frame runs in this test, so the pending removal is carried out by hand before the
        // next case builds a tree with the same names.
        fx.scene.ProcessRemovals();
    }
}

TEST(AnimationClip, RefusesBadInput) {
    AnimationClip clip("Bad", 1);
    // A refused call returns false and leaves the clip as it was, which the length of 1 and the
    // empty event list confirm afterwards.
    EXPECT_FALSE(clip.SetLength(0));
    EXPECT_FALSE(clip.SetLength(NAN));
    EXPECT_FLOAT_EQ(clip.length(), 1);
    EXPECT_FALSE(clip.SetCurve("Arm", AnimatedProperty::LocalRotationZ, AnimationCurve()));
    // An event has to lie between 0 and the clip's length. The end itself is allowed: another test
    // places an event at 1.0 in a clip of one second.
    EXPECT_FALSE(clip.AddEvent({1.5f, "Late", {}})) << "after the end";
    EXPECT_FALSE(clip.AddEvent({-0.1f, "Early", {}}));
    EXPECT_FALSE(clip.AddEvent({0.5f, "", {}})) << "no operation name";
    EXPECT_TRUE(clip.events().empty());
    // A missing bone is skipped, not an error.
    SceneFixture fx;
    auto* go = GameObject::Create("Lonely");
    AnimationClip c2("C2", 1);
    c2.SetCurve("No/Such/Bone", AnimatedProperty::LocalRotationZ, AnimationCurve::Constant(30));
    c2.SampleAnimation(go->transform(), 0.5);
    // This would read 30 if a curve whose path leads nowhere were applied to the root instead.
    EXPECT_FLOAT_EQ(go->transform().localRotation(), 0);
}

// Checks that events depend on the stretch of clip time covered and not on how it is cut into
// frames. A looping clip that reaches 1.0 fires the end event and then the start event of the next
// pass, so a step of 3.1 s gives three passes of four events plus one more "Hit", thirteen in all.
TEST(Animator, EventsFireOncePerPassWhateverTheFrameLengths) {
    SceneFixture fx;
    struct Case {
        const char* name;
        bool loop;
        std::vector<float> steps;
        std::vector<std::string> expected;
    };
    // The first case takes eleven tenths, so reaching the end does not hang on how ten float
    // additions of 0.1 round. The boundary case uses 0.25 and 0.5, which are exact in binary, so
    // its frames end precisely on the event times.
    const std::vector<Case> cases = {
        {"small steps through one pass", false, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
         {"Hit", "Push 30", "Count 3", "Say end"}},
        {"one jump over the whole once clip", false, {5.0f}, {"Hit", "Push 30", "Count 3", "Say end"}},
        {"once clip never fires again", false, {0.6f, 0.6f, 5.0f, 5.0f}, {"Hit", "Push 30", "Count 3", "Say end"}},
        {"loop wrap fires the start event again", true, {0.6f, 0.6f},
         {"Hit", "Push 30", "Count 3", "Say end", "Hit"}},
        {"a jump over three loops fires every pass", true, {3.1f},
         {"Hit", "Push 30", "Count 3", "Say end", "Hit", "Push 30", "Count 3", "Say end", "Hit", "Push 30",
          "Count 3", "Say end", "Hit"}},
        {"an event exactly at a frame boundary fires once", true, {0.25f, 0.25f, 0.5f},
         {"Hit", "Push 30", "Count 3", "Say end", "Hit"}},
        {"zero-length frames fire nothing", false, {0.0f, 0.0f}, {}},
    };
    for (const Case& c : cases) {
        auto clip = std::make_shared<AnimationClip>("Jump", 1.0f, c.loop);
        // An event at time 0 fires with the first step that has a length, not from Play; the case
        // with zero-length frames would show a "Hit" otherwise.
        clip->AddEvent({0.0f, "Hit", {}});
        clip->AddEvent({0.5f, "Count", 3});
        // Added after the later "Count", yet expected before it: events fire in order of time, not
        // in the order they were added.
        clip->AddEvent({0.25f, "Push", 30.0f});
        clip->AddEvent({1.0f, "Say", "end"});
        auto s = MakeSkeleton(ControllerWith({clip}));
        // Made anew for each case. The recorder that points at it is removed before the loop body
        // ends.
        std::vector<std::string> log;
        auto* rec = s.root->AddComponent<Recorder>();
        rec->log = &log;
        ASSERT_TRUE(s.animator->Play("Jump", 0, 0));
        for (float dt : c.steps) s.animator->Step(dt);
        EXPECT_EQ(log, c.expected) << c.name;
        Destroy(s.root);
        fx.scene.ProcessRemovals();
    }
}

// One step of 1 s covers the whole clip and is done twice, so each receiver on the root gets two
// passes. "Hit" suits Recorder, "Nobody" has no method, and "Push" carries text where a number is
// needed.
TEST(Animator, EventsReachOnlyTheAnimatorsOwnObject) {
    SceneFixture fx;
    auto clip = std::make_shared<AnimationClip>("Kick", 1.0f);
    clip->AddEvent({0.5f, "Hit", {}});
    clip->AddEvent({0.6f, "Nobody", {}});
    clip->AddEvent({0.7f, "Push", "not a number"});
    auto s = MakeSkeleton(ControllerWith({clip}));
    std::vector<std::string> own, child, second;
    s.root->AddComponent<Recorder>()->log = &own;
    s.root->AddComponent<Recorder>()->log = &second;
    // A third recorder one level down, which would fill its log if events were passed on to
    // children.
    s.arm->gameObject().AddComponent<Recorder>()->log = &child;
    Log::SetCapture(true);
    s.animator->Play("Kick", 0, 0);
    s.animator->Step(1);
    s.animator->Play("Kick", 0, 0);
    s.animator->Step(1);
    EXPECT_EQ(own, (std::vector<std::string>{"Hit", "Hit"}));
    EXPECT_EQ(second, own) << "every receiver on the object takes the event";
    EXPECT_TRUE(child.empty()) << "a child's components are not the animator's object";
    // The two faults are counted differently: the missing receiver is reported once for the
    // animator although it occurs in both passes, while the wrong argument gives 2 receivers times
    // 2 passes, so 4 lines.
    int noReceiver = 0, mismatch = 0;
    for (const std::string& line : Log::Captured()) {
        if (line.find("\"Nobody\"") != std::string::npos && line.find("no receiver") != std::string::npos)
            ++noReceiver;
        if (line.find("\"Push\" ignored") != std::string::npos) ++mismatch;
    }
    Log::SetCapture(false);
    EXPECT_EQ(noReceiver, 1) << "reported once per animator, not every pass";
    EXPECT_EQ(mismatch, 4) << "text for a number is refused by each receiver, each pass";
}

TEST(Animator, AnEventThatSwitchesStateEndsThePassOfTheOldState) {
    SceneFixture fx;
    auto a = std::make_shared<AnimationClip>("A", 1.0f);
    a->AddEvent({0.2f, "Switch", {}});
    a->AddEvent({0.4f, "Hit", {}});
    auto b = std::make_shared<AnimationClip>("B", 1.0f);
    b->AddEvent({0.0f, "Say", "b started"});
    auto s = MakeSkeleton(ControllerWith({a, b}));
    std::vector<std::string> log;
    auto* rec = s.root->AddComponent<Recorder>();
    rec->log = &log;
    rec->animator = s.animator;
    rec->switchTo = "B";
    s.animator->Play("A", 0, 0);
    // The step reaches 0.2 s, where the event plays "B" at its start. The remaining 0.3 s are not
    // spent in B, so B's own event at time 0 is still missing from the log after this call.
    s.animator->Step(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"Switch"})) << "A's later event must not fire after the switch";
    EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo().name, "B");
    // The first step with B as the state at its beginning, and so the one that fires B's start
    // event.
    s.animator->Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"Switch", "Say b started"}));
}

// Walks one animator through a chain of plays, so each block depends on the state and the arm
// angle the block before it left behind.
TEST(Animator, PlaySwitchesStatesAndKeepsTheCurrentOneRunning) {
    SceneFixture fx;
    auto swing = SwingClip(true);
    auto hold = std::make_shared<AnimationClip>("Hold", 2.0f);
    hold->SetCurve("Arm", AnimatedProperty::LocalRotationZ, AnimationCurve::Constant(-30));
    auto s = MakeSkeleton(ControllerWith({swing, hold}));

    EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo().name, "Empty") << "an animator starts clip-less";
    s.animator->Step(0.5f);
    EXPECT_FLOAT_EQ(s.arm->localRotation(), 0) << "the empty state moves no bone";

    // Without a start time, Play starts a state that is not current from its beginning and leaves
    // the current one alone. The second call below therefore goes on from 0.5 to 0.75 s, and 0.75
    // times 90 is 67.5 degrees.
    ASSERT_TRUE(s.animator->Play("Swing"));
    s.animator->Step(0.5f);
    EXPECT_NEAR(s.arm->localRotation(), 45, 1e-3);
    ASSERT_TRUE(s.animator->Play("Swing")) << "already current: keeps running";
    s.animator->Step(0.25f);
    EXPECT_NEAR(s.arm->localRotation(), 67.5, 1e-3);
    EXPECT_NEAR(s.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.75, 1e-5);
    s.animator->Step(1.0f);
    EXPECT_NEAR(s.animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.75, 1e-5) << "grows past 1";
    EXPECT_TRUE(s.animator->GetCurrentAnimatorStateInfo().loop);

    // The time given to Play is a fraction of the clip's length, and it shows in the state info at
    // once, without a step.
    ASSERT_TRUE(s.animator->Play("Swing", 0, 0.5f)) << "an explicit time restarts";
    EXPECT_NEAR(s.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5, 1e-6);

    ASSERT_TRUE(s.animator->Play("Hold", 0, 0));
    // Three seconds in a clip of two give a normalized time of 1.5. The constant angle of -30
    // reads back as 330, because rotations are reported within one positive turn.
    s.animator->Step(3.0f);
    EXPECT_NEAR(s.arm->localRotation(), 330, 1e-3);
    auto info = s.animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Hold"));
    EXPECT_NEAR(info.normalizedTime, 1.5, 1e-5) << "a finished once clip goes on counting";
    EXPECT_FLOAT_EQ(info.length, 2);

    // Set by hand so that the next check can tell "left alone" from "reset to 0" or "kept at the
    // angle of Hold".
    s.arm->SetLocalRotation(12);
    ASSERT_TRUE(s.animator->Play("Empty", 0, 0));
    s.animator->Step(1.0f);
    EXPECT_FLOAT_EQ(s.arm->localRotation(), 12) << "the empty state leaves the bones where they are";

    Log::SetCapture(true);
    EXPECT_FALSE(s.animator->Play("Cartwheel"));
    // Layer 0 is the only one here, so a known state name on layer 1 is refused just like an
    // unknown name.
    EXPECT_FALSE(s.animator->Play("Hold", 1, 0));
    EXPECT_FALSE(s.animator->Play("Hold", 0, NAN));
    Log::SetCapture(false);
    EXPECT_EQ(s.animator->GetCurrentAnimatorStateInfo().name, "Empty") << "refused plays change nothing";
    EXPECT_TRUE(s.animator->HasState(0, "Hold"));
    EXPECT_FALSE(s.animator->HasState(0, "Cartwheel"));
    EXPECT_FALSE(s.animator->HasState(1, "Hold"));

    auto clips = s.animator->animationClips();
    // The built-in "Empty" state has no clip and is not in this list; the others come in the order
    // they were added.
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name(), "Swing");
    EXPECT_EQ(clips[1]->name(), "Hold");
}

TEST(Animator, SpeedScalesTimeAndRefusesNegativeValues) {
    SceneFixture fx;
    auto s = MakeSkeleton(ControllerWith({SwingClip(false)}));
    s.animator->Play("Swing", 0, 0);
    // Speed multiplies the step: 0.25 s at speed 2 advances the clip by 0.5 s, which puts the arm
    // at 45 degrees.
    EXPECT_TRUE(s.animator->SetSpeed(2));
    s.animator->Step(0.25f);
    EXPECT_NEAR(s.arm->localRotation(), 45, 1e-3);
    EXPECT_FALSE(s.animator->SetSpeed(-1));
    EXPECT_FALSE(s.animator->SetSpeed(INFINITY));
    EXPECT_FLOAT_EQ(s.animator->speed(), 2);
    // Zero is accepted, unlike negative or infinite values, and freezes the pose: a whole second
    // adds nothing to the 45 degrees.
    s.animator->SetSpeed(0);
    s.animator->Step(1);
    EXPECT_NEAR(s.arm->localRotation(), 45, 1e-3);
}

TEST(Animator, RealTimeAnimatorMovesWhileTheGameIsPaused) {
    struct Case { const char* name; AnimatorUpdateMode mode; float timeScale; float expectedAngle; };
    // 30 frames of 1/60 s = half a second of real time.
    for (auto c : {Case{"game time, paused", AnimatorUpdateMode::Normal, 0, 0},
                   Case{"real time, paused", AnimatorUpdateMode::UnscaledTime, 0, 45},
                   Case{"game time, half speed", AnimatorUpdateMode::Normal, 0.5f, 22.5f},
                   Case{"real time, half speed", AnimatorUpdateMode::UnscaledTime, 0.5f, 45}}) {
        // Created inside the loop, so each case starts with a reset clock and loses the previous
        // case's time scale and skeleton.
        SceneFixture fx;
        auto s = MakeSkeleton(ControllerWith({SwingClip(false)}));
        s.animator->updateMode = c.mode;
        s.animator->Play("Swing", 0, 0);
        // The scale affects the Normal mode only. At 0.5, half a second of frames is 0.25 s of
        // game time and 22.5 degrees, while UnscaledTime still gets the full half second and 45
        // degrees.
        Time::SetTimeScale(c.timeScale);
        for (int i = 0; i < 30; ++i) FrameLoop::RunFrame(1.0 / 60);
        EXPECT_NEAR(s.arm->localRotation(), c.expectedAngle, 0.05) << c.name;
    }
}

TEST(Animator, DisabledOrInactiveAnimatorHoldsStill) {
    SceneFixture fx;
    auto s = MakeSkeleton(ControllerWith({SwingClip(false)}));
    s.animator->Play("Swing", 0, 0);
    FrameLoop::RunFrame(0.25);
    // The angle reached is read back and not assumed, since the test only cares that it stays the
    // same from here on.
    float angle = s.arm->localRotation();
    EXPECT_GT(angle, 0);
    s.animator->SetEnabled(false);
    FrameLoop::RunFrame(0.25);
    EXPECT_FLOAT_EQ(s.arm->localRotation(), angle);
    // The component is enabled again first, so in the next frame nothing but the inactive object
    // can hold the arm still.
    s.animator->SetEnabled(true);
    s.root->SetActive(false);
    FrameLoop::RunFrame(0.25);
    EXPECT_FLOAT_EQ(s.arm->localRotation(), angle);
}

TEST(Animator, CopiesAnimateIndependently) {
    SceneFixture fx;
    auto clip = SwingClip(true);
    clip->AddEvent({0.5f, "Hit", {}});
    auto hold = std::make_shared<AnimationClip>("Hold", 1.0f);
    hold->SetCurve("Arm", AnimatedProperty::LocalRotationZ, AnimationCurve::Constant(-30));
    auto s = MakeSkeleton(ControllerWith({clip, hold}));
    std::vector<std::string> originalLog, copyLog;
    s.root->AddComponent<Recorder>()->log = &originalLog;
    s.animator->Play("Swing", 0, 0);
    // Moves the original to 0.25 s before it is copied, so a copy that started afresh would show 0
    // and fail the check on its state.
    s.animator->Step(0.25f);

    GameObject* copy = Instantiate(*s.root, Vector3{-100000, -100000, 0}, 0);
    auto* copyAnimator = copy->GetComponent<Animator>();
    ASSERT_NE(copyAnimator, nullptr);
    ASSERT_NE(copyAnimator, s.animator);
    // Set before the copy takes its first step, so each recorder writes to its own vector and a
    // stray event can be traced to the object it reached.
    copy->GetComponent<Recorder>()->log = &copyLog;
    Transform* copyArm = copy->transform().Find("Arm");
    ASSERT_NE(copyArm, nullptr);
    EXPECT_NEAR(copyAnimator->GetCurrentAnimatorStateInfo().normalizedTime, 0.25, 1e-6) << "state is copied";

    copyAnimator->updateMode = AnimatorUpdateMode::UnscaledTime;
    copyAnimator->Play("Hold", 0, 0);
    copyAnimator->Step(0.5f);
    // Takes the original from 0.25 to 0.75 s, past its event at 0.5 and on to 67.5 degrees. The
    // copy is in "Hold", which has no events, so its log must stay empty even though the original
    // fires "Hit".
    s.animator->Step(0.5f);
    EXPECT_NEAR(copyArm->localRotation(), 330, 1e-3) << "the copy poses its own bones";
    EXPECT_NEAR(s.arm->localRotation(), 67.5, 1e-3) << "the original keeps its own state and bones";
    EXPECT_EQ(s.animator->updateMode, AnimatorUpdateMode::Normal);
    EXPECT_EQ(originalLog, (std::vector<std::string>{"Hit"}));
    EXPECT_TRUE(copyLog.empty()) << "the copy's events reach the copy's components only";
}

namespace {
// A shot: half a second, the arm kicks 0 → 60 degrees, "Hit" at 0.1 s. Rest: a looping second at 0 degrees with
// "Push 1" at 0.1 s.
std::shared_ptr<AnimatorController> ShotAndRest(float fadeSeconds) {
    auto shot = std::make_shared<AnimationClip>("Use", 0.5f, false);
    // The arm turns 120 degrees a second, so 0.2 s is 24 degrees, 0.25 s is 30 and 0.4 s is 48.
    // The tests below rely on these figures.
    shot->SetCurve("Arm", AnimatedProperty::LocalRotationZ, AnimationCurve::Linear({{0, 0}, {0.5f, 60}}));
    shot->AddEvent({0.1f, "Hit", {}});
    auto rest = std::make_shared<AnimationClip>("Rest", 1.0f, true);
    rest->SetCurve("Arm", AnimatedProperty::LocalRotationZ, AnimationCurve::Constant(0));
    rest->AddEvent({0.1f, "Push", 1.0f});
    auto c = ControllerWith({shot, rest});
    // An animator given this controller starts in "Rest" and not in the empty state.
    c->SetDefaultState("Rest");
    // The exit time is a fraction of the clip, so 1 means 0.5 s here. EXPECT is used because
    // ASSERT returns without a value and cannot stand in a function that has a result.
    EXPECT_TRUE(c->AddTransition("Use", "Rest", 1, fadeSeconds));
    return c;
}
}  // namespace

TEST(Animator, AStateHandsOverAtItsExitTimeAndTheFrameGoesOnInTheNextOne) {
    SceneFixture fx;
    auto controller = ShotAndRest(0);
    EXPECT_FALSE(controller->AddTransition("Use", "Reload")) << "unknown destination";
    EXPECT_FALSE(controller->AddTransition("Draw", "Rest")) << "unknown source";
    EXPECT_FALSE(controller->AddTransition("Use", "Rest", -0.1f));
    EXPECT_FALSE(controller->AddTransition("Use", "Rest", NAN));
    EXPECT_FALSE(controller->AddTransition("Use", "Rest", 1, -1));
    // The one transition left is the one ShotAndRest added; the five refused calls above must not
    // have left a trace.
    ASSERT_EQ(controller->states()[static_cast<size_t>(controller->FindState("Use"))].transitions.size(), 1u)
        << "refused transitions are not added";

    std::vector<std::string> log;
    auto s = MakeSkeleton(controller);
    auto* recorder = s.root->AddComponent<Recorder>();
    recorder->log = &log;

    ASSERT_TRUE(s.animator->Play("Use", 0, 0));
    s.animator->Step(0.4f);
    EXPECT_NEAR(s.arm->localRotation(), 48, 1e-3);
    EXPECT_TRUE(s.animator->GetCurrentAnimatorStateInfo().IsName("Use"));
    s.animator->Step(0.3f);  // 0.1 s to the end of the shot, 0.2 s of rest
    auto info = s.animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Rest"));
    EXPECT_NEAR(info.normalizedTime, 0.2, 1e-5) << "the time past the exit carries on in the next state";
    EXPECT_NEAR(s.arm->localRotation(), 0, 1e-3);
    EXPECT_EQ(log, (std::vector<std::string>{"Hit", "Push 1"}));

    // Back at rest, the default Play starts the shot again: the next shot kicks as the first did.
    log.clear();
    // "Use" is no longer current, so Play without a time begins it at 0, and 0.25 s gives 30
    // degrees.
    ASSERT_TRUE(s.animator->Play("Use"));
    s.animator->Step(0.25f);
    EXPECT_NEAR(s.arm->localRotation(), 30, 1e-3);
    EXPECT_EQ(log, (std::vector<std::string>{"Hit"}));

    // One long frame: the shot's event once, then every pass of the rest that the frame covers.
    log.clear();
    s.animator->Play("Use", 0, 0);
    // The shot takes 0.5 s and leaves 4.5 s for the looping rest. Its event falls at 0.1, 1.1,
    // 2.1, 3.1 and 4.1 s, hence five "Push 1" after the single "Hit".
    s.animator->Step(5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"Hit", "Push 1", "Push 1", "Push 1", "Push 1", "Push 1"}));
    EXPECT_NEAR(s.animator->GetCurrentAnimatorStateInfo().normalizedTime, 4.5, 1e-4);

    // States that hand over to each other at once do not hang the frame.
    auto a = std::make_shared<AnimationClip>("A", 1.0f);
    auto b = std::make_shared<AnimationClip>("B", 1.0f);
    auto spin = ControllerWith({a, b});
    // With an exit time of 0 on both sides, each state may be left the moment it is entered, so
    // following transitions until none applies would never end.
    ASSERT_TRUE(spin->AddTransition("A", "B", 0));
    ASSERT_TRUE(spin->AddTransition("B", "A", 0));
    auto t = MakeSkeleton(spin);
    t.animator->Play("A", 0, 0);
    t.animator->Step(0.5f);
    auto spun = t.animator->GetCurrentAnimatorStateInfo();
    // Which of the two states the step ends in is left open. What must hold is that its 0.5 s are
    // still spent, and spent once.
    EXPECT_TRUE(spun.IsName("A") || spun.IsName("B"));
    EXPECT_NEAR(spun.normalizedTime, 0.5, 1e-5);
}

TEST(Animator, CrossFadeBlendsFromThePresentPoseAlongTheShorterArc) {
    SceneFixture fx;
    auto raise = std::make_shared<AnimationClip>("Raise", 1.0f, true);
    raise->SetCurve("Arm", AnimatedProperty::LocalRotationZ, AnimationCurve::Constant(20));
    raise->SetCurve("Arm/Hand", AnimatedProperty::LocalPositionX, AnimationCurve::Constant(2));
    auto s = MakeSkeleton(ControllerWith({raise}));
    // From 350 to 20 the short way is 30 degrees up through 0; the long way would be 330 degrees
    // back. A quarter of the short way is 7.5 degrees, giving 357.5, and half of it gives 5.
    s.arm->SetLocalRotation(-10);  // 350
    s.hand->SetLocalRotation(33);  // no clip moves it

    Log::SetCapture(true);
    // A negative or NaN duration and an unknown state are refused before a fade begins, so the
    // bones keep the pose set above.
    EXPECT_FALSE(s.animator->CrossFade("Raise", -1));
    EXPECT_FALSE(s.animator->CrossFade("Raise", NAN));
    EXPECT_FALSE(s.animator->CrossFade("Lower", 0.2f));
    Log::SetCapture(false);
    EXPECT_FALSE(s.animator->IsInTransition());

    ASSERT_TRUE(s.animator->CrossFade("Raise", 0.4f));
    s.animator->Step(0.1f);
    EXPECT_TRUE(s.animator->IsInTransition());
    EXPECT_NEAR(s.arm->localRotation(), 357.5, 1e-3) << "a quarter of the way, through 0 rather than back round";
    EXPECT_NEAR(s.hand->localPosition().x, 0.5, 1e-5);
    s.animator->Step(0.1f);
    EXPECT_NEAR(s.arm->localRotation(), 5, 1e-3);
    // Brings the total to 0.5 s, beyond the fade of 0.4 s, so the clip's pose counts in full and
    // is not overshot.
    s.animator->Step(0.3f);
    EXPECT_FALSE(s.animator->IsInTransition());
    EXPECT_NEAR(s.arm->localRotation(), 20, 1e-3);
    EXPECT_NEAR(s.hand->localPosition().x, 2, 1e-5);
    EXPECT_NEAR(s.hand->localRotation(), 33, 1e-4) << "a bone the clip does not move stays where it was";

    // A plain Play in the middle of a fade snaps to the clip.
    s.arm->SetLocalRotation(100);
    // "Raise" is already current, and the explicit start time makes it begin again with a fade.
    // The fade starts from the pose the bones have now, 100 degrees and not the clip's 20, so half
    // a second of one gives 60.
    ASSERT_TRUE(s.animator->CrossFade("Raise", 1, 0, 0));
    s.animator->Step(0.5f);
    EXPECT_NEAR(s.arm->localRotation(), 60, 1e-3);
    ASSERT_TRUE(s.animator->Play("Raise", 0, 0));
    // Had the fade gone on, it would be at 0.6 s and the arm at 52 degrees. The clip's own 20
    // shows that Play ended it.
    s.animator->Step(0.1f);
    EXPECT_FALSE(s.animator->IsInTransition());
    EXPECT_NEAR(s.arm->localRotation(), 20, 1e-3);

    // A hand-over with a duration blends the shot's end into the rest pose.
    auto t = MakeSkeleton(ShotAndRest(0.2f));
    t.animator->Play("Use", 0, 0);
    // Ends exactly at the exit time, when the fade has had no time yet, so the arm still shows the
    // shot's last angle. Another 0.1 s of the 0.2 s fade brings it halfway to the rest pose, 30
    // degrees.
    t.animator->Step(0.5f);
    EXPECT_NEAR(t.arm->localRotation(), 60, 1e-3);
    t.animator->Step(0.1f);
    EXPECT_TRUE(t.animator->GetCurrentAnimatorStateInfo().IsName("Rest"));
    EXPECT_NEAR(t.arm->localRotation(), 30, 1e-3);
    t.animator->Step(0.1f);
    EXPECT_NEAR(t.arm->localRotation(), 0, 1e-3);
}

namespace {
// Builds a transition without its two states, which are named in the AddTransition call. By
// default it has no exit time, so it needs at least one condition to be accepted.
AnimatorTransition When(std::vector<AnimatorCondition> conditions, bool hasExitTime = false, float exitTime = 1) {
    AnimatorTransition t;
    t.hasExitTime = hasExitTime;
    t.exitTime = exitTime;
    t.conditions = std::move(conditions);
    return t;
}
using Mode = AnimatorConditionMode;
}  // namespace

// First checks what the controller refuses, then drives one animator through the accepted
// transitions. The steps build on each other: the state, the parameter values and the time within
// a pass carry over from block to block.
TEST(Animator, ParametersDriveTransitionsAndTriggersFireOnce) {
    SceneFixture fx;
    auto c = ShotAndRest(0);  // Use → Rest at its end
    auto run = std::make_shared<AnimationClip>("Run", 1.0f, true);
    run->SetCurve("Arm", AnimatedProperty::LocalRotationZ, AnimationCurve::Constant(-45));
    auto crouch = std::make_shared<AnimationClip>("Crouch", 1.0f, true);
    crouch->SetCurve("Arm", AnimatedProperty::LocalRotationZ, AnimationCurve::Constant(10));
    ASSERT_TRUE(c->AddState(run));
    ASSERT_TRUE(c->AddState(crouch));
    ASSERT_TRUE(c->AddParameter("Fire", AnimatorParameterType::Trigger));
    ASSERT_TRUE(c->AddParameter("Speed", AnimatorParameterType::Float));
    ASSERT_TRUE(c->AddParameter("Crouching", AnimatorParameterType::Bool));
    ASSERT_TRUE(c->AddParameter("Ammo", AnimatorParameterType::Int, 2));
    EXPECT_FALSE(c->AddParameter("Speed", AnimatorParameterType::Int)) << "a name already taken";
    // The transitions below use this name as the source that matches whatever state is current, so
    // no state can be added under it.
    EXPECT_FALSE(c->AddState("Any State", nullptr));

    // What the controller refuses.
    EXPECT_FALSE(c->AddTransition("Rest", "Use", When({{"Fuel", Mode::If, 0}}))) << "unknown parameter";
    EXPECT_FALSE(c->AddTransition("Rest", "Use", When({{"Speed", Mode::If, 0}}))) << "a float is not a flag";
    EXPECT_FALSE(c->AddTransition("Rest", "Use", When({{"Fire", Mode::Greater, 0}}))) << "a trigger is no number";
    EXPECT_FALSE(c->AddTransition("Rest", "Use", When({{"Speed", Mode::Equals, 1}}))) << "floats are not compared";
    EXPECT_FALSE(c->AddTransition("Rest", "Use", When({}))) << "no exit time and no condition";
    EXPECT_FALSE(c->AddTransition("Any State", "Use", When({{"Fire", Mode::If, 0}}, true))) << "any state: no exit";

    // A shot needs the trigger and a round; running takes over from anything while fast; crouching from rest
    // while the flag is set, back when it is cleared, but only at the end of a crouch's pass.
    ASSERT_TRUE(c->AddTransition("Rest", "Use", When({{"Fire", Mode::If, 0}, {"Ammo", Mode::Greater, 0}})));
    ASSERT_TRUE(c->AddTransition("Any State", "Run", When({{"Speed", Mode::Greater, 0.5f}})));
    // Greater and Less are strict, so at exactly 0.5 neither this transition nor the one into
    // "Run" applies and the current state stays.
    ASSERT_TRUE(c->AddTransition("Run", "Rest", When({{"Speed", Mode::Less, 0.5f}})));
    ASSERT_TRUE(c->AddTransition("Rest", "Crouch", When({{"Crouching", Mode::If, 0}})));
    ASSERT_TRUE(c->AddTransition("Crouch", "Rest", When({{"Crouching", Mode::IfNot, 0}}, true, 1)));

    auto s = MakeSkeleton(c);
    auto state = [&] { return s.animator->GetCurrentAnimatorStateInfo().name; };
    EXPECT_EQ(s.animator->GetInteger("Ammo"), 2) << "parameters start at their defaults";
    s.animator->Step(0.1f);
    EXPECT_EQ(state(), "Rest");

    ASSERT_TRUE(s.animator->SetTrigger("Fire"));
    EXPECT_TRUE(s.animator->GetBool("Fire"));
    // The transition is taken at the start of the step, before any time is spent at rest: the full
    // 0.2 s at 120 degrees a second gives 24 degrees.
    s.animator->Step(0.2f);
    EXPECT_EQ(state(), "Use");
    EXPECT_NEAR(s.arm->localRotation(), 24, 1e-3) << "the whole step is spent in the shot";
    EXPECT_FALSE(s.animator->GetBool("Fire")) << "taking the transition used the trigger up";
    // The shot needs 0.3 s more and the other 0.2 s go to the rest. A trigger that was still set
    // would start a new shot there, as "Ammo" is still 2.
    s.animator->Step(0.5f);
    EXPECT_EQ(state(), "Rest") << "the shot ends and does not start again by itself";
    s.animator->Step(1.0f);
    EXPECT_EQ(state(), "Rest");

    ASSERT_TRUE(s.animator->SetInteger("Ammo", 0));
    ASSERT_TRUE(s.animator->SetTrigger("Fire"));
    s.animator->Step(0.1f);
    EXPECT_EQ(state(), "Rest") << "no round, no shot";
    EXPECT_TRUE(s.animator->GetBool("Fire")) << "the trigger waits until a transition takes it";
    ASSERT_TRUE(s.animator->ResetTrigger("Fire"));

    ASSERT_TRUE(s.animator->SetFloat("Speed", 2));
    // The first step enters "Run" and spends its 0.25 s there; the condition still holds in the
    // second. Taking the transition again would restart the state and leave 0.25 where 0.5 is
    // expected.
    s.animator->Step(0.25f);
    s.animator->Step(0.25f);
    EXPECT_EQ(state(), "Run");
    EXPECT_NEAR(s.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5, 1e-5)
        << "a transition from any state never restarts the state it leads to";
    EXPECT_NEAR(s.arm->localRotation(), 315, 1e-3);
    ASSERT_TRUE(s.animator->SetFloat("Speed", 0));
    s.animator->Step(0.1f);
    EXPECT_EQ(state(), "Rest");

    ASSERT_TRUE(s.animator->SetBool("Crouching", true));
    s.animator->Step(0.1f);
    EXPECT_EQ(state(), "Crouch");
    ASSERT_TRUE(s.animator->SetBool("Crouching", false));
    // The crouch is now at 0.6 s of its pass. Its condition is already met, but the exit time of 1
    // has not been reached.
    s.animator->Step(0.5f);
    EXPECT_EQ(state(), "Crouch") << "standing up waits for the end of the crouch's pass";
    // Goes on to 1.2 s: the crouch is left at 1.0 and the remaining 0.2 s run in "Rest". With the
    // flag cleared, nothing leads back into the crouch.
    s.animator->Step(0.6f);
    EXPECT_EQ(state(), "Rest");
    EXPECT_NEAR(s.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.2, 1e-4);

    // Wrong names and types are refused and change nothing; a copy keeps its own values.
    Log::SetCapture(true);
    EXPECT_FALSE(s.animator->SetBool("Speed", true));
    EXPECT_FALSE(s.animator->SetFloat("Crouching", 1));
    EXPECT_FALSE(s.animator->SetTrigger("Jump"));
    EXPECT_FALSE(s.animator->SetFloat("Speed", NAN));
    // Reading a parameter that does not exist gives false and does not create it.
    EXPECT_FALSE(s.animator->GetBool("Nothing"));
    Log::SetCapture(false);
    // Still the 0 set before the crouch: the call with the wrong type and the one with NaN left
    // the value alone.
    EXPECT_EQ(s.animator->GetFloat("Speed"), 0);
    GameObject* copy = Instantiate(*s.root, Vector3{50, 0, 0}, 0);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    copied->SetFloat("Speed", 3);
    EXPECT_EQ(s.animator->GetFloat("Speed"), 0);
    EXPECT_EQ(copied->GetFloat("Speed"), 3);
}
