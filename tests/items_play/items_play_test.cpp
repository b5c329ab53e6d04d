// Explosives, spikes and a car in the play scene, played as a player would: whole headless runs of the game with
// scripted clicks and drags, judged by the state report and by the pictures. KORVANE_ITEMS_SHOTS=folder keeps the
// pictures to look at.
#include "platform/render/image.h"
#include "support/play_run.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>

using namespace play_test;

namespace {

class ItemsPlay : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        KeepPicturesIn("KORVANE_ITEMS_SHOTS");
    }

    Json Play(const Script& script, int frames) { return PlayTest::Play(script, Options(frames)); }

    // The view panned eleven units to the right, past the props and clear of the open spawn panel, by dragging the
    // sky twice: frames 1 to 19.
    static Script PanPastTheProps() {
        Script script;
        for (int drag = 0; drag < 2; ++drag) {
            const int f = 1 + 10 * drag;
            script.ScreenDown(f, 1200, 560);
            for (int i = 1; i <= 6; ++i) script.ScreenMove(f + i, 1200 - 63.0f * static_cast<float>(i), 560);
            script.ScreenUp(f + 8, 822, 560);
        }
        return script;
    }
};

const Json* Find(const Json& list, const std::string& kind) {
    for (const Json& e : list)
        if (e.at("kind") == kind) return &e;
    return nullptr;
}

// Head well above the hips and not far to one side of them.
bool Standing(const Json& human) {
    const float dx = human.at("head")[0].get<float>() - human.at("hips")[0].get<float>();
    const float dy = human.at("head")[1].get<float>() - human.at("hips")[1].get<float>();
    return dy > 0.6f && std::abs(dx) < 0.35f;
}

// Up off the ground, the torso up: standing, or crouched on its legs when weak from losing blood (it may lean on a
// wall it was thrown against). Lying, the hips are a few tenths above the ground and the head beside them.
bool OnItsFeet(const Json& human) {
    const float hips = human.at("hips")[1].get<float>();
    return hips > 0.6f && hips < 1.3f && human.at("head")[1].get<float>() > hips + 0.5f;
}

// The mean brightness of a square of the picture around a screen point (pixels from the top left).
float Brightness(const engine::Image& img, int cx, int cy, int half) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(img.height, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(img.width, cx + half); ++x) {
            const uint8_t* p = img.at(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++n;
        }
    return n ? static_cast<float>(sum / n) : 0;
}

}  // namespace

// Five humans round a grenade whose ring is dragged off: after the fuse the blast flashes, throws them, tears some
// limbs off and knocks the rest out, leaves scorch marks, blood and debris, and the survivors get up again.
TEST_F(ItemsPlay, FiveHumansRoundAGrenadeWhoseRingIsDraggedOff) {
    Script script = PanPastTheProps();
    script.Click(22, "Spawn").Click(25, "SpawnMode").Click(28, "Human");
    // One right beside the grenade, the others two to three units off: within half the blast's radius.
    const float xs[] = {14.1f, 14.7f, 16.1f, 19.2f, 19.9f};
    for (int i = 0; i < 5; ++i) script.Tap(32 + 4 * i, xs[i], 0.2f);
    script.Click(52, "Grenade").Tap(56, 17, 0.4f).Click(62, "Spawn");

    // Where the grenade came to rest, and its ring.
    Json settled = Play(script, 100);
    const Json* grenade = Find(settled.at("explosives").at("objects"), "Grenade");
    ASSERT_NE(grenade, nullptr);
    ASSERT_TRUE(grenade->contains("ring"));
    EXPECT_FALSE(grenade->at("armed").get<bool>());
    const float rx = grenade->at("ring")[0], ry = grenade->at("ring")[1];
    const float gx = grenade->at("position")[0], gy = grenade->at("position")[1];
    ASSERT_EQ(settled.at("humans").size(), 6u) << "the first human and five more";

    // A quick pull on the ring, up and away: the pin comes out with the ring on the finger.
    script.Down(100, rx, ry);
    script.Move(101, rx - 0.3f, ry + 0.5f).Move(102, rx - 0.8f, ry + 1.2f).Move(103, rx - 1.5f, ry + 2);
    script.Up(106);
    Json armed = Play(script, 110);
    grenade = Find(armed.at("explosives").at("objects"), "Grenade");
    ASSERT_NE(grenade, nullptr);
    ASSERT_TRUE(grenade->at("armed").get<bool>()) << "the ring came off";
    EXPECT_EQ(armed.at("sounds").at("started").value("grenade_click", 0), 1);
    // The fuse: four seconds from the frame it was armed.
    const int blast = 110 + static_cast<int>(grenade->at("fuseLeft").get<float>() * 60) + 1;

    script.Shot(blast - 1, Picture("grenade_before"));
    script.Shot(blast + 2, Picture("grenade_flash"));
    script.Shot(blast + 60, Picture("grenade_aftermath"));
    Json after = Play(script, blast + 30);
    EXPECT_EQ(after.at("explosives").at("exploded"), 1);
    EXPECT_EQ(after.at("explosives").at("objects").size(), 0u);
    int knockedOut = 0, torn = 0, thrown = 0;
    for (size_t i = 1; i < after.at("humans").size(); ++i) {
        const Json& h = after.at("humans")[i];
        knockedOut += h.at("pose") == "Empty";
        thrown += std::abs(h.at("hips")[0].get<float>() - xs[i - 1]) > 1.5f;
        for (const Json& p : h.at("parts")) torn += p.at("tornOff").get<bool>();
    }
    EXPECT_GE(thrown, 4) << "they fly";
    EXPECT_GE(knockedOut, 3);
    EXPECT_GE(torn, 1) << "some limbs come off";
    EXPECT_GT(after.at("stains").get<int>(), settled.at("stains").get<int>() + 5) << "scorch marks and blood";
    EXPECT_GE(after.at("debris").get<int>(), 5) << "debris flies";
    int booms = 0;
    for (const auto& [clip, count] : after.at("sounds").at("started").items())
        if (clip.rfind("explosion", 0) == 0) booms += count.get<int>();
    EXPECT_EQ(booms, 1);

    // The flash lights up the place of the blast.
    engine::Image before, flash;
    ASSERT_TRUE(engine::ReadPngFile(Picture("grenade_before"), before));
    ASSERT_TRUE(engine::ReadPngFile(Picture("grenade_flash"), flash));
    const float cameraX = after.at("camera").at("x"), cameraY = after.at("camera").at("y");
    const float ppu = static_cast<float>(flash.height) / (2 * after.at("camera").at("orthographicSize").get<float>());
    const int sx = static_cast<int>(flash.width / 2 + (gx - cameraX) * ppu), sy = static_cast<int>(flash.height / 2 - (gy + 0.3f - cameraY) * ppu);
    EXPECT_GT(Brightness(flash, sx, sy, 30), Brightness(before, sx, sy, 30) + 40) << "the flash at " << sx << "," << sy;

    // Ten seconds on, the survivors are up again (between the walls, where the blast threw them).
    script.Shot(blast + 590, Picture("grenade_later"));
    Json later = Play(script, blast + 600);
    int up = 0, alive = 0;
    for (size_t i = 1; i < later.at("humans").size(); ++i) {
        const Json& h = later.at("humans")[i];
        if (!h.at("alive").get<bool>()) continue;
        ++alive;
        up += OnItsFeet(h);
    }
    EXPECT_GE(alive, 2);
    EXPECT_GE(up, 2) << "the survivors got up";
}

// A human dropped onto a row of floor spikes is impaled on them and bleeds.
TEST_F(ItemsPlay, AHumanDroppedOnFloorSpikesSticksOnThemAndBleeds) {
    Script script = PanPastTheProps();
    script.Click(22, "Spawn").Click(25, "SpawnMode").Click(28, "Spikes").Tap(32, 17, 0.1f);
    script.Click(40, "Human").Tap(44, 17, 3.5f);   // dropped from a height onto the points
    script.Click(50, "Spawn").Shot(150, Picture("spikes"));
    Json report = Play(script, 150);
    ASSERT_EQ(report.at("humans").size(), 2u);
    const Json& h = report.at("humans")[1];
    int stuck = 0, wounds = 0;
    for (const Json& p : h.at("parts")) {
        stuck += static_cast<int>(p.at("stuck").size());
        wounds += p.at("wounds").get<int>();
    }
    EXPECT_GE(stuck, 1) << "on the spikes";
    EXPECT_GE(wounds, stuck);
    EXPECT_LT(h.at("blood").get<float>(), h.at("initialBlood").get<float>()) << "bleeding";
    EXPECT_LT(h.at("hips")[1].get<float>(), 1.6f) << "it hangs on the spikes, not above them";
}

// A car mirrored and switched on with the editing panel's buttons drives, nose first, into a standing human and
// knocks it over.
TEST_F(ItemsPlay, ACarSwitchedOnDrivesIntoAStandingHuman) {
    Script script = PanPastTheProps();
    script.Click(22, "Spawn").Click(25, "SpawnMode").Click(28, "Human").Tap(30, 19.8f, 0.2f);
    script.Click(33, "Car").Tap(36, 15, 0.8f).Click(40, "Spawn");
    script.Click(70, "Edit").Tap(75, 15, 0.7f);
    script.Click(80, "EditFlip");   // its nose to the right now, toward the human
    script.Click(84, "EditUse").Click(88, "Edit");
    script.Shot(130, Picture("car_hit")).Shot(170, Picture("car"));
    Json report = Play(script, 170);
    const Json& car = report.at("machines").at("cars").at(0);
    EXPECT_TRUE(car.at("on").get<bool>());
    EXPECT_TRUE(car.at("flipped").get<bool>());
    EXPECT_GT(car.at("position")[0].get<float>(), 16.5f) << "it drove off to the right";
    const Json& h = report.at("humans")[1];
    EXPECT_FALSE(Standing(h)) << "knocked over";
    EXPECT_GT(h.at("hips")[0].get<float>(), 19.8f) << "and along";
}
