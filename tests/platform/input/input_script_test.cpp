/*
 * Checks a JSON input script all the way from its text to the input state that a game reads. The
 * parse tests give text to InputScript::Parse and compare the sorted events, or the refusal
 * message, with a table. The player tests hand a good script to ScriptPlayer, play it frame by
 * frame from frame 1 and read RawInput after each snapshot. Within a frame the order is fixed:
 * Play first, then InputFeed::BeginFrame, then the checks. The feed, the platform flag and the
 * click resolver are static state, so the fixture resets them around each player test.
 */
#include "platform/input/input_feed.h"
#include "platform/input/input_script.h"
#include "platform/input/raw_input.h"
#include "platform/scene/application.h"
#include "platform/scene/log.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <string>

using namespace engine;

namespace {

// Gives each player test a clean start on the desktop platform with no click resolver. Nothing
// here is held per object: the calls reset static state that would otherwise pass from one test to
// the next.
struct PlayerFixture : ::testing::Test {
    void SetUp() override {
        InputFeed::Reset();
        Application::SetMobilePlatform(false);
        ScriptPlayer::SetClickResolver({});
    }
    // Clearing the resolver matters as much as clearing the feed: a test may install a lambda that
    // refers to its own local variables, and those are gone once the test body ends.
    void TearDown() override {
        InputFeed::Reset();
        Application::SetMobilePlatform(false);
        ScriptPlayer::SetClickResolver({});
    }
    // Parses a script that must be good.
    static InputScript Good(const std::string& json) {
        InputScript s;
        std::string error;
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void. A
        // script that fails to parse is therefore reported, and the test goes on with whatever the
        // script object holds.
        EXPECT_TRUE(InputScript::Parse(json, s, error)) << json << "\n" << error;
        return s;
    }
    // Plays frames 1..n through the feed, calling `check` after each snapshot.
    template <class F> static void Run(ScriptPlayer& player, int frames, F check) {
        // Counting starts at 1 because that is the lowest frame number a script may use; the
        // parser refuses frame 0.
        for (int f = 1; f <= frames; ++f) {
            std::string error;
            // A failed ASSERT leaves only this helper, not the test that called it, so statements
            // after Run in a test still execute.
            ASSERT_TRUE(player.Play(f, error)) << "frame " << f << ": " << error;
            // The snapshot is taken after Play so that it holds this frame's events. With the two
            // calls swapped, each event would be seen one frame late.
            InputFeed::BeginFrame();
            check(f);
        }
    }
};

}  // namespace

// Each row gives a script with its event count, its last frame and its events as letters in
// playing order. Several rows hold two events in one frame, and two rows are written out of frame
// order to show that the parser sorts them.
TEST(InputScriptParse, GoodScriptsAreReadInPlayingOrder) {
    // The last frame can lie one past the last event. A key press or a click is released in the
    // following frame, so a press at frame 30 gives 31, and clicks at 40 and 41 give 42. Explicit
    // "down" and "up" actions add nothing: the held LShift row ends at 9, where its "up" stands.
    struct Case { const char* json; size_t events; int lastFrame; const char* kinds; };
    // kinds: one letter per event in playing order: m move, d down, u up, t touch, w wheel, k key, c click,
    // s screenshot, x text
    const Case cases[] = {
        {"[]", 0, 0, ""},
        {R"([{"frame":10,"mouse":"down","x":0,"y":1},{"frame":12,"mouse":"up"}])", 2, 12, "du"},
        {R"([{"frame":3,"mouse":"move","sx":640,"sy":360,"comment":"centre"}])", 1, 3, "m"},
        {R"([{"frame":5,"touch":"began","finger":0,"x":1,"y":2},{"frame":6,"touch":"stationary","finger":0},
            {"frame":7,"touch":"moved","finger":0,"sx":5,"sy":5},{"frame":8,"touch":"ended","finger":0}])",
         4, 8, "tttt"},
        {R"([{"frame":2,"touch":"began","finger":1,"sx":1,"sy":1},{"frame":2,"touch":"began","finger":0,"sx":2,"sy":2},
            {"frame":4,"touch":"canceled","finger":1},{"frame":5,"touch":"began","finger":1,"sx":3,"sy":3}])",
         4, 5, "tttt"},
        {R"([{"frame":20,"wheel":-1},{"frame":21,"wheel":0.5,"horizontal":2,"sx":10,"sy":10}])", 2, 21, "ww"},
        {R"([{"frame":30,"key":"R","mods":["LShift"]}])", 1, 31, "k"},
        {R"([{"frame":30,"key":"r"},{"frame":31,"key":"R"}])", 2, 32, "kk"},
        {R"([{"frame":1,"key":"LShift","action":"down"},{"frame":2,"key":"R"},{"frame":9,"key":"LShift","action":"up"}])",
         3, 9, "kkk"},
        {R"([{"frame":40,"click":"Spawn"},{"frame":41,"click":"Spawn"}])", 2, 42, "cc"},
        {R"([{"frame":60,"screenshot":"a.png"},{"frame":50,"text":"hello"}])", 2, 60, "xs"},
        {R"([{"frame":9,"mouse":"up","button":1},{"frame":1,"mouse":"down","button":1}])", 2, 9, "du"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        ASSERT_TRUE(InputScript::Parse(c.json, s, error)) << c.json << "\n" << error;
        EXPECT_EQ(s.events().size(), c.events) << c.json;
        EXPECT_EQ(s.lastFrame(), c.lastFrame) << c.json;
        std::string kinds;
        // Frames begin at 1, so 0 lies below the first event of any good script.
        int previous = 0;
        for (const ScriptEvent& e : s.events()) {
            // The enum value is used as an index into the letters, so their order must match the
            // order of ScriptEvent::Kind. A kind inserted in the middle of the enum would shift
            // the letters after it.
            kinds += "mdutwkcsx"[static_cast<int>(e.kind)];
            // Equal frames are allowed, as two fingers may begin in frame 2. Only a step backwards
            // is wrong: the row with frames 9 and 1 must come out as 1 and 9, which gives "du".
            EXPECT_GE(e.frame, previous) << c.json;
            previous = e.frame;
        }
        EXPECT_EQ(kinds, c.kinds) << c.json;
    }
}

// One script covers the fields of the different kinds of event. Its events already stand in frame
// order, so e[n] is the n-th one written.
TEST(InputScriptParse, EventFieldsAreRead) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::Parse(R"([
        {"frame":10,"mouse":"down","button":2,"x":-1.5,"y":3},
        {"frame":11,"touch":"began","finger":7,"sx":100,"sy":50},
        {"frame":12,"key":"F","mods":["RCtrl","LAlt"]},
        {"frame":13,"wheel":-2,"horizontal":1},
        {"frame":14,"screenshot":"shots/a.png"},
        {"frame":15,"mouse":"up","button":2}])", s, error)) << error;
    const auto& e = s.events();
    // Stops the test here on a wrong count, since the checks below index up to e[5].
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].kind, ScriptEvent::Kind::MouseDown);
    EXPECT_EQ(e[0].button, 2);
    // The names of the position fields choose the space: "x" and "y" give a world point, "sx" and
    // "sy" a screen point. World points stay unconverted in the event, because they need a camera
    // at the time of playing.
    EXPECT_EQ(e[0].space, ScriptEvent::Space::World);
    EXPECT_EQ(e[0].point, (Vector2{-1.5f, 3}));
    EXPECT_EQ(e[1].finger, 7);
    EXPECT_EQ(e[1].space, ScriptEvent::Space::Screen);
    EXPECT_EQ(e[1].phase, TouchPhase::Began);
    EXPECT_EQ(e[2].key, Key::F);
    // Modifiers keep the order in which the script names them.
    ASSERT_EQ(e[2].mods.size(), 2u);
    EXPECT_EQ(e[2].mods[0], Key::RightControl);
    EXPECT_EQ(e[2].mods[1], Key::LeftAlt);
    // "wheel" is the vertical part and goes to y, while "horizontal" goes to x. So -2 and 1 become
    // (1, -2).
    EXPECT_EQ(e[3].wheel, (Vector2{1, -2}));
    // Screenshots are looked up by exact frame. Frame 13 holds only a wheel event and so gives an
    // empty list.
    EXPECT_EQ(s.ScreenshotsAt(14), std::vector<std::string>{"shots/a.png"});
    EXPECT_TRUE(s.ScreenshotsAt(13).empty());
    // The index counts from 0, like the number in the "event [n]" of the error messages.
    EXPECT_EQ(e[5].index, 5);
}

// Each script has one fault, and the message must contain the given text. Where the frame could be
// read, the message names it beside the event's place in the list.
TEST(InputScriptParse, BadScriptsAreRefusedNamingTheEventAndTheFault) {
    struct Case { const char* json; const char* message; };
    // Some faults show only against earlier events, so the parser has to follow which fingers,
    // buttons and keys are down. A plain key press counts as held until the next frame: two
    // presses of R in frame 3 are refused, while presses in frames 30 and 31 are accepted in the
    // table of good scripts. A modifier already held by a "down" may not be named again in "mods",
    // and one pressed through "mods" cannot be released by a separate "up".
    const Case cases[] = {
        {"", "not valid JSON"},
        {"[{\"frame\":1,", "not valid JSON"},
        {R"({"frame":1})", "JSON array of events"},
        {R"([5])", "event [0]: must be an object"},
        {R"([{"mouse":"down"}])", "event [0]: \"frame\" is missing"},
        {R"([{"frame":0,"mouse":"move","sx":1,"sy":1}])", "event [0]: \"frame\" must be 1 or more"},
        {R"([{"frame":-3,"wheel":1}])", "\"frame\" must be 1 or more"},
        {R"([{"frame":1.5,"wheel":1}])", "event [0]: \"frame\" must be a whole number"},
        {R"([{"frame":"10","wheel":1}])", "\"frame\" must be a whole number"},
        {R"([{"frame":1,"wheel":1},{"frame":2}])", "event [1] (frame 2): says nothing to do"},
        {R"([{"frame":3,"mouse":"down","key":"R"}])", "event [0] (frame 3): one event does one thing"},
        {R"([{"frame":3,"mouse":"press"}])", "\"mouse\" must be \"down\", \"move\" or \"up\", not \"press\""},
        {R"([{"frame":3,"mouse":"move"}])", "a mouse move needs a position"},
        {R"([{"frame":3,"mouse":"move","x":1}])", "a world position needs both \"x\" and \"y\""},
        {R"([{"frame":3,"mouse":"move","x":1,"y":1,"sx":2,"sy":2}])", "not both"},
        {R"([{"frame":3,"mouse":"move","x":"1","y":1}])", "\"x\" must be a number"},
        {R"([{"frame":3,"mouse":"down","button":7}])", "\"button\" must be from 0 to 4, not 7"},
        {R"([{"frame":3,"mouse":"down","fram":4}])", "unknown field \"fram\""},
        {R"([{"frame":3,"touch":"began","x":1,"y":1}])", "a touch needs \"finger\""},
        {R"([{"frame":3,"touch":"began","finger":0}])", "a \"began\" touch needs a position"},
        {R"([{"frame":3,"touch":"began","finger":100,"x":1,"y":1}])", "\"finger\" must be from 0 to 99"},
        {R"([{"frame":3,"touch":"pressed","finger":0,"x":1,"y":1}])", "\"touch\" must be \"began\""},
        {R"([{"frame":3,"touch":"moved","finger":0,"x":1,"y":1}])",
         "event [0] (frame 3): finger 0 is not down (it needs a \"began\" first)"},
        {R"([{"frame":3,"touch":"began","finger":0,"x":1,"y":1},{"frame":4,"touch":"stationary","finger":0,"x":1,"y":1}])",
         "event [1] (frame 4): a \"stationary\" touch takes no position"},
        {R"([{"frame":3,"touch":"began","finger":0,"x":1,"y":1},{"frame":3,"touch":"ended","finger":0}])",
         "event [1] (frame 3): finger 0 already has an event in this frame"},
        {R"([{"frame":3,"touch":"began","finger":0,"x":1,"y":1},{"frame":5,"touch":"began","finger":0,"x":1,"y":1}])",
         "event [1] (frame 5): finger 0 is already down since frame 3"},
        {R"([{"frame":3,"touch":"began","finger":2,"x":1,"y":1},{"frame":4,"touch":"ended","finger":2},
            {"frame":4,"touch":"began","finger":2,"x":1,"y":1}])", "event [2] (frame 4): finger 2 already has an event"},
        {R"([{"frame":3,"mouse":"up"}])", "event [0] (frame 3): mouse button 0 is not down"},
        {R"([{"frame":3,"mouse":"down"},{"frame":4,"mouse":"down"}])", "event [1] (frame 4): mouse button 0 is already down since frame 3"},
        {R"([{"frame":3,"mouse":"down"},{"frame":3,"mouse":"up"}])", "goes up in the frame it went down"},
        {R"([{"frame":3,"mouse":"down"},{"frame":4,"click":"Spawn"}])", "event [1] (frame 4): mouse button 0 (a click presses it) is already down"},
        {R"([{"frame":3,"key":"Shift"}])", "event [0] (frame 3): unknown key \"Shift\""},
        {R"([{"frame":3,"key":5}])", "a key must be named by a string"},
        {R"([{"frame":3,"key":"R","mods":"LShift"}])", "\"mods\" must be a list"},
        {R"([{"frame":3,"key":"R","mods":["Q"]}])", "\"Q\" is not a modifier key"},
        {R"([{"frame":3,"key":"R","mods":["LShift","leftshift"]}])", "is named twice"},
        {R"([{"frame":3,"key":"R","action":"down","mods":["LShift"]}])", "\"mods\" go with a key press"},
        {R"([{"frame":3,"key":"R","action":"hold"}])", "\"action\" must be \"press\", \"down\" or \"up\""},
        {R"([{"frame":3,"key":"R","action":"up"}])", "key R is not down"},
        {R"([{"frame":3,"key":"R"},{"frame":3,"key":"R"}])", "event [1] (frame 3): key R is already down since frame 3"},
        {R"([{"frame":2,"key":"LShift","action":"down"},{"frame":3,"key":"R","mods":["LShift"]}])",
         "LShift is already held since frame 2; leave it out of \"mods\""},
        {R"([{"frame":3,"key":"R","mods":["LShift"]},{"frame":4,"key":"LShift","action":"up"}])", "key LShift is not down"},
        {R"([{"frame":3,"click":""}])", "\"click\" needs the name"},
        {R"([{"frame":3,"click":"Spawn","x":1,"y":2}])", "unknown field \"x\""},
        {R"([{"frame":3,"screenshot":"a.jpg"}])", "must end in \".png\""},
        {R"([{"frame":3,"screenshot":7}])", "\"screenshot\" must be a string"},
        {R"([{"frame":3,"text":""}])", "\"text\" is empty"},
        {R"([{"frame":3,"wheel":1e300}])", "\"wheel\" is out of range"},
        {R"([{"frame":300000000,"wheel":1}])", "is beyond"},
        // Numbers beyond what the reader holds, nesting beyond any event, text that must not reach a terminal raw.
        {R"([{"frame":1,"wheel":1e999}])", "a number too large to read"},
        {R"([{"frame":1,"mouse":"move","x":-1e999,"y":0}])", "a number too large to read"},
        {R"([{"frame":18446744073709551615,"wheel":1}])", "\"frame\" 18446744073709551615 is beyond 100000000"},
        {R"([{"frame":9223372036854775808,"wheel":1}])", "\"frame\" 9223372036854775808 is beyond"},
        {R"([{"frame":3,"touch":"began","finger":18446744073709551615,"x":1,"y":1}])",
         "\"finger\" must be from 0 to 99, not 18446744073709551615"},
        {R"([{"frame":3,"mouse":"down","button":-9223372036854775808}])",
         "\"button\" must be from 0 to 4, not -9223372036854775808"},
        {"[{\"frame\":1,\"click\":\"\xff\x1b[2J\"}]", "ill-formed UTF-8 byte; last read: '\"\\xff'"},
        {R"([{"frame":1,"click":"A","\u001b[2J":1}])", "unknown field \"\\x1b[2J\" here"},
        {R"([{"frame":1,"mouse":"\u009b31m"}])", "not \"\\xc2\\x9b31m\""},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        // Fills the script with one event first, so that the size check below can tell a script
        // left alone from one emptied or half replaced by the failed parse.
        ASSERT_TRUE(InputScript::Parse(R"([{"frame":1,"wheel":1}])", s, error));
        EXPECT_FALSE(InputScript::Parse(c.json, s, error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << "\n  got: " << error
                                                              << "\n  want: " << c.message;
        EXPECT_EQ(s.events().size(), 1u) << "a refused script leaves the old one: " << c.json;
        // Printable must find nothing to change when given the whole length. An escape character
        // from the script therefore has to appear in the message as the visible text \x1b and not
        // as the raw byte.
        EXPECT_EQ(Printable(error, error.size()), error) << "the message shows as it stands: " << c.json;
    }
}

// Scripts built to break the reader: deep nesting, long values, values beyond range. Each is refused with a short
// message that quotes only the start of what it refuses.
TEST(InputScriptParse, HugeAndDeepScriptsAreRefusedQuotingOnlyTheirStart) {
    // The text is a std::string here because the rows are built at run time; a plain pointer would
    // outlive the temporary string it points into.
    struct Case { std::string json; const char* message; };
    // 1 << 20 is 1,048,576 letters, far beyond the 300 characters that a message may have.
    const std::string longText(1 << 20, 'a');
    // The rows sit on both sides of the bounds. The wheel row opens 13 lists inside the outer list
    // and the event object, 15 levels in all, so it passes the bound of 16 and is refused for its
    // type instead. 300 nines are about 1e300, which a double can hold but a float cannot, hence
    // "out of range"; 400 nines exceed even a double, whose largest value is about 1.8e308, hence
    // "too large to read".
    const Case cases[] = {
        {"[{\"frame\":1,\"click\":" + std::string(100000, '[') + std::string(100000, ']') + "}]",
         "nests lists and objects more than 16 deep"},
        {std::string(20, '[') + std::string(20, ']'), "more than 16 deep"},
        {"[{\"frame\":1,\"wheel\":[" + std::string(12, '[') + "1" + std::string(13, ']') + "}]",
         "\"wheel\" must be a number, not [[[[[[[[[[[[[1]]]]]]]]]]]]]"},
        {"[{\"frame\":1,\"mouse\":\"" + longText + "\"}]", "not \"aaaaaaaa"},
        {"[{\"frame\":1,\"mouse\":\"down\",\"x\":[\"" + longText + "\"],\"y\":0}]",
         "\"x\" must be a number, not [\"aaaa"},
        {"[{\"frame\":1,\"" + longText + "\":1,\"wheel\":1}]", "unknown field \"aaaa"},
        {"[{\"frame\":1,\"wheel\":1,\"x\":" + std::string(300, '9') + ",\"y\":1}]", "\"x\" is out of range"},
        {"[{\"frame\":1,\"wheel\":1,\"x\":" + std::string(400, '9') + ",\"y\":1}]", "a number too large to read"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        // Only the first 80 characters go into the failure text, as the whole script can be a
        // megabyte long.
        EXPECT_FALSE(InputScript::Parse(c.json, s, error)) << c.json.substr(0, 80);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json.substr(0, 80) << "\n  got: " << error;
        // The bound covers the whole message, the quoted part included, however long the refused
        // value is.
        EXPECT_LT(error.size(), 300u) << c.json.substr(0, 80);
    }
    // A comment may be any value, so long as it is not nested deeper than the bound.
    InputScript s;
    std::string error;
    // This nests 7 levels: the outer list, the event, the comment object and four lists. Fields
    // inside a comment are not checked, so the unknown name "a" is accepted.
    EXPECT_TRUE(InputScript::Parse(R"([{"frame":1,"wheel":1,"comment":{"a":[[[["deep enough"]]]]}}])", s, error))
        << error;
}

// Loads a real file, then deletes it and loads the same path again, so that the second failure can
// only come from the missing file. The odd paths that follow check that Load also refuses things
// that open but hold no script.
TEST(InputScriptParse, LoadReadsAFileAndNamesAMissingOne) {
    std::string path = ::testing::TempDir() + "input_script_test.json";
    {
        // The inner block closes the stream, which writes its buffer out before Load opens the
        // file.
        std::ofstream out(path);
        out << R"([{"frame":2,"key":"Escape"}])";
    }
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::Load(path, s, error)) << error;
    EXPECT_EQ(s.events().size(), 1u);
    std::remove(path.c_str());
    EXPECT_FALSE(InputScript::Load(path, s, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // The message gives the system's reason as well as the path.
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;

    // Things that are no script file: a folder, a device that never ends, a program.
    struct Case { std::string path; const char* message; };
    // A folder can be opened but holds no text. /dev/zero has no end, so the reader has to stop by
    // the amount it has read. /proc/self/exe is the running test program itself, whose binary
    // bytes exercise the escaping in the parser's message.
    for (const Case& c : {Case{::testing::TempDir(), "is a folder, not a script file"},
                          Case{"/dev/zero", "is larger than 64 MB"},
                          Case{"/proc/self/exe", "not valid JSON"}}) {
        EXPECT_FALSE(InputScript::Load(c.path, s, error)) << c.path;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
        EXPECT_EQ(Printable(error, error.size()), error) << "no raw bytes of the file: " << error;
    }
    // The one event is the Escape key from the first load; it has survived the missing file and
    // the three refusals since.
    EXPECT_EQ(s.events().size(), 1u) << "the script read before is left as it was";
}

// Follows the pointer, button 0 and the wheel through seven frames, one more than the script uses,
// to see that values meant for one frame are gone in the next.
TEST_F(PlayerFixture, MouseEventsReachTheSnapshotInTheirFrames) {
    ScriptPlayer player(Good(R"([
        {"frame":2,"mouse":"move","sx":100,"sy":50},
        {"frame":3,"mouse":"down","x":2,"y":3},
        {"frame":5,"mouse":"up"},
        {"frame":6,"wheel":-1,"sx":7,"sy":8}])"));
    // World points go through the camera hook: here one unit is 10 pixels around (640, 360).
    player.SetWorldToScreen([](Vector2 w, Vector2& s) {
        // The button event at world (2, 3) becomes 640 + 20 = 660 and 360 + 30 = 390, the position
        // expected from frame 3 on.
        s = {640 + w.x * 10, 360 + w.y * 10};
        return true;
    });
    Run(player, 7, [](int f) {
        // The pointer stays where the last positioned event put it: the "up" in frame 5 has no
        // position and leaves it alone, while the wheel event in frame 6 moves it to (7, 8).
        Vector2 expectMouse = f < 2 ? Vector2{} : f < 3 ? Vector2{100, 50} : f < 6 ? Vector2{660, 390} : Vector2{7, 8};
        EXPECT_EQ(RawInput::mousePosition(), expectMouse) << "frame " << f;
        EXPECT_EQ(RawInput::GetMouseButtonDown(0), f == 3) << "frame " << f;
        // Held covers frames 3 and 4. In frame 5 the button already counts as released, so held
        // and up are not true together.
        EXPECT_EQ(RawInput::GetMouseButton(0), f >= 3 && f < 5) << "frame " << f;
        EXPECT_EQ(RawInput::GetMouseButtonUp(0), f == 5) << "frame " << f;
        // The scroll is a change and not a position, so it falls back to 0 in frame 7.
        EXPECT_EQ(RawInput::mouseScrollDelta().y, f == 6 ? -1.0f : 0.0f) << "frame " << f;
    });
}

// Two overlapping fingers are played, some of whose frames have no event, to check both the touch
// list and the mouse position that is derived from it.
TEST_F(PlayerFixture, TouchesPlayWithTheirFingerNumbersAndPhases) {
    Application::SetMobilePlatform(true);
    ScriptPlayer player(Good(R"([
        {"frame":1,"touch":"began","finger":0,"sx":10,"sy":10},
        {"frame":2,"touch":"began","finger":1,"sx":50,"sy":50},
        {"frame":3,"touch":"moved","finger":1,"sx":60,"sy":40},
        {"frame":3,"touch":"stationary","finger":0},
        {"frame":4,"touch":"ended","finger":0,"sx":12,"sy":12},
        {"frame":6,"touch":"canceled","finger":1}])"));
    // Indexed by frame, with slot 0 unused because frames start at 1. A finger that is down but
    // has no event in a frame is still listed, as stationary: finger 1 in frames 4 and 5, finger 0
    // in frame 2. An ended or canceled finger is listed once more in that frame and is gone in the
    // next.
    const char* want[] = {"", "0B", "0S 1B", "0S 1M", "0E 1S", "1S", "1C", ""};
    Run(player, 7, [&](int f) {
        std::string got;
        for (const Touch& t : RawInput::touches()) {
            if (!got.empty()) got += " ";
            // The phase is used as an index, so the letters must follow the order of TouchPhase:
            // began, moved, stationary, ended, canceled.
            got += std::to_string(t.fingerId) + "BMSEC"[static_cast<int>(t.phase)];
        }
        EXPECT_EQ(got, want[f]) << "frame " << f;
        if (f == 4) {
            // Finger 0 ends at (12, 12) in this frame, and its last position still counts although
            // the touch is over.
            EXPECT_EQ(RawInput::mousePosition(), (Vector2{12, 12})) << "the mouse follows the first touch";
        }
        if (f == 5) {
            // Finger 0 is gone now. Finger 1 was last moved in frame 3, to (60, 40), and the mouse
            // takes that stored position.
            EXPECT_EQ(RawInput::mousePosition(), (Vector2{60, 40})) << "then the remaining finger";
        }
    });
}

// Compares a key press, which releases itself, with a key held by separate "down" and "up" events.
// The extra frame 7 shows that the release and the text are gone again.
TEST_F(PlayerFixture, KeyPressesLastOneFrameWithTheirModifiers) {
    ScriptPlayer player(Good(R"([
        {"frame":2,"key":"R","mods":["LShift"]},
        {"frame":4,"key":"Q","action":"down"},
        {"frame":6,"key":"Q","action":"up"},
        {"frame":6,"text":"ok"}])"));
    Run(player, 7, [](int f) {
        EXPECT_EQ(RawInput::GetKeyDown(Key::R, KeyMod::LShift), f == 2) << "frame " << f;
        // The modifier is pressed and released together with its key, so the script needs no event
        // of its own for LeftShift.
        EXPECT_EQ(RawInput::GetKey(Key::LeftShift), f == 2) << "frame " << f;
        EXPECT_EQ(RawInput::GetKeyUp(Key::R), f == 3) << "frame " << f;
        // The "up" takes effect in its own frame: Q is held in 4 and 5, and in 6 only GetKeyUp
        // reports it.
        EXPECT_EQ(RawInput::GetKey(Key::Q), f == 4 || f == 5) << "frame " << f;
        EXPECT_EQ(RawInput::GetKeyUp(Key::Q), f == 6) << "frame " << f;
        EXPECT_EQ(RawInput::inputString(), f == 6 ? "ok" : "") << "frame " << f;
    });
}

// Plays the same clicks on both platforms. A click becomes a press of mouse button 0 on the
// desktop and a touch on a mobile platform, released one frame later in either case.
TEST_F(PlayerFixture, ClicksGoThroughTheInterfaceResolver) {
    for (bool mobile : {false, true}) {
        // SetUp runs once per test and not once per pass, so what the desktop pass left in the
        // feed has to be cleared here.
        InputFeed::Reset();
        Application::SetMobilePlatform(mobile);
        const char* which = mobile ? "phone" : "desktop";
        std::vector<std::string> asked;
        // The resolver refers to this pass's list of names. The next pass replaces it, and it is
        // cleared after the loop, before anything could call it with the list gone.
        ScriptPlayer::SetClickResolver([&](const std::string& name, Vector2& p) {
            asked.push_back(name);
            if (name != "Spawn") return false;
            p = {900, 40};
            return true;
        });
        ScriptPlayer player(Good(R"([{"frame":2,"click":"Spawn"},{"frame":4,"click":"Nothing"}])"));
        for (int f = 1; f <= 3; ++f) {
            std::string error;
            ASSERT_TRUE(player.Play(f, error)) << which << " frame " << f << ": " << error;
            InputFeed::BeginFrame();
            // On a mobile platform the click must be the only touch, and its phase tells press
            // from release.
            bool pressed = mobile ? RawInput::touchCount() == 1 && RawInput::GetTouch(0).phase == TouchPhase::Began
                                  : RawInput::GetMouseButtonDown(0);
            bool released = mobile ? RawInput::touchCount() == 1 && RawInput::GetTouch(0).phase == TouchPhase::Ended
                                   : RawInput::GetMouseButtonUp(0);
            EXPECT_EQ(pressed, f == 2) << which << " frame " << f;
            EXPECT_EQ(released, f == 3) << which << " frame " << f;
            if (f >= 2) {
                // The release in frame 3 happens at the point of the press, and the mouse position
                // follows the click even when it is played as a touch.
                EXPECT_EQ(RawInput::mousePosition(), (Vector2{900, 40})) << which << " frame " << f;
            }
        }
        std::string error;
        // Names are looked up when the event plays. The script with "Nothing" parsed well, and
        // playing fails only at frame 4.
        EXPECT_FALSE(player.Play(4, error)) << which;
        EXPECT_NE(error.find("event [1] (frame 4): no interface element named \"Nothing\""), std::string::npos)
            << error;
        // One question per click: the release in frame 3 uses the point already found, so "Spawn"
        // appears once.
        EXPECT_EQ(asked, (std::vector<std::string>{"Spawn", "Nothing"})) << which;
    }
    // An empty resolver differs from one that answers false: the message says that there is no
    // interface, not that the element is unknown.
    ScriptPlayer::SetClickResolver({});
    ScriptPlayer player(Good(R"([{"frame":1,"click":"Spawn"}])"));
    std::string error;
    EXPECT_FALSE(player.Play(1, error));
    EXPECT_NE(error.find("there is no interface yet"), std::string::npos) << error;
}

// Covers two ways in which a world point cannot be placed: no camera hook set at all, and a hook
// that answers false.
TEST_F(PlayerFixture, AWorldPointWithoutACameraIsAnErrorAtItsFrame) {
    ScriptPlayer player(Good(R"([{"frame":1,"mouse":"move","sx":5,"sy":5},{"frame":3,"mouse":"down","x":1,"y":2}])"));
    std::string error;
    // The first event is in screen coordinates and needs no hook. Frame 2 has no events and
    // succeeds too, so the error comes exactly when the world point is needed.
    EXPECT_TRUE(player.Play(1, error));
    EXPECT_TRUE(player.Play(2, error));
    EXPECT_FALSE(player.Play(3, error));
    EXPECT_NE(error.find("event [1] (frame 3): cannot place the world point (1, 2)"), std::string::npos) << error;
    ScriptPlayer again(Good(R"([{"frame":1,"touch":"began","finger":0,"x":0,"y":0}])"));
    // A hook that returns false gives no point, and the touch is refused with a message about the
    // camera.
    again.SetWorldToScreen([](Vector2, Vector2&) { return false; });
    EXPECT_FALSE(again.Play(1, error));
    EXPECT_NE(error.find("no main camera"), std::string::npos) << error;
}
