// Building in the play scene as a player would, headless, judged by the state report: a bridge of three planks
// across two stacks of crates with a human dropped onto it; a human hanging from the bridge by a rope tied to its
// hand, swinging; a crate glued to the wall, a sticky pad, a hanging lamp and sign. With KORVANE_CONSTRUCTION_SHOTS
// set to a folder, each run also leaves its screenshots there, at the desktop's and at a phone's size.
#include "content/play_scene.h"
#include "support/play_run.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>

using namespace play_test;

namespace {

// The presses here lift at a point of their own (world points go through the camera as it stands at the lift).
// A tap: down, and up two frames later at the same point.
void TapAt(Script& s, int frame, float x, float y) { s.Down(frame, x, y).Up(frame + 2, x, y); }
// Press, hold a moment, move there in `steps` frames, lift.
void DragTo(Script& s, int frame, float x0, float y0, float x1, float y1, int steps = 6) {
    s.Down(frame, x0, y0);
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        s.Move(frame + 1 + i, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
    }
    s.Up(frame + steps + 2, x1, y1);
}
// The same in screen pixels (a drag that pans the view moves the world under the finger).
void ScreenDrag(Script& s, int frame, float sx0, float sy0, float sx1, float sy1, int steps = 6) {
    s.ScreenDown(frame, sx0, sy0);
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        s.ScreenMove(frame + 2 + i, sx0 + (sx1 - sx0) * t, sy0 + (sy1 - sy0) * t);
    }
    s.ScreenUp(frame + steps + 3, sx1, sy1);
}
// Scrolls the spawn panel's catalogue down to its building pieces (on a phone a drag of a third of the screen,
// so the props above them stay in sight; the weapons come below).
void ScrollCatalogue(Script& s, int frame) {
    float w = static_cast<float>(s.screen().width), h = static_cast<float>(s.screen().height);
    if (s.screen().mobile) ScreenDrag(s, frame, w * 0.3f, h * 0.15f, w * 0.3f, h * 0.5f);
    else s.Add({{"frame", frame}, {"wheel", -5}, {"sx", w * 0.3f}, {"sy", h * 0.4f}});
}
// How many pixels a world unit covers at the scene's starting zoom.
float PixelsPerUnit(const Screen& screen) {
    return static_cast<float>(screen.height) / (2 * Korvane::PlayScene::StartingViewSize(screen.mobile));
}

// Two stacks of `high` crates at x = 5.6 and x = 8.6 and a bridge of three planks across their tops: one from each
// stack reaching in, and one joining them. The grab tool is switched off first, so a press on a crate draws a plank
// instead of dragging it. Returns the frame after the last plank and the height the bridge was drawn at.
int BuildBridge(Script& s, int high, float& bridgeY) {
    s.Click(5, "Spawn");
    s.Click(8, "SpawnMode");
    s.Click(11, "Crate");
    int f = 15;
    for (float x : {5.6f, 8.6f})
        for (int i = 0; i < high; ++i, f += 10) TapAt(s, f, x, 0.5f + static_cast<float>(i));
    bridgeY = static_cast<float>(high) * 0.96f - 0.09f;   // inside the top crates
    f += 5;
    s.Click(f - 2, "Grab");
    s.Click(f, "Build");
    DragTo(s, f + 5, 5.3f, bridgeY, 7.0f, bridgeY);
    DragTo(s, f + 20, 8.9f, bridgeY, 7.6f, bridgeY);
    DragTo(s, f + 35, 6.8f, bridgeY, 7.9f, bridgeY);
    return f + 45;
}

class ConstructionPlay : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        KeepPicturesIn("KORVANE_CONSTRUCTION_SHOTS");
    }

    Json Play(const Script& script, int frames) {
        engine::RunOptions o = Options(frames, script.screen());
        if (PicturesKept()) o.screenshot = Picture(_name + "-" + script.screen().name);
        return PlayTest::Play(script, o);
    }
    // Screenshots along the way, only when asked for.
    void Shot(Script& s, int frame, const std::string& what) {
        if (PicturesKept()) s.Shot(frame, Picture(_name + "-" + what + "-" + s.screen().name));
    }

    std::string _name;
};

const Json& Humans(const Json& report) { return report.at("humans"); }

}  // namespace

TEST_F(ConstructionPlay, ABridgeOfThreePlanksAcrossTwoStacksHoldsAHumanDroppedOntoIt) {
    _name = "bridge";
    for (Screen screen : {kDesktop, kPhone}) {
        SCOPED_TRACE(screen.name);
        Script s(screen);
        float bridgeY = 0;
        int f = BuildBridge(s, 4, bridgeY);
        Shot(s, f, "built");
        s.Click(f + 10, "Spawn");
        s.Click(f + 15, "Human");
        TapAt(s, f + 20, 7.35f, bridgeY + 1.6f);
        Json report = Play(s, f + 180);

        const Json& c = report.at("constructions");
        ASSERT_EQ(c.at("planks").size(), 3u);
        for (const Json& p : c.at("planks")) {
            EXPECT_TRUE(p.at("built").get<bool>());
            EXPECT_GE(p.at("welds").get<int>(), 1) << "each plank holds on to what it was drawn across";
            EXPECT_NEAR(p.at("from")[1].get<float>(), bridgeY, 0.35f) << "the bridge stands where it was built";
            EXPECT_NEAR(p.at("to")[1].get<float>(), bridgeY, 0.35f);
            EXPECT_GE(p.at("group").get<int>(), 0) << "planks on planks are grouped";
        }
        EXPECT_EQ(c.at("planks")[2].at("welds").get<int>(), 2) << "the middle plank welds to both others";
        ASSERT_EQ(Humans(report).size(), 2u);
        const Json& dropped = Humans(report)[1];
        EXPECT_TRUE(dropped.at("alive").get<bool>());
        EXPECT_GT(dropped.at("hips")[1].get<float>(), bridgeY + 0.3f) << "it landed on the bridge, not through it";
        EXPECT_NEAR(dropped.at("hips")[0].get<float>(), 7.35f, 1.5f);
    }
}

TEST_F(ConstructionPlay, AHumanTiedByTheHandToTheBridgeHangsAndSwings) {
    _name = "rope";
    for (Screen screen : {kDesktop, kPhone}) {
        SCOPED_TRACE(screen.name);
        Script s(screen);
        float bridgeY = 0;
        int f = BuildBridge(s, 5, bridgeY);   // its top below the corner buttons on a phone
        // Paused, a human is placed under the bridge and its hand tied to the bridge's first plank; then it drops.
        s.Click(f + 5, "Pause");
        s.Click(f + 8, "Spawn");
        s.Click(f + 11, "Human");
        TapAt(s, f + 14, 7.3f, 2.4f);
        s.Click(f + 20, "Rope");
        DragTo(s, f + 23, 6.6f, bridgeY, 7.3f, 3.49f);
        s.Click(f + 35, "Rope");
        s.Click(f + 38, "Unpause");
        Shot(s, f + 75, "swinging");
        Json report = Play(s, f + 120);

        const Json& ropes = report.at("constructions").at("ropes");
        ASSERT_EQ(ropes.size(), 1u);
        const Json& rope = ropes[0];
        EXPECT_EQ(rope.at("start"), "Plank(Clone)");
        EXPECT_NE(rope.at("end").get<std::string>().find("Hand"), std::string::npos) << "tied to " << rope.at("end");
        EXPECT_FALSE(rope.at("broken").get<bool>());
        EXPECT_LE(rope.at("distance").get<float>(), rope.at("length").get<float>() + 0.05f) << "the rope holds";
        ASSERT_EQ(Humans(report).size(), 2u);
        const Json& hanging = Humans(report)[1];
        // Hanging from its hand: its head below the bridge, its feet off the ground, to one side of the knot.
        EXPECT_LT(hanging.at("head")[1].get<float>(), bridgeY);
        EXPECT_GT(hanging.at("hips")[1].get<float>(), 1.2f) << "off the ground";
        EXPECT_LT(hanging.at("head")[0].get<float>(), 7.1f) << "it swung toward the knot at x 6.6";
    }
}

TEST_F(ConstructionPlay, GlueHoldsACrateOnTheWallAndAPadLiesFlatWhereItLanded) {
    _name = "glue";
    for (Screen screen : {kDesktop, kPhone}) {
        SCOPED_TRACE(screen.name);
        Script s(screen);
        // Pan 24 units right, to the right wall, dragging the sky leftward.
        const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        float left = 24 * PixelsPerUnit(s.screen());
        int f = 10;
        while (left > 0.5f) {
            float d = std::min(left, w * 0.4f);
            ScreenDrag(s, f, w * 0.9f, h * 0.87f, w * 0.9f - d, h * 0.87f);
            left -= d;
            f += 14;
        }
        s.Click(f, "Spawn");
        s.Click(f + 3, "SpawnMode");
        ScrollCatalogue(s, f + 6);
        f += 16;
        s.Click(f, "Glue");
        TapAt(s, f + 3, 29.8f, 3);      // pressed against the wall's face
        s.Click(f + 8, "Crate");
        TapAt(s, f + 11, 29.2f, 4.4f);  // dropped onto the glue
        s.Click(f + 34, "StickyPad");
        TapAt(s, f + 37, 27.6f, 1.2f);   // right of the open spawn panel, whatever the tool bar's width
        s.Click(f + 42, "HangingLamp");
        TapAt(s, f + 45, 25.5f, 6.2f);  // both hang in the sky, clear of the open spawn panel on a phone
        s.Click(f + 50, "HangingSign");
        TapAt(s, f + 53, 27.8f, 5.8f);
        s.Click(f + 58, "Spawn");
        Json report = Play(s, f + 150);

        const Json& glue = report.at("constructions").at("glue");
        ASSERT_EQ(glue.size(), 2u);
        EXPECT_EQ(glue[0].at("name"), "Glue(Clone)");
        EXPECT_EQ(glue[0].at("welds").get<int>(), 2) << "to the wall and to the crate";
        EXPECT_EQ(glue[1].at("name"), "StickyPad(Clone)");
        EXPECT_EQ(glue[1].at("welds").get<int>(), 1);
        float tilt = std::fmod(glue[1].at("rotation").get<float>() + 180, 360.0f) - 180;
        EXPECT_NEAR(tilt, 0, 3) << "flat on the ground";
        bool crateHeld = false;
        for (const Json& prop : report.at("props"))
            if (prop.at("name") == "Crate(Clone)") crateHeld = prop.at("position")[1].get<float>() > 3;
        EXPECT_TRUE(crateHeld) << "the crate hangs on the wall by the glue";
        EXPECT_EQ(report.at("objects").value("HangingLamp(Clone)", 0), 1);
        EXPECT_EQ(report.at("objects").value("HangingSign(Clone)", 0), 1);
    }
}

TEST_F(ConstructionPlay, ARopeBetweenTwoCratesSagsWhenTheyAreBroughtTogether) {
    _name = "slack";
    for (Screen screen : {kDesktop, kPhone}) {
        SCOPED_TRACE(screen.name);
        Script s(screen);
        // Paused: two crates placed in the air four apart and tied top to top; the second is carried over beside the
        // first (paused, a drag carries the body along); then both drop, with four units of rope between them.
        s.Click(5, "Pause");
        s.Click(8, "Spawn");
        s.Click(11, "SpawnMode");
        s.Click(14, "Crate");
        TapAt(s, 17, 5, 3);
        TapAt(s, 22, 9, 3);
        s.Click(27, "Rope");
        DragTo(s, 30, 5, 3.4f, 9, 3.4f);
        s.Click(42, "Rope");
        DragTo(s, 45, 9, 3, 6.6f, 3, 10);
        s.Click(60, "Unpause");
        Json report = Play(s, 160);

        const Json& ropes = report.at("constructions").at("ropes");
        ASSERT_EQ(ropes.size(), 1u);
        EXPECT_EQ(ropes[0].at("start"), "Crate(Clone)");
        EXPECT_EQ(ropes[0].at("end"), "Crate(Clone)");
        EXPECT_NEAR(ropes[0].at("length").get<float>(), 4, 0.05f);
        EXPECT_LT(ropes[0].at("distance").get<float>(), 2) << "brought together";
        EXPECT_GT(ropes[0].at("sag").get<float>(), 0.3f) << "the slack rope hangs down between them";
    }
}
