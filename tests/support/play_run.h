#pragma once
// Whole headless runs of the game's play scene, as the korvane program makes them: the script is written to a file
// in a work folder, the run plays it, and the state report it writes at its end is read back. For the scripted-play
// tests: the screens they play on, a script of timed input written as a player plays, and a test fixture with a
// folder of its own for each test's runs.
#include "platform/app/app.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace play_test {

using Json = nlohmann::json;

// Runs with `options` (frames, seed, size, data folder… as the caller sets them); the script, report, scene and
// headless fields are filled in here. A run that fails or writes no report fails the calling test (and gives {}).
Json RunPlayScene(const std::string& workDir, const Json& script, engine::RunOptions options);
// The same, giving the report's text as the run wrote it ("" when it wrote none).
std::string RunPlaySceneReport(const std::string& workDir, const Json& script, engine::RunOptions options);

// A screen the game is played on: a desktop's with the mouse, or a phone's with fingers.
struct Screen {
    const char* name;
    int width, height;
    bool mobile;
};
constexpr Screen kDesktop{"desktop", 1280, 720, false};
constexpr Screen kPhone{"phone", 2400, 1080, true};

// Timed input, written as a player plays: the pointer is the mouse on a desktop and the first finger on a phone.
// World points (x, y) go through the camera as it stands when the event plays; screen points (sx, sy) are pixels
// from the bottom-left corner.
class Script {
public:
    explicit Script(Screen screen = kDesktop) : _screen(screen) {}

    Script& Click(int frame, const std::string& name);   // presses an interface element by its name
    Script& Type(int frame, const std::string& text);
    Script& Shot(int frame, const std::string& path);    // a screenshot of that frame
    Script& Add(Json event);                             // any other event (a key, the wheel, a second finger)

    // The pointer at world points; a lift without a point lets go wherever the pointer is.
    Script& Down(int frame, float x, float y) { return Pointer(frame, "down", World(x, y)); }
    Script& Move(int frame, float x, float y) { return Pointer(frame, "move", World(x, y)); }
    Script& Up(int frame, float x, float y) { return Pointer(frame, "up", World(x, y)); }
    Script& Up(int frame) { return Pointer(frame, "up", Json::object()); }
    // The pointer at screen points.
    Script& ScreenDown(int frame, float sx, float sy) { return Pointer(frame, "down", ScreenPoint(sx, sy)); }
    Script& ScreenMove(int frame, float sx, float sy) { return Pointer(frame, "move", ScreenPoint(sx, sy)); }
    Script& ScreenUp(int frame, float sx, float sy) { return Pointer(frame, "up", ScreenPoint(sx, sy)); }
    // Down at a world point, up two frames later.
    Script& Tap(int frame, float x, float y) { return Down(frame, x, y).Up(frame + 2); }

    const Json& events() const { return _events; }
    const Screen& screen() const { return _screen; }

private:
    static Json World(float x, float y) { return {{"x", x}, {"y", y}}; }
    static Json ScreenPoint(float sx, float sy) { return {{"sx", sx}, {"sy", sy}}; }
    // `phase` is the mouse's "down", "move" or "up"; a finger begins, moves and ends.
    Script& Pointer(int frame, const std::string& phase, Json at);

    Screen _screen;
    Json _events = Json::array();
};

// A test made of whole runs. Each test has a folder of its own for the runs' scripts, reports and data (removed
// again after it), and starts as a fresh process would: the game registered, no hint has done its job yet; every
// run starts with the options at their defaults until it reads its store, as a new process does.
class PlayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A run of `frames` frames on `screen` with seed 1, keeping its store and settings in the test's data folder.
    engine::RunOptions Options(int frames, Screen screen = kDesktop) const;
    // Plays the script and gives the report; a failed run fails the test.
    Json Play(const Json& script, engine::RunOptions options) const;
    Json Play(const Script& script, engine::RunOptions options) const { return Play(script.events(), options); }
    // The report's text.
    std::string PlayReport(const Json& script, engine::RunOptions options) const;

    // Stores an option in the data folder before the runs, as the options page would have.
    void StoreOption(const std::string& name, float value) const;

    // The runs' pictures go to the test's folder, or, when the environment variable names a folder, there, to be
    // looked at afterwards.
    void KeepPicturesIn(const char* variable);
    bool PicturesKept() const { return _picturesKept; }
    std::string Picture(const std::string& name) const { return _pictures + "/" + name + ".png"; }

    // Every hint of the tools, not shown yet, as in a fresh process.
    static void ForgetHints();

    std::string _dir;        // the test's folder
    std::string _data;       // its data folder, inside it

private:
    std::string _pictures;
    bool _picturesKept = false;
};

}  // namespace play_test
