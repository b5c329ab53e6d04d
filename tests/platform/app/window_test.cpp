// A run in a window (on a virtual X server) draws what the headless run draws. Each run happens in a child process
// of its own, so the two drawing set-ups (X11 and SDL's offscreen driver) never share one process.
#include "demo/demos.h"
#include "platform/app/app.h"
#include "platform/render/image.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string d;
    while (std::getline(dirs, d, ':'))
        if (!d.empty() && ::access((fs::path(d) / program).c_str(), X_OK) == 0) return true;
    return false;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A virtual X server on a display number it picks itself; stopped when this goes.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        _pid = ::fork();
        if (_pid == 0) {
            ::close(fds[0]);
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (::poll(&p, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) _display = ":" + number;
    }
    ~VirtualDisplay() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    const std::string& display() const { return _display; }

private:
    pid_t _pid = -1;
    std::string _display;
};

// Runs the program's runner in a child process with the given environment changes; its messages go to `log`.
int RunChild(const std::vector<std::string>& args, const std::string& display, const fs::path& log) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (!std::freopen(log.c_str(), "w", stderr)) ::_exit(126);
        if (!display.empty()) {
            ::setenv("DISPLAY", display.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
        }
        ::_exit(App::Run(args));
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

TEST(WindowedRun, DrawsTheDemoSceneAsTheHeadlessRunDoes) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed, so there is no display for a window";

    fs::path dir = fs::path(::testing::TempDir()) / ("korvane_window_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path headlessShot = dir / "headless.png", windowShot = dir / "window.png", log = dir / "log.txt";
    auto args = [&](bool headless, const fs::path& shot) {
        std::vector<std::string> a = {"--frames", "30", "--dt", "0.0166666667", "--seed", "9", "--size", "640x360",
                                      "--release", "--scene", demo::kDemoScene, "--data-dir", (dir / "data").string(),
                                      "--screenshot", shot.string()};
        if (headless) a.push_back("--headless");
        return a;
    };

    demo::RegisterDemos();
    ASSERT_EQ(RunChild(args(true, headlessShot), "", log), 0) << ReadAll(log);
    VirtualDisplay x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb is installed but did not start";
    ASSERT_EQ(RunChild(args(false, windowShot), x.display(), log), 0) << ReadAll(log);

    Image a, b;
    std::string error;
    ASSERT_TRUE(ReadPngFile(headlessShot.string(), a, &error)) << error;
    ASSERT_TRUE(ReadPngFile(windowShot.string(), b, &error)) << error;
    ASSERT_EQ(a.width, 640);
    ASSERT_EQ(a.height, 360);
    ASSERT_EQ(b.width, a.width);
    ASSERT_EQ(b.height, a.height);
    // A picture of the scene, not an empty screen: much of it differs from the sky in the top-left corner.
    auto far = [](const uint8_t* p, const uint8_t* q) {
        return std::abs(int(p[0]) - int(q[0])) + std::abs(int(p[1]) - int(q[1])) + std::abs(int(p[2]) - int(q[2]));
    };
    long scene = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (far(a.at(x, y), a.at(0, 0)) > 40) ++scene;
    EXPECT_GT(scene, a.width * a.height / 10) << "the headless picture shows almost nothing";
    // Same drawing code on the same rasteriser: only rounding may differ.
    long differing = 0;
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                int d = std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c]));
                sum += d;
                worst = std::max(worst, d);
            }
            if (worst > 24) ++differing;
        }
    double pixels = double(a.width) * a.height;
    EXPECT_LT(differing / pixels, 0.005) << differing << " pixels differ by more than 24 levels";
    EXPECT_LT(sum / (pixels * 3), 1.0) << "mean difference per channel";
    if (!HasFailure()) fs::remove_all(dir);
}
