#pragma once
// The korvane program's options. Each may be written "--name value" or "--name=value"; each may appear once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct RunOptions {
    bool headless = false;                // --headless: no window, no display needed
    int frames = 0;                       // --frames N: stop after N frames; 0: until quit, or (headless) until
                                          // the script's last event
    double frameTime = 0;                 // --dt S: fixed frame time in seconds; 0: real time (1/60 headless)
    std::optional<uint64_t> seed;         // --seed N: the random generator's seed; otherwise from the clock
    int width = 1280, height = 720;       // --size WxH
    std::string dataDir;                  // --data-dir DIR; empty: the per-user data folder
    bool mobile = false;                  // --mobile: play as a touch platform
    bool realtime = false;                // --realtime: headless frames take their frame time in real time
    std::optional<bool> development;      // --dev / --release: force the development-build flag
    std::string script;                   // --script FILE: timed input
    std::string screenshot;               // --screenshot FILE: PNG of the last frame
    std::string report;                   // --report FILE: JSON state at the end
    std::string scene;                    // --scene NAME: the scene builder; empty: "Play"
    bool lastInProcess = false;           // the program ends with this run: what only the GPU holds is not read
                                          // back into memory as the device closes
};

enum class CommandLineResult { Run, Help, Error };

// Reads the arguments after the program name. On Error, `error` says what is wrong in a line meant for the user.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args, RunOptions& out, std::string& error);
// The --help text.
std::string CommandLineUsage();

}  // namespace engine
