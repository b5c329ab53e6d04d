/*
 * Plays a JSON script through one engine run in the test's own process and reads back the report
 * that run leaves on disk. The fixture gives the runs of a test one temporary folder, with the
 * data folder inside it, so what one run stores is there for the next. Since statics outlive a
 * run, option values go back to their defaults before each play and again at teardown, while hint
 * flags are cleared once per test. Script builds the event array that the run reads.
 */
#include "support/play_run.h"
#include "construction/attach_panel.h"
#include "construction/build_panel.h"
#include "content/game.h"
#include "control/control_panel.h"
#include "control/medkit_panel.h"
#include "persistence/options_panel.h"
#include "platform/scene/application.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"
#include "tools/delete_panel.h"
#include "tools/move_panel.h"
#include "tools/possess_panel.h"
#include "tools/spawn_panel.h"
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace play_test {

std::string RunPlaySceneReport(const std::string& workDir, const Json& script, engine::RunOptions options) {
    // Counts the runs of the whole process, so a second run in the same folder writes script1.json
    // and report1.json beside the first pair and cannot pick up an older report.
    static int runs = 0;
    const std::string n = std::to_string(runs++);
    const std::string scriptPath = workDir + "/script" + n + ".json", reportPath = workDir + "/report" + n + ".json";
    // The unnamed stream closes at the end of the statement, so the script is fully on disk before
    // the run opens it.
    std::ofstream(scriptPath) << script.dump();
    options.headless = true;
    options.script = scriptPath;
    options.report = reportPath;
    options.scene = "Play";
    // A run plays as a player outside the consent regions, so the consent dialog does not cover what the script
    // presses, unless the test brings a settings file of its own.
    if (!options.dataDir.empty() && !fs::exists(options.dataDir + "/settings.json")) {
        fs::create_directories(options.dataDir);
        std::ofstream(options.dataDir + "/settings.json") << "{\"consent_required\": false}";
    }
    int code = engine::App::Run(options);
    // A wrong exit code marks the test as failed but does not stop here: a report that was written
    // all the same is still returned.
    EXPECT_EQ(code, engine::App::kExitOk) << "script " << script.dump();
    std::ifstream in(reportPath);
    if (!in) {
        ADD_FAILURE() << "no report written";
        return "";
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Json RunPlayScene(const std::string& workDir, const Json& script, engine::RunOptions options) {
    const std::string report = RunPlaySceneReport(workDir, script, options);
    // Parsing an empty text would throw, so a missing report becomes an empty object.
    return report.empty() ? Json::object() : Json::parse(report);
}

Script& Script::Click(int frame, const std::string& name) { return Add({{"frame", frame}, {"click", name}}); }

Script& Script::Type(int frame, const std::string& text) { return Add({{"frame", frame}, {"text", text}}); }

Script& Script::Shot(int frame, const std::string& path) { return Add({{"frame", frame}, {"screenshot", path}}); }

Script& Script::Add(Json event) {
    _events.push_back(std::move(event));
    return *this;
}

Script& Script::Pointer(int frame, const std::string& phase, Json at) {
    // The point comes in as x/y, sx/sy or an empty object; the frame and the phase are added to
    // that same object. On a phone "down" at frame 10 becomes touch "began" with finger 0, on a
    // desktop mouse "down".
    at["frame"] = frame;
    if (_screen.mobile) {
        at["touch"] = phase == "down" ? "began" : phase == "move" ? "moved" : "ended";
        at["finger"] = 0;
    } else {
        at["mouse"] = phase;
    }
    return Add(std::move(at));
}

void PlayTest::SetUp() {
    Korvane::RegisterGame();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // mkdtemp writes the chosen name over the six X's in place, hence a writable string rather
    // than a constant.
    std::string pattern = std::string("/tmp/korvane-") + test->test_suite_name() + "-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _dir = pattern;
    _data = _dir + "/data";
    _pictures = _dir;
    _picturesKept = false;
    ForgetHints();
}

void PlayTest::TearDown() {
    Korvane::OptionsPanel::RestoreDefaultValues();   // options a run loaded stay with the process
    fs::remove_all(_dir);
}

engine::RunOptions PlayTest::Options(int frames, Screen screen) const {
    engine::RunOptions o;
    o.frames = frames;
    o.seed = 1;
    o.width = screen.width;
    o.height = screen.height;
    o.mobile = screen.mobile;
    o.dataDir = _data;
    return o;
}

Json PlayTest::Play(const Json& script, engine::RunOptions options) const {
    Korvane::OptionsPanel::RestoreDefaultValues();
    return RunPlayScene(_dir, script, options);
}

std::string PlayTest::PlayReport(const Json& script, engine::RunOptions options) const {
    Korvane::OptionsPanel::RestoreDefaultValues();
    return RunPlaySceneReport(_dir, script, options);
}

void PlayTest::StoreOption(const std::string& name, float value) const {
    engine::Application::SetPersistentDataPath(_data);
    engine::Files::EnsureDirectory(_data);
    // Lets go of any store still in memory, so the value is set on the one under _data. Closing
    // again after the save leaves nothing in memory, and the run has to read the file.
    engine::KeyValueStore::CloseWithoutSaving();
    engine::KeyValueStore::SetFloat("Options Panel " + name, value);
    ASSERT_TRUE(engine::KeyValueStore::Save()) << name;
    engine::KeyValueStore::CloseWithoutSaving();
}

void PlayTest::KeepPicturesIn(const char* variable) {
    // With the variable unset, pictures stay in the test's folder and go with it at teardown.
    if (const char* keep = std::getenv(variable)) {
        _pictures = keep;
        _picturesKept = true;
        fs::create_directories(_pictures);
    }
}

void PlayTest::ForgetHints() {
    // These flags are static and stay set once a hint has done its job, so without this a test's
    // outcome would depend on the tests before it.
    Korvane::SpawnPanel::_tapToPlaceMessageShown = false;
    Korvane::MovePanel::_selectAreaMessageShown = false;
    Korvane::DeletePanel::_selectObjectMessageShown = false;
    Korvane::DeletePanel::_selectAreaMessageShown = false;
    Korvane::PossessPanel::_messageShown = false;
    Korvane::MedkitPanel::_bandageMessageShown = false;
    Korvane::BuildPanel::_messageShown = false;
    Korvane::AttachPanel::_messageShown = false;
    Korvane::ControlPanel::_selectMessageShown = false;
    Korvane::ControlPanel::_giveMessageShown = false;
    Korvane::ControlPanel::_interactMessageShown = false;
}

}  // namespace play_test
