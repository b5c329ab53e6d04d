// A seeded headless run repeats exactly, whatever is drawn: pictures taken along the way (which draw those frames)
// leave every value of the state report as it was, byte for byte.
#include "support/play_run.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

using namespace play_test;
namespace fs = std::filesystem;

namespace {

class RepeatableRun : public PlayTest {
protected:
    // The report's text after a run of `script`, each run with a fresh data folder as on a new device.
    std::string ReportOf(const Json& script, const std::string& name) {
        engine::RunOptions o = Options(150);
        o.frameTime = 1.0 / 60;
        o.seed = 7;
        o.dataDir = _dir + "/" + name + "-data";
        return PlayReport(script, o);
    }
};

}  // namespace

TEST_F(RepeatableRun, PicturesTakenAlongTheWayChangeNothingInTheRun) {
    // The first human is picked up by the chest, swung and thrown: its segments move between physics steps, so a
    // drawn frame shows them in between; then it lands and tumbles.
    Json script = Json::array();
    script.push_back({{"frame", 20}, {"mouse", "down"}, {"x", -0.06}, {"y", 1.5}});
    for (int f = 21; f <= 34; ++f)
        script.push_back({{"frame", f}, {"mouse", "move"}, {"x", -0.06 + 0.45 * (f - 20)}, {"y", 1.5 + 0.3 * (f - 20)}});
    script.push_back({{"frame", 35}, {"mouse", "up"}});

    const std::string plain = ReportOf(script, "plain");
    ASSERT_FALSE(plain.empty());
    Json pictured = script;
    for (int f : {25, 31, 32, 60, 97})
        pictured.push_back({{"frame", f}, {"screenshot", _dir + "/at-" + std::to_string(f) + ".png"}});
    const std::string withPictures = ReportOf(pictured, "pictured");
    EXPECT_TRUE(fs::exists(_dir + "/at-97.png"));
    EXPECT_TRUE(plain == withPictures) << "the reports differ in "
                                       << Json::diff(Json::parse(plain), Json::parse(withPictures)).size()
                                       << " places";
    // And the run repeats at all: a run with the same seed and script gives the same report again.
    EXPECT_TRUE(ReportOf(script, "again") == plain);
}
