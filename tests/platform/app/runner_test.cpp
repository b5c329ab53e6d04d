// Whole runs of the runner, headless, in this process.
#include "demo/demos.h"
#include "platform/app/app.h"
#include "platform/app/report.h"
#include "platform/input/raw_input.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/application.h"
#include "platform/scene/component.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// What a component saw during a run, frame by frame.
struct Seen {
    // Frames count from 1 and each adds one entry, so gSeen[i] holds frame i + 1: frame 3 is
    // gSeen[2].
    int64_t frame;
    bool down, held, up;
    Vector2 mouse;
    int touches;
};
// What the components saw is kept in globals because the scene and its components are gone by the
// time App::Run returns.
std::vector<Seen> gSeen;
bool gSawMobile = false, gSawDev = false;
std::string gSawDataPath;
float gFirstRandom = -1;
int gLoads = 0, gDraws = 0;

class Watcher : public Component {
protected:
    // Read while the scene is being built, so the options must have reached Application and the
    // random generator before loading. Setting them later, before the first frame, would be too
    // late for this component.
    void Awake() override {
        gSawMobile = Application::isMobilePlatform();
        gSawDev = Application::isDevelopmentBuild();
        gSawDataPath = Application::persistentDataPath();
        gFirstRandom = Random::value();
    }
    void Update() override {
        gSeen.push_back({Time::frameCount(), RawInput::GetMouseButtonDown(0), RawInput::GetMouseButton(0),
                         RawInput::GetMouseButtonUp(0), RawInput::mousePosition(), RawInput::touchCount()});
    }
};

// A camera over a white square; a draw-stage hook counts the frames that were drawn.
void BuildWatched(Scene&) {
    // A count of 0 after a run proves that it was refused before its scene was built.
    ++gLoads;
    GameObject* cam = GameObject::Create("Main Camera");
    // The x and y of scripted events are world points, turned into pixels through the main camera,
    // which this tag marks.
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 5;
    GameObject* square = GameObject::Create("Square");
    square->AddComponent<SpriteRenderer>()->sprite = Sprite::Square();
    GameObject::Create("Watcher")->AddComponent<Watcher>();
}

// Asks the game to end in its fifth frame.
class Quitter : public Component {
protected:
    void Update() override {
        // The frame that asks to quit is still finished and counted, so a report of such a run
        // shows frame 5.
        if (Time::frameCount() >= 5) Application::Quit();
    }
};

// Builds on the watched scene, so the load count, the camera and the white square are the same in
// both.
void BuildQuitting(Scene& scene) {
    BuildWatched(scene);
    GameObject::Create("Quitter")->AddComponent<Quitter>();
}

// Gives each test a fresh folder, zeroed records and a draw counter around runs that happen inside
// this process. State that App::Run leaves in statics would otherwise pass from one test to the
// next.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs for every test, but the scene builders stay registered for the whole process,
        // so they are registered only once.
        static bool registered = false;
        if (!registered) {
            Scene::RegisterBuilder("Watched", BuildWatched);
            Scene::RegisterBuilder("Quitting", BuildQuitting);
            demo::RegisterDemos();
        }
        registered = true;
        gSeen.clear();
        gLoads = gDraws = 0;
        // The process id and the test's name keep tests that run at the same time, in one process
        // or several, out of each other's folders.
        dir = fs::path(::testing::TempDir()) / ("korvane_runner_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        drawHook = FrameLoop::AddHook(Stage::AfterDraw, [] { ++gDraws; });
    }
    void TearDown() override {
        // A hook left behind would count along with the next test's own, and one drawn frame would
        // then read as 2.
        FrameLoop::RemoveHook(drawHook);
        // The --mobile, --dev and --release options change static state, so it is put back to what
        // the build starts with.
        Application::SetMobilePlatform(false);
        Application::SetDevelopmentBuild(KORVANE_DEV_BUILD_DEFAULT);
        fs::remove_all(dir);
    }
    std::string File(const std::string& name) const { return (dir / name).string(); }
    std::string WriteScript(const std::string& json) const {
        std::string path = File("script.json");
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk when its path is returned. A second call in the same test replaces the first
        // script.
        std::ofstream(path) << json;
        return path;
    }
    // A small headless run of the "Watched" scene with the given extra options.
    int RunWatched(std::vector<std::string> extra) const {
        // Since an option given twice is refused, the extra ones must not repeat any of these:
        // another --size, say, would turn the run into a usage error.
        std::vector<std::string> args = {"--headless", "--size", "320x180", "--scene", "Watched", "--data-dir",
                                         File("data")};
        args.insert(args.end(), extra.begin(), extra.end());
        return App::Run(args);
    }
    static Json ReadJson(const std::string& path) {
        std::ifstream in(path);
        // A missing or broken report makes parse throw, which fails the test instead of giving
        // empty values.
        return Json::parse(in);
    }
    fs::path dir;
    int drawHook = 0;
};

}  // namespace

TEST_F(RunnerTest, HeadlessDemoRunWritesAPictureAndAReport) {
    std::string shot = File("shot.png"), report = File("report.json");
    ASSERT_EQ(App::Run({"--headless", "--frames", "12", "--size", "320x180", "--seed", "5", "--screenshot", shot,
                        "--report", report, "--scene", demo::kDemoScene, "--data-dir", File("data")}),
              App::kExitOk);
    Image picture;
    std::string error;
    ASSERT_TRUE(ReadPngFile(shot, picture, &error)) << error;
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 180);
    Json r = ReadJson(report);
    EXPECT_EQ(r["frame"], 12);
    // Without --dt a headless frame lasts 1/60 second whatever the real time taken: 12 frames make
    // 0.2 seconds.
    EXPECT_NEAR(r["time"].get<double>(), 12.0 / 60, 1e-4);
    EXPECT_EQ(r["timeScale"], 1);
    EXPECT_EQ(r["objects"]["Ground"], 1);
    EXPECT_EQ(r["objects"]["Box"], 2);
    EXPECT_EQ(r["objects"]["Ball"], 2);
    EXPECT_EQ(r["objects"]["Main Camera"], 1);
    // Asked with contains, as [] on this non-const object would add the missing key.
    EXPECT_FALSE(r["objects"].contains("Stain")) << "a child is not a top-level object";
    EXPECT_EQ(r["bodies"]["total"], 5);
    EXPECT_LE(r["bodies"]["awake"].get<int>(), 5);
    EXPECT_EQ(gDraws, 1) << "headless draws only the captured frame";
    // The later runs in this process depend on it: each must start with no scene left over.
    EXPECT_EQ(Scene::Active(), nullptr) << "the run cleans up after itself";
}

TEST_F(RunnerTest, ScriptedInputReachesTheSceneInItsFramesThroughTheMainCamera) {
    // The screenshot of frame 4 stands after the events of frames 5 and 6: a script need not list
    // its events in frame order. The "up" event gives no position.
    std::string script = WriteScript(R"([
        {"frame":3,"mouse":"down","x":0,"y":0},
        {"frame":5,"mouse":"move","x":2.5,"y":-2.5},
        {"frame":6,"mouse":"up"},
        {"frame":4,"screenshot":")" + File("four.png") + R"("}])");
    ASSERT_EQ(RunWatched({"--frames", "8", "--script", script}), App::kExitOk);
    ASSERT_EQ(gSeen.size(), 8u);
    // With the button pressed in frame 3 and released in frame 6, down is true in 3 alone, held in
    // 3, 4 and 5, and up in 6 alone. In the frame of the release the button no longer counts as
    // held.
    for (const Seen& s : gSeen) {
        EXPECT_EQ(s.down, s.frame == 3) << "frame " << s.frame;
        EXPECT_EQ(s.held, s.frame >= 3 && s.frame < 6) << "frame " << s.frame;
        EXPECT_EQ(s.up, s.frame == 6) << "frame " << s.frame;
    }
    // 320×180 pixels over 10 world units of height: 18 pixels a unit, the origin in the middle.
    EXPECT_NEAR(gSeen[2].mouse.x, 160, 0.01);
    EXPECT_NEAR(gSeen[2].mouse.y, 90, 0.01);
    // The world point (2.5, -2.5) lands at 160 + 45 = 205 and 90 - 45 = 45. The mouse's y grows
    // upwards like the world's, so a point below the centre has the smaller y.
    EXPECT_NEAR(gSeen[4].mouse.x, 160 + 2.5 * 18, 0.01);
    EXPECT_NEAR(gSeen[4].mouse.y, 90 - 2.5 * 18, 0.01);
    EXPECT_TRUE(fs::exists(File("four.png")));
    // Eight frames ran, but only the one with a screenshot was drawn.
    EXPECT_EQ(gDraws, 1);
}

TEST_F(RunnerTest, OptionsReachTheGame) {
    // The second pass turns both settings round, so a value left over from the first, or one never
    // passed on, fails in one of the two.
    for (bool mobile : {false, true}) {
        std::vector<std::string> extra = {"--frames", "1", "--seed", "42", mobile ? "--dev" : "--release"};
        if (mobile) extra.push_back("--mobile");
        ASSERT_EQ(RunWatched(extra), App::kExitOk);
        EXPECT_EQ(gSawMobile, mobile);
        EXPECT_EQ(gSawDev, mobile) << "--dev / --release";
        EXPECT_EQ(gSawDataPath, File("data"));
    }
    // Taken from the second pass, which ran with --dev and --mobile. The next run has the same
    // seed without them, so the first random value must depend on the seed alone.
    float first = gFirstRandom;
    ASSERT_EQ(RunWatched({"--frames", "1", "--seed", "42"}), App::kExitOk);
    EXPECT_EQ(gFirstRandom, first) << "the same seed repeats the run";
    ASSERT_EQ(RunWatched({"--frames", "1", "--seed", "43"}), App::kExitOk);
    EXPECT_NE(gFirstRandom, first);
}

TEST_F(RunnerTest, ARefusedScriptStopsTheRunBeforeAnyFrame) {
    // The press in frame 2 is fine by itself; the fault is in the second event, [1] counting from
    // 0. The whole script is checked ahead, following which fingers are down, so not even the good
    // event is played.
    std::string script = WriteScript(R"([{"frame":2,"mouse":"down"},{"frame":3,"touch":"moved","finger":0,"sx":1,"sy":1}])");
    std::string report = File("report.json");
    ::testing::internal::CaptureStderr();
    int code = RunWatched({"--frames", "5", "--script", script, "--report", report});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, App::kExitUsage);
    EXPECT_NE(err.find("event [1] (frame 3): finger 0 is not down"), std::string::npos) << err;
    EXPECT_EQ(gLoads, 0) << "the scene was never loaded";
    EXPECT_FALSE(fs::exists(report));

    ::testing::internal::CaptureStderr();
    code = RunWatched({"--frames", "5", "--script", File("missing.json")});
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, App::kExitUsage);
    EXPECT_NE(err.find("missing.json"), std::string::npos) << err;
}

TEST_F(RunnerTest, AClickWithNoInterfaceStopsTheRunAtItsFrame) {
    // Unlike a finger that was never down, a missing element can only be found out when the
    // click's frame comes and the interface is searched. So the run starts, ends with kExitFailure
    // instead of kExitUsage, and still writes its report.
    std::string script = WriteScript(R"([{"frame":4,"click":"Spawn"}])");
    std::string report = File("report.json");
    ::testing::internal::CaptureStderr();
    int code = RunWatched({"--frames", "9", "--script", script, "--report", report});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, App::kExitFailure);
    EXPECT_NE(err.find("event [0] (frame 4): no interface element named \"Spawn\""), std::string::npos) << err;
    EXPECT_EQ(ReadJson(report)["frame"], 3) << "frames before the fault ran; the report shows where it stopped";
}

TEST_F(RunnerTest, BadCommandLinesAndUnknownScenesAreRefused) {
    struct Case { std::vector<std::string> args; int code; const char* message; };
    // These go straight to App::Run, without the fixture's own options. The screenshot case names
    // a registered scene, so that only the file can be at fault. The last case leaves out --scene
    // and so shows the default, "Play", which is not registered in this test.
    const Case cases[] = {
        {{"--frames", "ten"}, App::kExitUsage, "korvane: --frames needs a whole number"},
        {{"--bogus"}, App::kExitUsage, "unknown option \"--bogus\""},
        {{"--headless", "--frames", "1", "--scene", "Nowhere", "--data-dir", "/tmp"}, App::kExitUsage,
         "there is no scene named \"Nowhere\""},
        {{"--headless", "--frames", "1", "--scene", "Watched", "--screenshot", "/nonexistent-folder/a.png",
          "--data-dir", "/tmp"},
         App::kExitUsage, "cannot write the screenshot \"/nonexistent-folder/a.png\": No such file or directory"},
        {{"--headless", "--frames", "1", "--data-dir", "/tmp"}, App::kExitUsage,
         "there is no scene named \"Play\""},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        int code = App::Run(c.args);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err;
    }
    ::testing::internal::CaptureStdout();
    // Asking for help is a success and its text goes to standard output, while the refusals above
    // go to standard error.
    EXPECT_EQ(App::Run(std::vector<std::string>{"--help"}), App::kExitOk);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("--screenshot FILE"), std::string::npos);
}

// A file the run cannot write is found before the first frame, not after the whole run has been played.
TEST_F(RunnerTest, OutputsThatCannotBeWrittenStopTheRunBeforeAnyFrame) {
    fs::create_directories(File("a folder"));
    // A folder whose name ends in .png gets past the command line's check of the name, so only a
    // look at the disk can refuse it.
    fs::create_directories(File("folder.png"));
    // The path stands inside the script, for frame 2, and must be checked before the start like
    // those on the command line.
    std::string script = WriteScript(R"([{"frame":2,"screenshot":"/nonexistent-folder/mid.png"}])");
    struct Case { std::vector<std::string> extra; std::string message; };
    const Case cases[] = {
        {{"--report", "/nonexistent-folder/r.json"}, "cannot write the report \"/nonexistent-folder/r.json\": No such"},
        {{"--report", File("a folder")}, "it is a folder"},
        {{"--report", File("fresh.json"), "--screenshot", File("folder.png")},
         "cannot write the screenshot \"" + File("folder.png") + "\": it is a folder"},
        {{"--script", script}, "cannot write the screenshot \"/nonexistent-folder/mid.png\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> extra = {"--frames", "3"};
        extra.insert(extra.end(), c.extra.begin(), c.extra.end());
        ::testing::internal::CaptureStderr();
        int code = RunWatched(extra);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, App::kExitUsage) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err;
        // The count is zeroed in SetUp and not between the cases, so a load in any earlier case
        // would show here too.
        EXPECT_EQ(gLoads, 0) << c.message << ": the scene was never loaded";
    }
    // A report path that can be written is left as it was until the run writes it.
    std::ofstream(File("old.json")) << "old";
    ASSERT_EQ(RunWatched({"--frames", "1", "--report", File("old.json")}), App::kExitOk);
    // Parsing also proves that the old text was replaced whole, since "old" is not valid JSON.
    EXPECT_EQ(ReadJson(File("old.json"))["frame"], 1);
    // In the third case the report path was good and the screenshot path was not, so the run
    // stopped with a report it could have written but never did.
    EXPECT_FALSE(fs::exists(File("fresh.json"))) << "checking a path leaves nothing behind";
}

// Headless with a script and no frame count, the run ends with the script's last event (its last release
// included); with a frame count, events after it are said to be left out.
TEST_F(RunnerTest, AHeadlessScriptRunEndsWithTheScriptAndSaysWhatAFrameCountCutsOff) {
    std::string script = WriteScript(R"([{"frame":3,"mouse":"down","sx":1,"sy":1},{"frame":6,"mouse":"up"},
                                         {"frame":7,"key":"R"}])");
    std::string report = File("report.json"), shot = File("end.png");
    // Nothing in the watched scene asks to quit and no --frames is given, so only the end of the
    // script can stop this run.
    ASSERT_EQ(RunWatched({"--script", script, "--report", report, "--screenshot", shot}), App::kExitOk);
    EXPECT_EQ(ReadJson(report)["frame"], 8) << "the key press of frame 7 is let go in frame 8";
    EXPECT_TRUE(fs::exists(shot)) << "the picture of the last frame";
    EXPECT_EQ(gDraws, 1);

    ::testing::internal::CaptureStderr();
    // Five frames cut off both the release in frame 6 and the key in frame 7. The run still counts
    // as a success; the warning names the latest event, 7, and not the first one lost.
    ASSERT_EQ(RunWatched({"--frames", "5", "--script", script, "--report", report}), App::kExitOk);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the script has events up to frame 7, after the run's last frame 5"), std::string::npos)
        << err;
    EXPECT_EQ(ReadJson(report)["frame"], 5);
    ::testing::internal::CaptureStderr();
    // The limit case: frame 7 is played, and only the key's automatic release in frame 8 falls
    // outside the run.
    ASSERT_EQ(RunWatched({"--frames", "7", "--script", script}), App::kExitOk);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("warning"), std::string::npos) << "a release after the last frame is no event: " << err;
}

TEST_F(RunnerTest, ARunWithoutAFrameCountEndsWhenTheGameQuitsAndPicturesWhereItStopped) {
    std::string shot = File("end.png"), report = File("report.json");
    // With neither a frame count nor a script, the game's own Quit is the only thing that ends
    // this run.
    ASSERT_EQ(App::Run({"--headless", "--size", "320x180", "--scene", "Quitting", "--data-dir", File("data"),
                        "--screenshot", shot, "--report", report}),
              App::kExitOk);
    EXPECT_EQ(ReadJson(report)["frame"], 5);
    Image picture;
    std::string error;
    ASSERT_TRUE(ReadPngFile(shot, picture, &error)) << error;
    EXPECT_EQ(picture.width, 320);
    // The white square in the middle of the view is in the picture.
    const uint8_t* middle = picture.at(160, 90);
    // Pixel (160, 90) is the centre of the 320x180 picture, where the square stands. All three
    // channels must be high, as a coloured background could pass with one or two.
    EXPECT_GT(middle[0], 200);
    EXPECT_GT(middle[1], 200);
    EXPECT_GT(middle[2], 200);
    // At most one, where the runs with a known last frame expect exactly one: here the last frame
    // is known only once the game has asked to quit.
    EXPECT_LE(gDraws, 1) << "headless, no frame is drawn only to be thrown away";
}
