#pragma once
// A whole headless run of the game's play scene, as the korvane program makes one: the script is written to a file
// in `workDir`, the run plays it, and the state report it writes at its end is read back.
#include "platform/app/app.h"
#include <nlohmann/json.hpp>
#include <string>

namespace play_test {

// Runs with `options` (frames, seed, size, data folder… as the caller sets them); the script, report, scene and
// headless fields are filled in here. A run that fails or writes no report fails the calling test (and gives {}).
nlohmann::json RunPlayScene(const std::string& workDir, const nlohmann::json& script, engine::RunOptions options);

}  // namespace play_test
