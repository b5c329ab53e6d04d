/*
 * Drives the input layer by pushing raw events into InputFeed, taking a snapshot with BeginFrame,
 * and reading the result back through RawInput. Nothing pushed is visible before that snapshot, so
 * the tests repeat the cycle of push, BeginFrame, check. The feed and the platform flag are static
 * state shared by the tests, which is why the fixture resets both around each one. Most scenarios
 * are tables with one row per frame, so a row depends on the rows above it. The last tests cover
 * the frame loop hook that takes the snapshot, and the key names.
 */
#include "platform/input/input_feed.h"
#include "platform/input/raw_input.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A fresh input state on a desktop or a phone for each test.
class InputTest : public ::testing::Test {
protected:
    // Resets on both sides of a test: here so that leftovers from elsewhere cannot leak in, and in
    // TearDown so that a test ending in phone mode with fingers down leaves nothing behind.
    void SetUp() override {
        InputFeed::Reset();
        Application::SetMobilePlatform(false);
    }
    void TearDown() override {
        InputFeed::Reset();
        Application::SetMobilePlatform(false);
    }
    // Keeps the order in which RawInput lists the touches, so comparing the result checks the
    // order as well as the numbers.
    static std::vector<int> Ids() {
        std::vector<int> ids;
        for (const Touch& t : RawInput::touches()) ids.push_back(t.fingerId);
        return ids;
    }
    // Turns a phase into text so that a failed EXPECT_STREQ prints "Moved" instead of raw bytes.
    // The switch has no default; a value outside the five phases falls through to "?".
    static const char* PhaseName(TouchPhase p) {
        switch (p) {
            case TouchPhase::Began: return "Began";
            case TouchPhase::Moved: return "Moved";
            case TouchPhase::Stationary: return "Stationary";
            case TouchPhase::Ended: return "Ended";
            case TouchPhase::Canceled: return "Canceled";
        }
        return "?";
    }
};

// Puts a space after every number, the last one included, so {3, 0} becomes "3 0 ". Expected
// strings written by hand must end with that space too.
std::string Join(const std::vector<int>& v) {
    std::string s;
    for (int i : v) s += std::to_string(i) + " ";
    return s;
}

}  // namespace

TEST_F(InputTest, DeviceFingersGetSmallNumbersInOrderOfTouchDownAndReuseLiftedOnes) {
    // Each step: fingers put down / lifted (by SDL-like 64-bit ids) before a frame, and the numbers the frame lists.
    struct Step { std::vector<uint64_t> down, up; std::vector<int> ids; };
    // The ids are spread over the 64-bit range, up to all bits set, so an id cut to 32 bits or
    // compared with -1 as a marker would show up here.
    const uint64_t a = 0x7fff00001234ull, b = 0xdeadbeefcafeull, c = 42, d = 0xffffffffffffffffull;
    std::vector<Step> steps = {
        {{a}, {}, {0}},
        {{b}, {}, {0, 1}},
        {{c}, {}, {0, 1, 2}},
        {{}, {b}, {0, 1, 2}},   // b shows its end in this frame, so 1 is still taken
        {{d}, {}, {0, 2, 1}},   // b is gone: d gets 1, and is listed after the older fingers
        {{}, {a}, {0, 2, 1}},
        {{a}, {}, {2, 1, 0}},   // a touches again as a new finger: the lowest free number
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        // Downs are pushed before ups, and one BeginFrame covers both. In the step that adds d, b
        // ended in the frame before, so its number 1 must be free again by the time d is numbered.
        for (uint64_t f : steps[i].down) InputFeed::FingerDown(f, {10.0f * static_cast<float>(i), 5});
        for (uint64_t f : steps[i].up) InputFeed::FingerUp(f, {0, 0});
        InputFeed::BeginFrame();
        // Comparing the joined text makes a failure print both lists in full next to the step.
        EXPECT_EQ(Join(Ids()), Join(steps[i].ids)) << "step " << i;
    }
}

// Works on the number allocator alone. After 0, 1 and 2 are taken and 1 is given back, the next
// Acquire fills the gap with 1 instead of going on to 3.
TEST_F(InputTest, FingerIdMapGivesTheLowestFreeNumber) {
    FingerIdMap map;
    EXPECT_EQ(map.Acquire(), 0);
    EXPECT_EQ(map.Acquire(), 1);
    EXPECT_EQ(map.Acquire(), 2);
    map.Release(1);
    EXPECT_FALSE(map.InUse(1));
    EXPECT_EQ(map.Acquire(), 1);
    EXPECT_FALSE(map.AcquireSpecific(2)) << "a number in use is refused";
    EXPECT_FALSE(map.AcquireSpecific(-1));
    EXPECT_TRUE(map.AcquireSpecific(7));
    // 7 was taken by name, but Acquire still looks from the bottom: 0, 1 and 2 are held, so it
    // gives 3. The held set is then 0, 1, 2, 3 and 7, which is the count of five below.
    EXPECT_EQ(map.Acquire(), 3);
    EXPECT_EQ(map.inUseCount(), 5);
    map.Release(99);  // never held: nothing happens
    EXPECT_EQ(map.inUseCount(), 5);
}

// Each row is one event followed by one snapshot. The delta is measured from the position in the
// previous frame: the move from (100, 200) to (130, 190) gives (30, -10), and the lift at (140,
// 180) gives (10, -10), so an ending touch can still carry movement.
TEST_F(InputTest, TouchPhasesFollowTheFingerAndEndsShowForExactlyOneFrame) {
    struct Frame { const char* push; TouchPhase phase; Vector2 position, delta; int count; };
    // push: "down", "move", "same" (a move to where it already is), "none", "up"
    std::vector<Frame> frames = {
        {"down", TouchPhase::Began, {100, 200}, {0, 0}, 1},
        {"none", TouchPhase::Stationary, {100, 200}, {0, 0}, 1},
        {"move", TouchPhase::Moved, {130, 190}, {30, -10}, 1},
        {"same", TouchPhase::Stationary, {130, 190}, {0, 0}, 1},
        {"up", TouchPhase::Ended, {140, 180}, {10, -10}, 1},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        std::string push = frames[i].push;
        if (push == "down") InputFeed::FingerDown(5, {100, 200});
        if (push == "move") InputFeed::FingerMove(5, {130, 190});
        // An event does arrive here, but the position stays the same, so the phase has to come out
        // as Stationary and not Moved.
        if (push == "same") InputFeed::FingerMove(5, {130, 190});
        if (push == "up") InputFeed::FingerUp(5, {140, 180});
        InputFeed::BeginFrame();
        ASSERT_EQ(RawInput::touchCount(), frames[i].count) << "frame " << i;
        // The argument is a place in this frame's list, not a finger number.
        Touch t = RawInput::GetTouch(0);
        EXPECT_STREQ(PhaseName(t.phase), PhaseName(frames[i].phase)) << "frame " << i;
        EXPECT_EQ(t.position, frames[i].position) << "frame " << i;
        EXPECT_EQ(t.deltaPosition, frames[i].delta) << "frame " << i;
    }
    InputFeed::BeginFrame();
    EXPECT_EQ(RawInput::touchCount(), 0) << "an ended touch is gone the frame after it ended";
    // Asking past the end of the list gives a default Touch. Its phase reads Began, so callers
    // have to check touchCount first and cannot tell from the phase that there is no touch.
    Touch none = RawInput::GetTouch(0);
    EXPECT_EQ(none.fingerId, 0);
    EXPECT_EQ(none.phase, TouchPhase::Began);
    EXPECT_EQ(none.position, Vector2{});
}

// All three events come before one snapshot. The first frame shows Began, already at the last
// position (5, 6), and the end is held back one frame; otherwise code that waits for Began would
// miss a quick tap.
TEST_F(InputTest, ATapShorterThanAFrameShowsBeganThenEnded) {
    InputFeed::FingerDown(9, {1, 2});
    InputFeed::FingerMove(9, {3, 4});
    InputFeed::FingerUp(9, {5, 6});
    InputFeed::BeginFrame();
    ASSERT_EQ(RawInput::touchCount(), 1);
    EXPECT_EQ(RawInput::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(RawInput::GetTouch(0).position, (Vector2{5, 6}));
    InputFeed::BeginFrame();
    ASSERT_EQ(RawInput::touchCount(), 1);
    EXPECT_EQ(RawInput::GetTouch(0).phase, TouchPhase::Ended);
    InputFeed::BeginFrame();
    EXPECT_EQ(RawInput::touchCount(), 0);
}

TEST_F(InputTest, LosingFocusCancelsFingersAndReleasesButtonsAndKeys) {
    InputFeed::FingerDown(1, {10, 10});
    InputFeed::FingerDown(2, {20, 20});
    InputFeed::MouseButton(kMouseLeft, true);
    InputFeed::KeyEvent(Key::LeftShift, true);
    InputFeed::BeginFrame();
    // Like any other push, this shows only after the next BeginFrame. Fingers end as Canceled, not
    // Ended, so a game can tell an interruption from a real lift, while buttons and keys report an
    // ordinary release.
    InputFeed::ReleaseAll();
    InputFeed::BeginFrame();
    ASSERT_EQ(RawInput::touchCount(), 2);
    EXPECT_EQ(RawInput::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(RawInput::GetTouch(1).phase, TouchPhase::Canceled);
    EXPECT_TRUE(RawInput::GetMouseButtonUp(kMouseLeft));
    EXPECT_FALSE(RawInput::GetMouseButton(kMouseLeft));
    EXPECT_TRUE(RawInput::GetKeyUp(Key::LeftShift));
    EXPECT_EQ(RawInput::modifiers(), KeyMod::None);
    // Late events for the canceled fingers change nothing; the fingers are gone in the next frame.
    InputFeed::FingerMove(1, {50, 50});
    InputFeed::BeginFrame();
    EXPECT_EQ(RawInput::touchCount(), 0);
}

// Runs the same finger events in both modes. On a phone the mouse position copies touch 0 of each
// frame; on a desktop it stays at (1, 1), where the real mouse event put it.
TEST_F(InputTest, MouseFollowsTheFirstTouchOnlyOnATouchPlatform) {
    for (bool mobile : {false, true}) {
        InputFeed::Reset();
        Application::SetMobilePlatform(mobile);
        const char* which = mobile ? "phone" : "desktop";
        InputFeed::MouseMove({1, 1});
        InputFeed::FingerDown(100, {300, 400});
        InputFeed::FingerDown(200, {700, 100});
        InputFeed::BeginFrame();
        EXPECT_EQ(RawInput::mousePosition(), mobile ? Vector2(300, 400) : Vector2(1, 1)) << which;
        InputFeed::FingerMove(100, {310, 420});
        InputFeed::FingerMove(200, {720, 120});
        InputFeed::BeginFrame();
        EXPECT_EQ(RawInput::mousePosition(), mobile ? Vector2(310, 420) : Vector2(1, 1)) << which;
        // The first finger lifts: in that frame it is still touch 0; then the other finger is first.
        InputFeed::FingerUp(100, {315, 425});
        InputFeed::BeginFrame();
        EXPECT_EQ(RawInput::mousePosition(), mobile ? Vector2(315, 425) : Vector2(1, 1)) << which;
        // The lifted finger has left the list, so finger 200 becomes touch 0. It did not move in
        // this frame, so the mouse jumps to its last known place, (720, 120).
        InputFeed::BeginFrame();
        EXPECT_EQ(RawInput::mousePosition(), mobile ? Vector2(720, 120) : Vector2(1, 1)) << which;
        // All fingers gone: the mouse keeps its last place.
        InputFeed::FingerUp(200, {730, 130});
        InputFeed::BeginFrame();
        // The first of these two frames shows the finger ending at (730, 130), and the second has
        // no touches at all. The mouse must still be at (730, 130) after both.
        InputFeed::BeginFrame();
        EXPECT_EQ(RawInput::touchCount(), 0);
        EXPECT_EQ(RawInput::mousePosition(), mobile ? Vector2(730, 130) : Vector2(1, 1)) << which;
        EXPECT_EQ(RawInput::touchSupported(), mobile) << which;
    }
}

TEST_F(InputTest, ButtonsAndKeysArePressedHeldAndReleased) {
    // Each frame: what was pushed before it (true down / false up, in order), then what the frame shows as
    // "D" pressed this frame, "H" held, "U" released this frame.
    struct Frame { std::vector<bool> pushes; const char* shows; };
    struct Sequence { const char* name; std::vector<Frame> frames; };
    // When press and release fall into one frame, the release waits for the next one: "DH", then
    // "U". When a held button is released and pressed again in one frame, all three show at once
    // as "DHU", and the button counts as held from then on.
    std::vector<Sequence> sequences = {
        {"press, hold, release", {{{true}, "DH"}, {{}, "H"}, {{false}, "U"}, {{}, ""}}},
        {"press and release within a frame lasts one frame", {{{true, false}, "DH"}, {{}, "U"}, {{}, ""}}},
        {"a second press while held is ignored", {{{true}, "DH"}, {{true}, "H"}, {{false}, "U"}}},
        {"a release while up is ignored", {{{false}, ""}, {{true}, "DH"}}},
        {"release then press again in one frame", {{{true}, "DH"}, {{false, true}, "DHU"}, {{}, "H"}}},
    };
    // Builds the letters in the fixed order D, H, U, so the strings in the table must use that
    // order too.
    auto shows = [](bool d, bool h, bool u) {
        std::string s;
        if (d) s += "D";
        if (h) s += "H";
        if (u) s += "U";
        return s;
    };
    for (const Sequence& seq : sequences) {
        InputFeed::Reset();
        for (size_t i = 0; i < seq.frames.size(); ++i) {
            // The button and the key get the same pushes, so one table holds both devices to the
            // same rules.
            for (bool down : seq.frames[i].pushes) {
                InputFeed::MouseButton(kMouseRight, down);
                InputFeed::KeyEvent(Key::Q, down);
            }
            InputFeed::BeginFrame();
            EXPECT_EQ(shows(RawInput::GetMouseButtonDown(kMouseRight), RawInput::GetMouseButton(kMouseRight),
                            RawInput::GetMouseButtonUp(kMouseRight)),
                      seq.frames[i].shows)
                << seq.name << ", mouse, frame " << i;
            EXPECT_EQ(shows(RawInput::GetKeyDown(Key::Q), RawInput::GetKey(Key::Q), RawInput::GetKeyUp(Key::Q)),
                      seq.frames[i].shows)
                << seq.name << ", key, frame " << i;
            EXPECT_FALSE(RawInput::GetMouseButton(kMouseLeft)) << seq.name << ": other buttons stay up";
            EXPECT_FALSE(RawInput::GetKey(Key::E)) << seq.name << ": other keys stay up";
        }
    }
    // An index outside the known buttons, or Key::None, has to answer false and not read beyond
    // the stored state.
    EXPECT_FALSE(RawInput::GetMouseButton(-1));
    EXPECT_FALSE(RawInput::GetMouseButton(5));
    EXPECT_FALSE(RawInput::GetKey(Key::None));
}

// The modifier argument is a minimum, not an exact match. KeyMod::None therefore asks for nothing
// and passes even though Shift is held.
TEST_F(InputTest, ModifiersComeFromHeldKeys) {
    InputFeed::KeyEvent(Key::LeftShift, true);
    InputFeed::KeyEvent(Key::R, true);
    InputFeed::BeginFrame();
    EXPECT_EQ(RawInput::modifiers(), KeyMod::LShift);
    EXPECT_TRUE(RawInput::GetKeyDown(Key::R, KeyMod::LShift));
    EXPECT_TRUE(RawInput::GetKeyDown(Key::R, KeyMod::Shift)) << "Shift asks for either side";
    EXPECT_FALSE(RawInput::GetKeyDown(Key::R, KeyMod::RShift));
    EXPECT_FALSE(RawInput::GetKeyDown(Key::R, KeyMod::LShift | KeyMod::LCtrl)) << "every named pair is needed";
    EXPECT_TRUE(RawInput::GetKeyDown(Key::R, KeyMod::None));
    EXPECT_TRUE(RawInput::anyKeyDown());
    // Nothing was pushed since the last frame, so the presses are over while both keys stay held:
    // GetKeyDown turns false and GetKey stays true.
    InputFeed::BeginFrame();
    EXPECT_FALSE(RawInput::anyKeyDown());
    EXPECT_FALSE(RawInput::GetKeyDown(Key::R, KeyMod::LShift)) << "pressed only in its own frame";
    EXPECT_TRUE(RawInput::GetKey(Key::R, KeyMod::LShift));

    struct Case { KeyMod held, required; bool ok; };
    // Only the first entry has to name Case; that fixes the element type of the list for the plain
    // braces after it.
    for (auto [held, required, ok] : {Case{KeyMod::RCtrl, KeyMod::Ctrl, true}, {KeyMod::RCtrl, KeyMod::LCtrl, false},
                                      {KeyMod::LAlt | KeyMod::LShift, KeyMod::Alt, true},
                                      {KeyMod::LAlt, KeyMod::Alt | KeyMod::Shift, false},
                                      {KeyMod::None, KeyMod::None, true}, {KeyMod::Gui, KeyMod::RGui, true}})
        EXPECT_EQ(ModifiersSatisfy(held, required), ok)
            << "held " << int(held) << " required " << int(required);
}

// Events within a frame are summed, not replaced: -1 and -2 make -3 on the wheel, and the two
// pieces of text are joined in order. The Cyrillic piece shows that multi-byte characters pass
// through whole.
TEST_F(InputTest, WheelAndTextAddUpWithinAFrameAndClearInTheNext) {
    InputFeed::Wheel({0, -1});
    InputFeed::Wheel({0.5f, -2});
    InputFeed::Text("при");
    InputFeed::Text("vet");
    InputFeed::BeginFrame();
    EXPECT_EQ(RawInput::mouseScrollDelta(), (Vector2{0.5f, -3}));
    EXPECT_EQ(RawInput::inputString(), "приvet");
    InputFeed::BeginFrame();
    EXPECT_EQ(RawInput::mouseScrollDelta(), Vector2{});
    EXPECT_EQ(RawInput::inputString(), "");
}

TEST_F(InputTest, ScriptedFingersKeepTheirNumbersUnlessTaken) {
    // The script's finger asks for 3 and gets it, as it is free. The device finger then takes the
    // lowest free number, 0, but is listed second because the list follows the order of touching
    // down.
    InputFeed::ScriptedFingerDown(3, {1, 1});
    InputFeed::FingerDown(77, {2, 2});
    InputFeed::BeginFrame();
    EXPECT_EQ(Join(Ids()), "3 0 ");
    InputFeed::ScriptedFingerDown(0, {3, 3});  // 0 is held by the device finger: gets the lowest free (1)
    InputFeed::BeginFrame();
    EXPECT_EQ(Join(Ids()), "3 0 1 ");
    InputFeed::ScriptedFingerMove(0, {4, 4});  // still addressed by the number the script asked for
    InputFeed::ScriptedFingerUp(3);
    InputFeed::BeginFrame();
    // By place in the list: 0 is the script's finger 3, now ending; 1 is the untouched device
    // finger; 2 is the finger that asked for 0 and is shown as 1. The move addressed to 0 must
    // reach that one and not the device finger that really has number 0.
    ASSERT_EQ(RawInput::touchCount(), 3);
    EXPECT_EQ(RawInput::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(RawInput::GetTouch(2).phase, TouchPhase::Moved);
    EXPECT_EQ(RawInput::GetTouch(2).position, (Vector2{4, 4}));
}

TEST_F(InputTest, TheFrameLoopTakesTheSnapshotInItsInputStage) {
    // Hooks are shared by the whole program, so ones left by other tests are removed before the
    // frames here are run.
    FrameLoop::ClearHooks();
    InputFeed::Install();
    InputFeed::Install();  // twice is the same as once
    bool seenInUpdate = false;
    // Reads input from inside a frame at the BeforeUpdate stage, which proves that the snapshot
    // was taken earlier in that same frame.
    int hook = FrameLoop::AddHook(Stage::BeforeUpdate, [&] { seenInUpdate = RawInput::GetKeyDown(Key::Space); });
    InputFeed::KeyEvent(Key::Space, true);
    EXPECT_FALSE(RawInput::GetKey(Key::Space)) << "pushing does not change the frame in progress";
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_TRUE(seenInUpdate);
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_FALSE(seenInUpdate) << "pressed in one frame only";
    EXPECT_TRUE(RawInput::GetKey(Key::Space));
    InputFeed::Uninstall();
    // The release is pushed but stays waiting: with the hook removed no one calls BeginFrame, so
    // the last snapshot, with Space held, remains in force.
    InputFeed::KeyEvent(Key::Space, false);
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_TRUE(RawInput::GetKey(Key::Space)) << "no snapshot without the hook";
    // The hook refers to a local variable of this test, so it must be gone before the test
    // returns.
    FrameLoop::RemoveHook(hook);
}

TEST(KeyNames, NamesRoundTripAndScriptSpellingsAreAccepted) {
    // Starts at 1, leaving out value 0, and ends before Count, which is a bound and not a key. The
    // round trip also fails if two keys share a name, since only one of them could be found again.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        Key k = static_cast<Key>(i);
        EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
    }
    struct Case { const char* name; Key key; };
    // Case does not matter, and some keys have short spellings, such as "Enter" for Return.
    // "Shift" names no side, so it is no key, and "RR" shows that the whole name has to match, not
    // just its first letter.
    for (auto [name, key] : {Case{"R", Key::R}, {"r", Key::R}, {"LShift", Key::LeftShift},
                             {"leftshift", Key::LeftShift}, {"Enter", Key::Return}, {"5", Key::Alpha5},
                             {"Left", Key::LeftArrow}, {"F12", Key::F12}, {"Shift", Key::None}, {"", Key::None},
                             {"RR", Key::None}})
        EXPECT_EQ(KeyFromName(name), key) << "\"" << name << "\"";
    EXPECT_EQ(ModifierOfKey(Key::RightAlt), KeyMod::RAlt);
    EXPECT_EQ(ModifierOfKey(Key::A), KeyMod::None);
}
