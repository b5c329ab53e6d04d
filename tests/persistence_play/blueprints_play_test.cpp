// The blueprints tool played as a player would, in whole headless runs of the game: save what stands on the ground
// as "bridge", start the game again, find it in the gallery with its preview, and place it twice; both copies come
// to stand as the original did. Points are taken from the scene's own view and props (read from a first short
// run), so the plays hold wherever the default view and the props stand.
#include "content/game.h"
#include "persistence/blueprint_codec.h"
#include "platform/app/app.h"
#include "platform/render/image.h"
#include "platform/storage/data_folder.h"
#include "support/play_run.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Json = nlohmann::json;
namespace fs = std::filesystem;
using Korvane::BlueprintRecords::Blueprint;

namespace {

constexpr float kWidth = 1280, kHeight = 720;

class BlueprintsPlay : public ::testing::Test {
protected:
    void SetUp() override {
        Korvane::RegisterGame();
        char pattern[] = "/tmp/korvane-blueprints-play-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        // A player outside the consent regions: no consent dialog over the tool bar at the first start.
        fs::create_directories(_dir + "/data");
        std::ofstream(_dir + "/data/settings.json") << R"({"consent_required": false})";
        const Json start = Play(Json::array(), 2);
        const Json& camera = start.at("camera");
        _camera = {camera.at("x").get<float>(), camera.at("y").get<float>()};
        _halfHeight = camera.at("orthographicSize").get<float>();
    }
    void TearDown() override { fs::remove_all(_dir); }

    // One run of the game on this test's data folder: each run is the game started afresh.
    Json Play(const Json& script, int frames) {
        engine::RunOptions o;
        o.frames = frames;
        o.seed = 1;
        o.width = static_cast<int>(kWidth);
        o.height = static_cast<int>(kHeight);
        o.dataDir = _dir + "/data";
        return play_test::RunPlayScene(_dir, script, o);
    }

    // The world's x at a fraction of the starting view's width, and the view's right edge as the game zoomed all
    // the way out shows it.
    float ViewX(float fraction) const { return _camera.x + (fraction - 0.5f) * 2 * _halfHeight * kWidth / kHeight; }
    float ZoomedOutRight() const { return _camera.x + kZoomedOut * kWidth / kHeight; }

    static Json Click(int frame, const std::string& name) { return {{"frame", frame}, {"click", name}}; }
    static Json Mouse(int frame, const char* action, float x, float y) {
        return {{"frame", frame}, {"mouse", action}, {"x", x}, {"y", y}};
    }
    // The mouse at a fraction of the screen: for presses that must miss the interface on any layout.
    static Json Screen(int frame, const char* action, float fx, float fy) {
        return {{"frame", frame}, {"mouse", action}, {"sx", fx * kWidth}, {"sy", fy * kHeight}};
    }
    // Zooms all the way out, opens the gallery and places "bridge" at each point, with time to settle after.
    Json PlaceTwice(float x1, float x2, float y) const {
        Json place;
        for (int f = 2; f < 12; ++f) place.push_back({{"frame", f}, {"wheel", -1}});
        for (int i = 0; i < 2; ++i) {
            const int frame = 20 + 50 * i;
            place.push_back(Click(frame, i == 0 ? "Blueprints" : "LoadBlueprint"));
            if (i == 0) place.push_back(Click(frame + 5, "LoadBlueprint"));
            place.push_back(Click(frame + 10, "bridge/Pick"));
            place.push_back(Mouse(frame + 15, "down", i == 0 ? x1 : x2, y));
            place.push_back({{"frame", frame + 17}, {"mouse", "up"}});
        }
        return place;
    }
    Blueprint Saved() const {
        Blueprint b;
        std::string error;
        const std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAll(_dir + "/data/Blueprints/bridge.bp");
        EXPECT_TRUE(bytes && Korvane::BlueprintCodec::Read(*bytes, b, error)) << error;
        return b;
    }

    static constexpr float kZoomedOut = 13.49f;   // the camera's largest view, half its height
    std::string _dir;
    engine::Vector2 _camera;
    float _halfHeight = 5;
};

struct Placed {
    float x, y;
};

std::vector<Placed> Props(const Json& report, const std::string& name) {
    std::vector<Placed> out;
    for (const Json& p : report.at("props"))
        if (p.at("name") == name) out.push_back({p.at("position")[0].get<float>(), p.at("position")[1].get<float>()});
    std::sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) { return a.x < b.x; });
    return out;
}

}  // namespace

TEST_F(BlueprintsPlay, SaveRestartFindInTheGalleryAndPlaceTwice) {
    // The first run: the scene's crate, ball and barrel (and the human among them) under one rectangle, drawn from
    // the lower right of the screen, clear of the panel, to the lower left.
    const Json save = {Click(5, "Blueprints"),  Click(8, "BlueprintName"),        {{"frame", 10}, {"text", "bridge"}},
                       Click(12, "SaveBlueprint"), Screen(30, "down", 0.97f, 0.33f), Screen(33, "move", 0.6f, 0.2f),
                       Screen(36, "move", 0.2f, 0.02f), {{"frame", 40}, {"mouse", "up"}}};
    const Json saved = Play(save, 70);
    const Json& first = saved.at("blueprints");
    ASSERT_EQ(first.at("last").at("action"), "save");
    ASSERT_TRUE(first.at("last").at("ok").get<bool>()) << first.dump();
    EXPECT_EQ(first.at("files"), Json::array({"bridge.bp"}));
    // The preview is on its way when the run ends, or written; the game finishes writing it as it quits.
    EXPECT_TRUE(first.at("preview").at("ok").get<bool>() || first.at("preview").at("pending").get<bool>()) << first.dump();
    engine::Image preview;
    std::string error;
    ASSERT_TRUE(engine::ReadPngFile(_dir + "/data/Blueprints/bridge.png", preview, &error)) << error;
    EXPECT_EQ(preview.width, 1280);
    EXPECT_EQ(preview.height, 720);
    const std::vector<Placed> crate = Props(saved, "Crate"), barrel = Props(saved, "Barrel");
    ASSERT_EQ(crate.size(), 1u);
    ASSERT_EQ(barrel.size(), 1u);
    // Where the rectangle's centre was: the crate's place minus its place in the blueprint.
    const Blueprint b = Saved();
    const auto savedCrate = std::find_if(b.BlueprintParts.begin(), b.BlueprintParts.end(),
                                         [](const auto& p) { return p.TemplateName == "Crate"; });
    ASSERT_NE(savedCrate, b.BlueprintParts.end());
    const float cx = crate[0].x - savedCrate->Position.x, cy = crate[0].y - savedCrate->Position.y;

    // The game again: the gallery shows the blueprint with its preview.
    const Json gallery = Play({Click(5, "Blueprints"), Click(10, "LoadBlueprint")}, 20);
    EXPECT_EQ(gallery.at("blueprints").at("gallery"), Json::parse(R"([{"name": "bridge", "preview": true}])"));

    // And again: zoomed out to make room right of the props, placed twice, and left to settle.
    const float x2 = ZoomedOutRight() - 8, x1 = x2 - 10;
    const Json placed = Play(PlaceTwice(x1, x2, cy), 260);
    const Json& last = placed.at("blueprints").at("last");
    EXPECT_EQ(last.at("action"), "place");
    EXPECT_TRUE(last.at("ok").get<bool>()) << last.dump();
    // Every piece keeps its place around the rectangle's centre, and comes to rest as the original did.
    for (auto [name, original] : {std::pair{std::string("Crate(Clone)"), crate[0]}, std::pair{std::string("Barrel(Clone)"), barrel[0]}}) {
        const std::vector<Placed> copies = Props(placed, name);
        ASSERT_EQ(copies.size(), 2u) << name;
        for (size_t i = 0; i < 2; ++i) {
            const float at = i == 0 ? x1 : x2;
            EXPECT_NEAR(copies[i].x - at, original.x - cx, 0.3f) << name << " copy " << i;
            EXPECT_NEAR(copies[i].y, original.y, 0.05f) << name << " copy " << i << " stands on the ground";
        }
    }
}

// A construction of planks, a rope and crates: built with the build and rope tools right of the props, saved as
// "bridge", and placed twice after a restart; both copies stand as the original does, plank for plank and rope for
// rope.
TEST_F(BlueprintsPlay, ABridgeOfPlanksAndARopeComesBackTwice) {
    const float right = ViewX(0.985f);            // the bridge's right end, at the view's edge
    const float a = right - 3.2f, b = right - 0.6f;   // the two stacks' crates, 2.6 apart
    Json build = {Click(3, "Spawn"), Click(6, "SpawnMode"), Click(9, "Crate"), Mouse(12, "down", a, 0.5f),
                  {{"frame", 14}, {"mouse", "up"}}, Mouse(16, "down", b, 0.5f), {{"frame", 18}, {"mouse", "up"}},
                  Click(30, "Grab"), Click(32, "Build"),   // the grab tool off: presses on the crates build
                  Mouse(40, "down", a - 0.5f, 1.12f), Mouse(43, "move", (a + b) / 2, 1.12f),
                  Mouse(46, "move", b + 0.5f, 1.12f), {{"frame", 48}, {"mouse", "up"}},
                  Mouse(70, "down", a + 0.5f, 0.4f), Mouse(73, "move", (a + b) / 2, 1.1f), Mouse(76, "move", b - 0.5f, 1.9f),
                  {{"frame", 78}, {"mouse", "up"}},
                  Click(90, "Rope"), Mouse(95, "down", a, 0.5f), Mouse(98, "move", (a + b) / 2, 0.4f),
                  Mouse(101, "move", b, 0.5f), {{"frame", 103}, {"mouse", "up"}},
                  Click(110, "Spawn"), Click(113, "Crate"), Mouse(116, "down", (a + b) / 2, 3.2f),
                  {{"frame", 118}, {"mouse", "up"}},
                  Click(185, "Blueprints"), Click(188, "BlueprintName"), {{"frame", 190}, {"text", "bridge"}},
                  Click(192, "SaveBlueprint"), Mouse(200, "down", right, 3.8f), Mouse(203, "move", (a + b) / 2, 1.5f),
                  Mouse(206, "move", a - 0.55f, -0.3f), {{"frame", 210}, {"mouse", "up"}}};
    const Json built = Play(build, 240);
    ASSERT_TRUE(built.at("blueprints").at("last").at("ok").get<bool>()) << built.at("blueprints").dump();
    const Json& original = built.at("constructions");
    ASSERT_EQ(original.at("planks").size(), 2u) << original.dump();
    ASSERT_EQ(original.at("ropes").size(), 1u) << original.dump();
    EXPECT_EQ(Saved().BlueprintPlanks.size(), 2u);
    EXPECT_EQ(Saved().BlueprintParts.size(), 3u) << "three crates, and nothing of the scene's own props";
    const float cx = (right + a - 0.55f) / 2, cy = (3.8f - 0.3f) / 2;

    const float x2 = ZoomedOutRight() - 5, x1 = x2 - 9;
    const Json placed = Play(PlaceTwice(x1, x2, cy), 300);
    const Json& copies = placed.at("constructions");
    ASSERT_EQ(copies.at("planks").size(), 4u);
    ASSERT_EQ(copies.at("groups").size(), 2u) << "each copy's planks form their own construction";
    ASSERT_EQ(copies.at("ropes").size(), 2u);
    for (const Json& rope : copies.at("ropes")) {
        EXPECT_FALSE(rope.at("broken").get<bool>());
        EXPECT_NEAR(rope.at("length").get<float>(), original.at("ropes")[0].at("length").get<float>(), 1e-3);
    }
    for (const Json& plank : original.at("planks")) {
        const float fx = plank.at("from")[0].get<float>(), fy = plank.at("from")[1].get<float>();
        for (float x : {x1, x2}) {
            const auto match = std::find_if(copies.at("planks").begin(), copies.at("planks").end(), [&](const Json& c) {
                return std::abs(c.at("from")[0].get<float>() - (fx - cx + x)) < 0.1f &&
                       std::abs(c.at("from")[1].get<float>() - fy) < 0.05f &&
                       std::abs(c.at("length").get<float>() - plank.at("length").get<float>()) < 0.01f &&
                       c.at("welds") == plank.at("welds");
            });
            EXPECT_NE(match, copies.at("planks").end()) << "a copy of " << plank.dump() << " at " << x;
        }
    }
}
