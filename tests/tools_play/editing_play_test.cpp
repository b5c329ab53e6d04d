// The editing tools played as a player would, headless: whole runs of the game with scripted clicks, drags and
// touches, judged by the state report. Where a script has to press a handle that floats in the scene, a first short
// run finds where the handle stands and the full run presses it there (the runs repeat exactly).
#include "support/play_run.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

using namespace play_test;

namespace {

struct Point {
    float x, y;
};

// A drag from one world point to another in even steps over `frames`, let go `frames` + 2 after it began.
void Drag(Script& s, int frame, Point from, Point to, int frames) {
    s.Down(frame, from.x, from.y);
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        s.Move(frame + i, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
    s.Up(frame + frames + 2);
}

// The middle of a reported button, in screen pixels.
Point Middle(const Json& button) {
    return {button.at("x").get<float>() + button.at("w").get<float>() / 2,
            button.at("y").get<float>() + button.at("h").get<float>() / 2};
}

const Json& Named(const Json& list, const std::string& name) {
    for (const Json& b : list)
        if (b.at("name") == name) return b;
    static const Json none = Json::object();
    ADD_FAILURE() << "no " << name << " in " << list.dump();
    return none;
}

class EditingPlay : public PlayTest {
protected:
    // Each run starts as a fresh process would: no hint has done its job yet.
    Json Play(const Script& script, int frames, bool development = false) {
        engine::RunOptions o = Options(frames, script.screen());
        o.development = development;
        ForgetHints();
        return PlayTest::Play(script, o);
    }
};

// Spawns three humans on the ground, selects them with the move tool and lifts them three units by the move handle.
Script ThreeHumansSelectedAndLifted() {
    Script s;
    s.Click(5, "Spawn").Click(8, "SpawnMode").Click(11, "Human");
    for (int i = 0; i < 3; ++i) s.Tap(14 + 4 * i, 4.0f + 2 * i, 0.2f);
    s.Click(90, "Move");
    s.Down(100, 2.8f, 3.5f).Move(110, 9.2f, -0.3f).Up(112);
    // The move handle covers the rectangle: pressed in its middle and drawn up.
    s.Down(120, 6, 1.6f);
    for (int k = 1; k <= 30; ++k) s.Move(120 + k, 6, 1.6f + 0.1f * k);
    s.Up(152);
    return s;
}

int HumansAt(const Json& report, float x0, float x1) {
    int n = 0;
    for (const Json& h : report.at("humans")) {
        float x = h.at("hips")[0].get<float>();
        n += x >= x0 && x <= x1;
    }
    return n;
}

}  // namespace

TEST_F(EditingPlay, ThreeHumansLiftedTurnedAQuarterAndReleasedFallAndGetUp) {
    Script script = ThreeHumansSelectedAndLifted();
    Json probe = Play(script, 156);
    const Json& move = probe.at("editing").at("move");
    int humans = 0;
    for (const Json& o : move.at("objects")) humans += o == "Human(Clone)";
    ASSERT_EQ(humans, 3) << move.dump();
    EXPECT_NEAR(move.at("rect").at("y").get<float>(), 1.6f + 3, 0.05f) << "lifted three units";
    for (const Json& h : probe.at("humans"))
        if (h.at("hips")[0].get<float>() > 3) {
            EXPECT_GT(h.at("hips")[1].get<float>(), 3.5f) << "carried up with the rectangle";
        }

    // Two seconds on the turn handle: a quarter turn; then the release handle.
    const Point turn = Middle(Named(move.at("handles"), "MoveTurnLeft"));
    script.ScreenDown(160, turn.x, turn.y).Up(280);
    Json turned = Play(script, 284);
    ASSERT_TRUE(turned.at("editing").at("move").contains("parent"));
    EXPECT_NEAR(turned.at("editing").at("move").at("parent").at("rotation").get<float>(), 90, 2);

    script.Click(290, "MoveRelease");
    Json after = Play(script, 290 + 330);
    const Json& released = after.at("editing").at("move");
    EXPECT_TRUE(released.at("objects").empty());
    EXPECT_EQ(released.at("frozen"), 0);
    ASSERT_EQ(after.at("humans").size(), 4u);
    EXPECT_EQ(HumansAt(after, 3, 10), 3);
    for (const Json& h : after.at("humans")) {
        EXPECT_TRUE(h.at("alive").get<bool>());
        EXPECT_LT(h.at("hips")[1].get<float>(), 1.6f) << "fell back to the ground";
        EXPECT_GT(h.at("head")[1].get<float>(), h.at("hips")[1].get<float>() + 0.5f) << "and got up";
    }
}

TEST_F(EditingPlay, ACrateCopiedTwiceWithTheEditingTool) {
    Script script;
    script.Click(5, "Edit");
    Drag(script, 20, {-3, 0.5f}, {-3, 3}, 10);
    script.Click(50, "EditCopy").Click(60, "EditCopy");
    Json report = Play(script, 200);
    const Json& edit = report.at("editing").at("edit");
    EXPECT_EQ(edit.at("picked"), "Crate");
    EXPECT_TRUE(edit.at("floating").get<bool>());
    int originals = 0, copies = 0;
    for (const Json& p : report.at("props")) {
        if (p.at("name") == "Crate") {
            ++originals;
            EXPECT_GT(p.at("position")[1].get<float>(), 1.5f) << "the picked crate floats";
        }
        if (p.at("name") == "Crate(Clone)") {
            ++copies;
            EXPECT_LT(p.at("position")[1].get<float>(), 0.7f) << "each copy fell to the ground";
        }
    }
    EXPECT_EQ(originals, 1);
    EXPECT_EQ(copies, 2);
}

TEST_F(EditingPlay, AHumanDeletedByATapAndAPileByARectangle) {
    Script script;
    script.Click(5, "Spawn").Click(8, "SpawnMode").Click(11, "Crate");
    const Point pile[] = {{8, 0.5f}, {9, 0.5f}, {8.5f, 1.5f}, {8, 2.5f}, {9, 2.5f}};
    int frame = 14;
    for (Point p : pile) {
        script.Tap(frame, p.x, p.y);
        frame += 4;
    }
    script.Click(80, "Delete");
    script.Tap(90, 0, 1.2f);   // the first human, standing at the middle
    script.Click(100, "DeleteMode");
    Drag(script, 110, {7, 4.2f}, {10, 0.05f}, 6);
    Json report = Play(script, 140);

    EXPECT_TRUE(report.at("humans").empty()) << "the human went whole";
    int crates = 0, others = 0;
    for (const Json& p : report.at("props")) {
        crates += p.at("name") == "Crate(Clone)";
        others += p.at("name") != "Crate(Clone)";
    }
    EXPECT_EQ(crates, 0) << "the pile is gone";
    EXPECT_EQ(others, 3) << "the crate, the ball and the barrel outside the rectangle stay";
    const Json& del = report.at("editing").at("delete");
    EXPECT_EQ(del.at("removed"), 6);
    EXPECT_EQ(del.at("mode"), "area");
    EXPECT_EQ(del.at("label"), "[...]");
    EXPECT_FALSE(del.at("usingSelector").get<bool>());
    EXPECT_TRUE(report.at("objects").contains("Ground"));
}

// A human dropped with limbs that tear easily bleeds; a stroke of the bandage through what bleeds stops it.
TEST_F(EditingPlay, AWoundedHumanBandagedStopsBleeding) {
    StoreOption("MinForceNeededToTearOffBodyPart", 1500);
    Script script;
    script.Click(5, "Spawn").Click(8, "Human").Tap(12, 6, 5);
    // The grab tool off, so the stroke's first touch takes nothing up; paused, so what bleeds stays where it is.
    script.Click(190, "Grab").Click(195, "Pause").Click(200, "Medkit").Click(204, "Bandage");
    Json probe = Play(script, 209);
    const Json& bleeding = probe.at("editing").at("medkit").at("bleeding");
    ASSERT_FALSE(bleeding.empty()) << "the fall opened wounds";

    // A short stroke across each spot that bleeds (a torn limb may lie apart from the body).
    int frame = 210;
    for (const Json& spot : bleeding) {
        Point at{spot.at("x").get<float>(), spot.at("y").get<float>()};
        Drag(script, frame, {at.x - 0.4f, at.y}, {at.x + 0.4f, at.y}, 4);
        frame += 8;
    }
    Json report = Play(script, frame + 40);
    const Json& medkit = report.at("editing").at("medkit");
    EXPECT_TRUE(medkit.at("bleeding").empty()) << "no segment bleeds any more: " << medkit.at("bleeding").dump();
    EXPECT_GE(medkit.at("bandagesPlaced").get<int>(), static_cast<int>(bleeding.size()));
    for (const Json& h : report.at("humans"))
        for (const Json& p : h.at("parts"))
            for (const Json& spot : bleeding)
                if (p.at("name") == spot.at("part")) {
                    EXPECT_EQ(p.at("wounds"), 0) << p.at("name");
                }
}

// The move handles and the editing buttons, on a desktop screen and on a phone: every one on the screen, large
// enough for the pointer in use, and none covering another or the tool bar.
TEST_F(EditingPlay, HandlesAndFloatingButtonsAreOnScreenAndLargeEnough) {
    for (Screen screen : {kDesktop, kPhone}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        Script move(screen);
        move.Click(5, "Move");
        Drag(move, 20, {-4.2f, 3}, {-2, 0.05f}, 6);   // round the crate at x = -3, clear of a wide tool bar
        Script edit(screen);
        edit.Click(5, "Edit");
        Drag(edit, 20, {3, 0.5f}, {3, 2.5f}, 6);    // the barrel
        struct Tool {
            Script script;
            const char* section;
            const char* list;
        };
        for (const Tool& tool : {Tool{move, "move", "handles"}, Tool{edit, "edit", "buttons"}}) {
            const char* section = tool.section;
            const char* list = tool.list;
            Json report = Play(tool.script, 40);
            const Json& buttons = report.at("editing").at(section).at(list);
            ASSERT_GE(buttons.size(), 7u) << section;
            const float minimum = screen.mobile ? 120 : 60;
            Json bar = Json::object();
            for (const Json& p : report.at("tools").at("interface"))
                if (p.at("name") == "ToolBar") bar = p;
            auto overlap = [](const Json& a, const Json& b) {
                return a.at("x").get<float>() < b.at("x").get<float>() + b.at("w").get<float>() &&
                       b.at("x").get<float>() < a.at("x").get<float>() + a.at("w").get<float>() &&
                       a.at("y").get<float>() < b.at("y").get<float>() + b.at("h").get<float>() &&
                       b.at("y").get<float>() < a.at("y").get<float>() + a.at("h").get<float>();
            };
            for (size_t i = 0; i < buttons.size(); ++i) {
                const Json& b = buttons[i];
                const std::string name = b.at("name");
                EXPECT_GE(b.at("x").get<float>(), 0) << name;
                EXPECT_GE(b.at("y").get<float>(), 0) << name;
                EXPECT_LE(b.at("x").get<float>() + b.at("w").get<float>(), screen.width) << name;
                EXPECT_LE(b.at("y").get<float>() + b.at("h").get<float>(), screen.height) << name;
                EXPECT_GE(std::min(b.at("w").get<float>(), b.at("h").get<float>()), minimum) << name;
                if (!bar.empty()) {
                    EXPECT_FALSE(overlap(b, bar)) << name << " and the tool bar";
                }
                if (name == "MoveHandle") continue;   // the rectangle itself, which the others stand round
                for (size_t j = i + 1; j < buttons.size(); ++j) {
                    if (buttons[j].at("name") == "MoveHandle") continue;
                    EXPECT_FALSE(overlap(b, buttons[j])) << name << " and " << buttons[j].at("name");
                }
            }
        }
    }
}

// A restart in the middle of drawing a rectangle (Shift+R in a development build) leaves nothing of it behind: the
// fresh scene has no rubber band and its view pans at the next drag.
TEST_F(EditingPlay, ARestartInTheMiddleOfARectangleLeavesTheViewFree) {
    Script script;
    script.Click(5, "Move").Down(20, -6, 5).Move(25, -4, 3);
    script.Add({{"frame", 30}, {"key", "R"}, {"mods", {"LShift"}}});
    script.Up(36);
    Drag(script, 40, {2, 5}, {-2, 5}, 5);
    Json report = Play(script, 50, true);
    EXPECT_FALSE(report.at("editing").at("move").at("usingSelector").get<bool>());
    EXPECT_FALSE(report.at("objects").contains("Selector(Clone)"));
    EXPECT_GT(report.at("camera").at("x").get<float>(), 2) << "the view followed the drag to the left";
}
