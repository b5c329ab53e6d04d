// The tool bar and the spawn tool in the play scene, played as a player would: whole headless runs of the game
// with scripted clicks, taps and touches, judged by the state report the run writes at its end.
#include "content/game.h"
#include "content/tool_bar.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/app/app.h"
#include "support/play_run.h"
#include "tools/spawn_panel.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <map>
#include <vector>

using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct Screen {
    int width, height;
    bool mobile;
};
constexpr Screen kDesktop{1280, 720, false};
constexpr Screen kPhone{2400, 1080, true};

class ToolBarPlay : public ::testing::Test {
protected:
    void SetUp() override {
        Korvane::RegisterGame();
        char pattern[] = "/tmp/korvane-tools-play-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        // Each test starts as a fresh process would: the hint has not done its job yet.
        Korvane::SpawnPanel::_tapToPlaceMessageShown = false;
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Runs the play scene for `frames` frames with `script` and returns the report; a failed run fails the test.
    Json Play(const Json& script, int frames, Screen screen = kDesktop) {
        engine::RunOptions o;
        o.frames = frames;
        o.seed = 1;
        o.width = screen.width;
        o.height = screen.height;
        o.mobile = screen.mobile;
        o.dataDir = _dir + "/data";
        return play_test::RunPlayScene(_dir, script, o);
    }

    static Json Click(int frame, const std::string& name) { return {{"frame", frame}, {"click", name}}; }
    // A tap of the mouse at a world point: down in one frame, up two frames later.
    static void Tap(Json& script, int frame, float x, float y) {
        script.push_back({{"frame", frame}, {"mouse", "down"}, {"x", x}, {"y", y}});
        script.push_back({{"frame", frame + 2}, {"mouse", "up"}});
    }

    std::string _dir;
};

struct Box {
    std::string name;
    float x, y, w, h;
};

Box BoxOf(const Json& j) {
    return {j.value("name", ""), j.at("x").get<float>(), j.at("y").get<float>(), j.at("w").get<float>(),
            j.at("h").get<float>()};
}

bool Overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The humans of a report whose hips stand within `reach` of x.
int HumansNear(const Json& report, float x, float reach) {
    int n = 0;
    for (const Json& h : report.at("humans"))
        if (std::abs(h.at("hips")[0].get<float>() - x) < reach) ++n;
    return n;
}

TEST_F(ToolBarPlay, ThreeTapsInMultipleModePlaceThreeStandingHumans) {
    Json script = {Click(5, "Spawn"), Click(10, "SpawnMode"), Click(15, "Human")};
    Tap(script, 20, 5, 0.2f);
    Tap(script, 30, 8, 0.2f);
    Tap(script, 40, 11, 0.2f);
    Json report = Play(script, 180);

    const Json& humans = report.at("humans");
    ASSERT_EQ(humans.size(), 4u) << "the start-up human and three placed ones";
    for (float x : {5.0f, 8.0f, 11.0f}) {
        EXPECT_EQ(HumansNear(report, x, 1), 1) << "a human where the ground was tapped at x " << x;
    }
    for (const Json& h : humans) {
        EXPECT_TRUE(h.at("alive").get<bool>());
        EXPECT_GT(h.at("head")[1].get<float>(), h.at("hips")[1].get<float>() + 0.5f) << "standing, head up";
    }
    const Json& spawn = report.at("tools").at("spawn");
    EXPECT_EQ(spawn.at("selected"), "Human") << "multiple mode keeps the template";
    EXPECT_EQ(spawn.at("modeLabel"), "Many");
    EXPECT_FALSE(spawn.at("hint").get<bool>()) << "the hint goes with the first placement";
    EXPECT_EQ(report.at("tools").at("activePanel"), "SpawnPanel");
}

TEST_F(ToolBarPlay, SingleModePlacesOnceAndATapOnThePanelPlacesNothing) {
    Json script = {Click(5, "Spawn"), Click(10, "Human")};
    // On the open spawn panel, below its last row of previews: over the interface, so nothing is placed.
    script.push_back({{"frame", 20}, {"mouse", "down"}, {"sx", 370}, {"sy", 60}});
    script.push_back({{"frame", 22}, {"mouse", "up"}});
    Tap(script, 30, 7, 0.2f);
    Tap(script, 40, 10, 0.2f);   // the selection has ended: nothing more
    Json report = Play(script, 60);

    EXPECT_EQ(report.at("humans").size(), 2u);
    EXPECT_EQ(HumansNear(report, 7, 1), 1) << "the one copy stands where the scene was tapped";
    EXPECT_EQ(report.at("tools").at("spawn").at("selected"), "");
    EXPECT_EQ(report.at("tools").at("spawn").at("modeLabel"), "One");
}

TEST_F(ToolBarPlay, TheHintShowsOnPickingOnlyUntilTheFirstPlacementOfTheProcess) {
    Json pick = {Click(5, "Spawn"), Click(10, "Crate")};
    EXPECT_TRUE(Play(pick, 20).at("tools").at("spawn").at("hint").get<bool>()) << "nothing placed yet";

    Json place = pick;
    Tap(place, 20, 6, 1);
    EXPECT_FALSE(Play(place, 30).at("tools").at("spawn").at("hint").get<bool>());

    // A later run in the same process (the scene restarted, say): picking no longer shows the hint.
    Json again = Play(pick, 20);
    EXPECT_EQ(again.at("tools").at("spawn").at("selected"), "Crate");
    EXPECT_FALSE(again.at("tools").at("spawn").at("hint").get<bool>());
}

TEST_F(ToolBarPlay, CleanBloodAfterABloodyFallRemovesTheStains) {
    // Four humans dropped from high up (below the buttons in the top corners) land hard and bleed on the ground.
    Json script = {Click(5, "Spawn"), Click(8, "SpawnMode"), Click(10, "Human")};
    for (int i = 0; i < 4; ++i) Tap(script, 15 + 4 * i, 3.0f + 3 * i, 9.5f);
    script.push_back(Click(34, "Spawn"));
    Json bloody = Play(script, 200);
    ASSERT_EQ(bloody.at("humans").size(), 5u);
    ASSERT_GT(bloody.at("stains").get<int>(), 0) << "the falls leave stains";

    script.push_back(Click(198, "CleanBlood"));
    Json cleaned = Play(script, 200);
    EXPECT_EQ(cleaned.at("stains").get<int>(), 0);
    EXPECT_EQ(cleaned.at("humans").size(), 5u) << "cleaning touches only the blood";
}

TEST_F(ToolBarPlay, RestartFromAPauseBringsBackAFreshSceneAtNormalSpeed) {
    Json script = {Click(5, "Spawn"), Click(10, "SpawnMode"), Click(15, "Human")};
    Tap(script, 20, 5, 0.2f);
    Tap(script, 30, 8, 0.2f);
    script.push_back(Click(40, "Camera"));
    script.push_back(Click(42, "Pause"));
    Json paused = Play(script, 50);
    EXPECT_EQ(paused.at("timeScale").get<double>(), 0);
    EXPECT_EQ(paused.at("humans").size(), 3u);
    EXPECT_FALSE(paused.at("tools").at("cameraTool").get<bool>());

    script.push_back(Click(50, "Restart"));
    Json restarted = Play(script, 90);
    EXPECT_EQ(restarted.at("timeScale").get<double>(), 1);
    EXPECT_EQ(restarted.at("humans").size(), 1u) << "a fresh scene with its one start-up human";
    const Json& tools = restarted.at("tools");
    EXPECT_TRUE(tools.at("cameraTool").get<bool>()) << "both tools are on again";
    EXPECT_TRUE(tools.at("grabTool").get<bool>());
    EXPECT_EQ(tools.at("activePanel"), "");
    EXPECT_EQ(tools.at("spawn").at("selected"), "");
}

TEST_F(ToolBarPlay, TheToggleButtonsSwitchTheirToolsAndTheirOutlines) {
    // Where the start-up human's chest is once it stands (a run repeats exactly, so it is there again).
    Json standing = Play(Json::array(), 60);
    ASSERT_EQ(standing.at("humans").size(), 1u);
    const Json& human = standing.at("humans")[0];
    const float chestX = (human.at("head")[0].get<float>() + human.at("hips")[0].get<float>()) / 2;
    const float chestY = (human.at("head")[1].get<float>() + human.at("hips")[1].get<float>()) / 2;

    // The mouse goes down on the chest and stays there.
    auto grabScript = [&](bool grabOff) {
        Json s = Json::array();
        if (grabOff) s.push_back(Click(5, "Grab"));
        s.push_back({{"frame", 60}, {"mouse", "down"}, {"x", chestX}, {"y", chestY}});
        return s;
    };
    Json on = Play(grabScript(false), 64);
    EXPECT_TRUE(on.at("grabber").at("HasGrabbedSomething").get<bool>()) << "with the grab tool on, a press grabs";

    Json off = Play(grabScript(true), 64);
    EXPECT_FALSE(off.at("grabber").at("HasGrabbedSomething").get<bool>());
    EXPECT_FALSE(off.at("tools").at("grabTool").get<bool>());
    EXPECT_TRUE(off.at("tools").at("cameraTool").get<bool>());

    std::map<std::string, bool> outlined;
    for (const Json& b : off.at("tools").at("buttons")) outlined[b.at("name")] = b.at("outlined").get<bool>();
    EXPECT_FALSE(outlined.at("Grab")) << "a toggle's outline follows its own clicks";
    EXPECT_TRUE(outlined.at("Camera")) << "and is left alone by the others'";
    EXPECT_FALSE(outlined.at("Spawn"));
}

// A tool panel of some later tool: it counts how often it is shown and hidden.
int gShown = 0, gHidden = 0;
class CountingPanel : public engine::Component {
protected:
    void OnEnable() override { ++gShown; }
    void OnDisable() override { ++gHidden; }
};

TEST_F(ToolBarPlay, ARegisteredToolPanelGetsItsButtonAndIsShownAlone) {
    gShown = gHidden = 0;
    Korvane::RegisterToolPanel("Sample", [](engine::Transform& canvas) {
        engine::GameObject* panel = engine::GameObject::Create("SamplePanel", &canvas);
        panel->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
        panel->AddComponent<CountingPanel>();
        return panel;
    });
    Json report = Play({Click(5, "Sample"), Click(10, "Spawn")}, 20);
    Korvane::RemoveToolPanel("Sample");

    EXPECT_EQ(gShown, 1);
    EXPECT_EQ(gHidden, 1) << "showing the spawn panel hid the other";
    EXPECT_EQ(report.at("tools").at("activePanel"), "SpawnPanel");
    std::map<std::string, bool> outlined;
    std::vector<std::string> order;
    for (const Json& b : report.at("tools").at("buttons")) {
        outlined[b.at("name")] = b.at("outlined").get<bool>();
        order.push_back(b.at("name"));
    }
    // After Spawn and the panels registered before it, before the camera and grab toggles.
    ASSERT_GE(order.size(), 2u);
    auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_EQ(order[0], "Spawn");
    ASSERT_LT(at("Sample"), static_cast<long>(order.size()));
    EXPECT_EQ(at("Sample") + 1, at("Camera"));
    EXPECT_FALSE(outlined.at("Sample")) << "the outlines of panel buttons form a radio group";
    EXPECT_TRUE(outlined.at("Spawn"));
}

TEST_F(ToolBarPlay, ATouchOnAPhonePicksAndPlaces) {
    Json script = {Click(5, "Spawn"), Click(10, "Human")};
    script.push_back({{"frame", 20}, {"touch", "began"}, {"finger", 0}, {"x", 8}, {"y", 0.2f}});
    script.push_back({{"frame", 24}, {"touch", "ended"}, {"finger", 0}});
    Json report = Play(script, 40, kPhone);
    EXPECT_EQ(report.at("humans").size(), 2u);
    EXPECT_EQ(HumansNear(report, 8, 1), 1);
}

// Every button of the bar and the open spawn panel with its hint, on a desktop screen and on a phone: on the
// screen, large enough for the pointer in use, down the left edge, and overlapping nothing.
TEST_F(ToolBarPlay, EveryButtonIsOnTheLeftEdgeLargeEnoughAndClearOfEverythingElse) {
    const std::vector<std::string> kButtons = {"Spawn", "Camera", "Grab", "CleanBlood", "CleanGarbage", "Clean",
                                               "Restart"};
    for (Screen screen : {kDesktop, kPhone}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        Json report = Play({Click(5, "Spawn"), Click(10, "Human")}, 20, screen);
        const Json& tools = report.at("tools");
        const Box whole{"screen", 0, 0, float(screen.width), float(screen.height)};

        std::vector<Box> pieces;
        for (const Json& p : tools.at("interface")) pieces.push_back(BoxOf(p));
        for (const char* shown : {"ToolBar", "SpawnPanel", "TapToPlace"}) {
            bool found = false;
            for (const Box& p : pieces) found = found || p.name == shown;
            EXPECT_TRUE(found) << shown << " is shown";
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_TRUE(Inside(pieces[i], whole)) << pieces[i].name << " is on the screen";
            for (size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(Overlap(pieces[i], pieces[j])) << pieces[i].name << " and " << pieces[j].name;
        }
        Box bar{};
        for (const Box& p : pieces)
            if (p.name == "ToolBar") bar = p;
        EXPECT_LT(bar.x + bar.w, screen.width * 0.2f) << "the bar keeps to the left edge";

        // Phones are played with thumbs: about 9 mm on a phone of this size; a mouse needs less.
        const float minimum = screen.mobile ? 120 : 60;
        std::vector<Box> buttons;
        for (const Json& b : tools.at("buttons")) buttons.push_back(BoxOf(b));
        std::vector<std::string> names;
        for (const Box& b : buttons) names.push_back(b.name);
        for (const std::string& name : kButtons)
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << "a button named " << name;
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(Inside(buttons[i], bar)) << buttons[i].name;
            EXPECT_GE(std::min(buttons[i].w, buttons[i].h), minimum) << buttons[i].name;
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(Overlap(buttons[i], buttons[j])) << buttons[i].name << " and " << buttons[j].name;
        }
    }
}

}  // namespace
