// The korvane program in a window (under a virtual X server) draws what the headless run draws.
#include "platform/render/image.h"
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace

TEST(WindowedRun, DrawsTheSamePictureAsTheHeadlessRun) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed, so the windowed run cannot be compared";
    fs::path korvane = fs::canonical("/proc/self/exe").parent_path().parent_path() / "korvane";
    if (!fs::exists(korvane)) GTEST_SKIP() << "the korvane program is not built (" << korvane << ")";

    fs::path dir = fs::path(::testing::TempDir()) / ("korvane_window_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string common = " --frames 30 --dt 0.0166666667 --seed 9 --size 640x360 --release --data-dir " +
                               (dir / "data").string();
    const fs::path headlessShot = dir / "headless.png", windowShot = dir / "window.png", log = dir / "log.txt";

    std::string headless = korvane.string() + " --headless" + common + " --screenshot " + headlessShot.string() +
                           " >" + log.string() + " 2>&1";
    ASSERT_EQ(std::system(headless.c_str()), 0) << ReadAll(log);
    // The test environment asks SDL for its offscreen driver; the window needs the X11 one.
    std::string windowed = "xvfb-run -a -s '-screen 0 1280x800x24' env -u SDL_VIDEODRIVER " + korvane.string() +
                           common + " --screenshot " + windowShot.string() + " >" + log.string() + " 2>&1";
    ASSERT_EQ(std::system(windowed.c_str()), 0) << ReadAll(log);

    Image a, b;
    std::string error;
    ASSERT_TRUE(ReadPngFile(headlessShot.string(), a, &error)) << error;
    ASSERT_TRUE(ReadPngFile(windowShot.string(), b, &error)) << error;
    ASSERT_EQ(a.width, 640);
    ASSERT_EQ(a.height, 360);
    ASSERT_EQ(b.width, a.width);
    ASSERT_EQ(b.height, a.height);
    // A picture of the scene, not an empty screen: much of it differs from the sky in the top-left corner.
    long scene = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (std::abs(int(a.at(x, y)[0]) - int(a.at(0, 0)[0])) + std::abs(int(a.at(x, y)[2]) - int(a.at(0, 0)[2])) > 30)
                ++scene;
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
    fs::remove_all(dir);
}
