#include "support/play_run.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

namespace play_test {

nlohmann::json RunPlayScene(const std::string& workDir, const nlohmann::json& script, engine::RunOptions options) {
    static int runs = 0;
    const std::string n = std::to_string(runs++);
    const std::string scriptPath = workDir + "/script" + n + ".json", reportPath = workDir + "/report" + n + ".json";
    std::ofstream(scriptPath) << script.dump();
    options.headless = true;
    options.script = scriptPath;
    options.report = reportPath;
    options.scene = "Play";
    // A run plays as a player outside the consent regions, so the consent dialog does not cover what the script
    // presses, unless the test brings a settings file of its own.
    if (!options.dataDir.empty() && !std::filesystem::exists(options.dataDir + "/settings.json")) {
        std::filesystem::create_directories(options.dataDir);
        std::ofstream(options.dataDir + "/settings.json") << "{\"consent_required\": false}";
    }
    int code = engine::App::Run(options);
    EXPECT_EQ(code, engine::App::kExitOk) << "script " << script.dump();
    std::ifstream in(reportPath);
    if (!in) {
        ADD_FAILURE() << "no report written";
        return nlohmann::json::object();
    }
    return nlohmann::json::parse(in);
}

}  // namespace play_test
