// The tool bar and the spawn tool in the play scene, played as a player would: whole headless runs of the game
// with scripted clicks, taps and touches, judged by the state report the run writes at its end.
#include "content/tool_bar.h"
#include "platform/render/image.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include "support/play_run.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace play_test;

namespace {

class ToolBarPlay : public PlayTest {
protected:
    // Runs the play scene for `frames` frames with `script` on its screen and returns the report; a failed run
    // fails the test.
    Json Play(const Script& script, int frames) { return PlayTest::Play(script, Options(frames, script.screen())); }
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
    Script script;
    script.Click(5, "Spawn").Click(10, "SpawnMode").Click(15, "Human");
    // On open ground, beyond the props at the start-up human's side.
    script.Tap(20, 5.6f, 0.2f).Tap(30, 7.1f, 0.2f).Tap(40, 8.6f, 0.2f);
    Json report = Play(script, 180);

    const Json& humans = report.at("humans");
    ASSERT_EQ(humans.size(), 4u) << "the start-up human and three placed ones";
    for (float x : {5.6f, 7.1f, 8.6f}) {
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
    Script script;
    script.Click(5, "Spawn").Click(10, "Human");
    // On the open spawn panel, on its title (wherever the tool bar's width puts the panel): over the interface,
    // so nothing is placed.
    script.Click(20, "SpawnPanel/Previews/Title");
    script.Tap(30, 7, 0.2f);
    script.Tap(40, 10, 0.2f);   // the selection has ended: nothing more
    Json report = Play(script, 60);

    EXPECT_EQ(report.at("humans").size(), 2u);
    EXPECT_EQ(HumansNear(report, 7, 1), 1) << "the one copy stands where the scene was tapped";
    EXPECT_EQ(report.at("tools").at("spawn").at("selected"), "");
    EXPECT_EQ(report.at("tools").at("spawn").at("modeLabel"), "One");
}

// The spawn panel is as tall as its catalogue: the scene below it, where a full-height panel used to reach, takes taps
// that place the template.
TEST_F(ToolBarPlay, TheSpawnPanelEndsWithItsCatalogueAndATapBelowItPlaces) {
    // Tall screens with the interface at half its size, so the whole catalogue fits (otherwise it fills the height
    // left and scrolls).
    StoreOption("UISizeMultiplier", 2);
    for (Screen screen : {Screen{"tall desktop", 1280, 2400, false}, Screen{"tall phone", 1080, 2400, true}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        // Near the foot of the screen, under the middle of the panel (which is narrow at this interface size).
        const float sx = screen.width * 0.25f, sy = screen.height * 0.06f;
        Script script(screen);
        script.Click(5, "Spawn").Click(10, "Crate").ScreenDown(20, sx, sy).Up(22);
        Json report = Play(script, 30);
        Box panel{};
        for (const Json& p : report.at("tools").at("interface"))
            if (p.at("name") == "SpawnPanel") panel = BoxOf(p);
        ASSERT_TRUE(panel.x < sx && sx < panel.x + panel.w) << "the tap is under the panel, which is still open";
        EXPECT_GT(panel.y, sy + 10) << "the panel ends well above the foot of the screen";
        EXPECT_EQ(report.at("props").size(), 4u) << "a crate was placed below the panel, beside the scene's three";
        EXPECT_EQ(report.at("tools").at("spawn").at("selected"), "") << "and the single pick is used up";
    }
}

// The options page is one of the panels the tool bar shows one at a time, and nothing shows through it.
TEST_F(ToolBarPlay, TheOptionsPageTakesTurnsWithTheToolPanelsAndIsOpaque) {
    const std::string picture = _dir + "/page.png";
    Script script;
    script.Click(5, "Spawn").Click(10, "Options").Shot(12, picture);
    auto shown = [](const Json& report) {
        std::vector<std::string> names;
        for (const Json& p : report.at("tools").at("interface")) names.push_back(p.at("name"));
        return names;
    };
    auto has = [](const std::vector<std::string>& names, const char* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    Json page = Play(script, 13);
    EXPECT_EQ(page.at("tools").at("activePanel"), "Options Page");
    EXPECT_TRUE(has(shown(page), "Options Page"));
    EXPECT_FALSE(has(shown(page), "SpawnPanel")) << "opening the page hid the spawn panel";
    for (const Json& b : page.at("tools").at("buttons"))
        if (b.at("name") == "Spawn") {
            EXPECT_FALSE(b.at("outlined").get<bool>()) << "and its button's outline";
        }

    // In the page's margin between its two bottom buttons only the page itself is drawn: its own colour, with
    // nothing of the scene behind it mixed in.
    Box box{};
    for (const Json& p : page.at("tools").at("interface"))
        if (p.at("name") == "Options Page") box = BoxOf(p);
    engine::Image shot;
    std::string error;
    ASSERT_TRUE(engine::ReadPngFile(picture, shot, &error)) << error;
    int x = static_cast<int>(box.x + box.w / 2), y = shot.height - static_cast<int>(box.y + box.h * 0.02f) - 1;
    const uint8_t* px = shot.at(x, y);
    const engine::Color kPage = engine::Color::Hex(0x19202a);
    EXPECT_NEAR(px[0], kPage.r * 255, 2) << "at " << x << ", " << y;
    EXPECT_NEAR(px[1], kPage.g * 255, 2);
    EXPECT_NEAR(px[2], kPage.b * 255, 2);

    // A tool opened over the page hides it (and the page saves as it closes); its Close button hides it as well.
    script.Click(15, "Spawn");
    Json tool = Play(script, 17);
    EXPECT_EQ(tool.at("tools").at("activePanel"), "SpawnPanel");
    EXPECT_FALSE(has(shown(tool), "Options Page"));
    script.Click(20, "Options").Click(25, "Close");
    Json closed = Play(script, 27);
    EXPECT_EQ(closed.at("tools").at("activePanel"), "");
    EXPECT_FALSE(has(shown(closed), "Options Page"));
    EXPECT_FALSE(has(shown(closed), "SpawnPanel"));
}

TEST_F(ToolBarPlay, TheHintShowsOnPickingOnlyUntilTheFirstPlacementOfTheProcess) {
    Script pick;
    pick.Click(5, "Spawn").Click(10, "Crate");
    EXPECT_TRUE(Play(pick, 20).at("tools").at("spawn").at("hint").get<bool>()) << "nothing placed yet";

    Script place = pick;
    place.Tap(20, 6, 1);
    EXPECT_FALSE(Play(place, 30).at("tools").at("spawn").at("hint").get<bool>());

    // A later run in the same process (the scene restarted, say): picking no longer shows the hint.
    Json again = Play(pick, 20);
    EXPECT_EQ(again.at("tools").at("spawn").at("selected"), "Crate");
    EXPECT_FALSE(again.at("tools").at("spawn").at("hint").get<bool>());
}

TEST_F(ToolBarPlay, CleanBloodAfterABloodyFallRemovesTheStains) {
    // Four humans dropped from high up (below the buttons in the top corners) land hard and bleed on the ground.
    Script script;
    script.Click(5, "Spawn").Click(8, "SpawnMode").Click(10, "Human");
    for (int i = 0; i < 4; ++i) script.Tap(15 + 4 * i, 3.0f + 3 * i, 9.5f);
    script.Click(34, "Spawn");
    Json bloody = Play(script, 200);
    ASSERT_EQ(bloody.at("humans").size(), 5u);
    ASSERT_GT(bloody.at("stains").get<int>(), 0) << "the falls leave stains";

    script.Click(198, "CleanBlood");
    Json cleaned = Play(script, 200);
    EXPECT_EQ(cleaned.at("stains").get<int>(), 0);
    EXPECT_EQ(cleaned.at("humans").size(), 5u) << "cleaning touches only the blood";
}

TEST_F(ToolBarPlay, RestartFromAPauseBringsBackAFreshSceneAtNormalSpeed) {
    Script script;
    script.Click(5, "Spawn").Click(10, "SpawnMode").Click(15, "Human");
    script.Tap(20, 5.6f, 0.2f).Tap(30, 7.6f, 0.2f);
    script.Click(40, "Camera").Click(42, "Pause");
    Json paused = Play(script, 50);
    EXPECT_EQ(paused.at("timeScale").get<double>(), 0);
    EXPECT_EQ(paused.at("humans").size(), 3u);
    EXPECT_FALSE(paused.at("tools").at("cameraTool").get<bool>());

    script.Click(50, "Restart");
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
    Json standing = Play(Script(), 60);
    ASSERT_EQ(standing.at("humans").size(), 1u);
    const Json& human = standing.at("humans")[0];
    const float chestX = (human.at("head")[0].get<float>() + human.at("hips")[0].get<float>()) / 2;
    const float chestY = (human.at("head")[1].get<float>() + human.at("hips")[1].get<float>()) / 2;

    // The mouse goes down on the chest and stays there.
    auto grabScript = [&](bool grabOff) {
        Script s;
        if (grabOff) s.Click(5, "Grab");
        s.Down(60, chestX, chestY);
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
    Json report = Play(Script().Click(5, "Sample").Click(10, "Spawn"), 20);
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
    Script script(kPhone);
    script.Click(5, "Spawn").Click(10, "Human").Down(20, 8, 0.2f).Up(24);
    Json report = Play(script, 40);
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
        Json report = Play(Script(screen).Click(5, "Spawn").Click(10, "Human"), 20);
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
        // The bar fills the height below the time panel: on a phone 1080 pixels tall its buttons make three
        // columns of thumb-sized buttons.
        EXPECT_LT(bar.x + bar.w, screen.width * 0.2f) << "the bar keeps to the left edge";

        // Phones are played with thumbs: about 9 mm on a phone of this size; a mouse needs less.
        const float minimum = screen.mobile ? 120 : 60;
        std::vector<Box> buttons;
        for (const Json& b : tools.at("buttons")) buttons.push_back(BoxOf(b));
        std::vector<std::string> names;
        for (const Box& b : buttons) names.push_back(b.name);
        for (const std::string& name : kButtons)
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << "a button named " << name;
        // Read row by row, top to bottom: the panels by group (spawning and building, editing, control and care,
        // blueprints), the switches, cleaning and restarting, then online.
        std::vector<Box> reading = buttons;
        std::sort(reading.begin(), reading.end(), [](const Box& a, const Box& b) {
            return std::abs(a.y - b.y) > 1 ? a.y > b.y : a.x < b.x;
        });
        std::vector<std::string> read;
        for (const Box& b : reading) read.push_back(b.name);
        EXPECT_EQ(read, (std::vector<std::string>{"Spawn", "Build", "Rope", "Move", "Delete", "Edit", "Control",
                                                  "Medkit", "Blueprints", "Camera", "Grab", "CleanBlood",
                                                  "CleanGarbage", "Clean", "Restart", "Suggestions"}));
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(Inside(buttons[i], bar)) << buttons[i].name;
            EXPECT_GE(std::min(buttons[i].w, buttons[i].h), minimum) << buttons[i].name;
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(Overlap(buttons[i], buttons[j])) << buttons[i].name << " and " << buttons[j].name;
        }
    }
}

}  // namespace
