#pragma once
// The runner behind the korvane program: reads the command line, opens a window (or a headless drawing surface),
// loads a scene by its builder's name and runs frames until the window closes, the game quits, or the frame count
// is reached (headless, with a script and no frame count: until the script's last event); plays a script, takes
// screenshots, writes the state report. The files it will write are checked before the first frame.
//
// In a window: a resizable 1280×720 window (high-DPI aware), real mouse, touch and keys, vsync off and the frame
// rate capped at Application::targetFrameRate() (60 when the game asks for none); frame time is measured unless
// --dt fixes it. Headless: no display needed; frame time 1/60 s unless --dt says otherwise; only frames that are
// captured are drawn.
//
// The program registers its scene builders (Scene::RegisterBuilder; "Play" is the scene run when --scene names
// none) before calling Run.
#include "platform/app/command_line.h"
#include <string>
#include <vector>

namespace engine {

class App {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;   // the run could not be done (no GL, a file not written, script fault)
    static constexpr int kExitUsage = 2;     // bad options or a refused script: nothing ran

    // The arguments as main receives them (the program name first): the program's one run, nothing runs after it.
    static int Run(int argc, char** argv);
    // The arguments after the program name.
    static int Run(const std::vector<std::string>& args);
    // Options already read. Everything the run set up is torn down again before it returns, so tests may run
    // several in one process.
    static int Run(const RunOptions& options);

    static constexpr const char* kDefaultScene = "Play";

private:
    static int RunCommandLine(const std::vector<std::string>& args, bool lastInProcess);
};

}  // namespace engine
