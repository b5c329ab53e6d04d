// Scripted play with armed humans, headless, as a player would go about it: place a second human and a gun, open
// the control panel, pick the standing human, offer it the gun, raise its hands and drag the gun into them, open
// its item controls, switch the grab tool off and hold the pointer on the other human. The gun fires, the other human bleeds
// and falls. On the desktop with a pistol, a shotgun and a rifle held down; on a phone with a pistol.
#include "support/play_run.h"
#include <gtest/gtest.h>
#include <string>

using namespace play_test;

namespace {

// Scrolls the spawn panel's catalogue down to its weapons.
void ScrollCatalogue(Script& s, int frame) {
    const Screen& screen = s.screen();
    float sx = screen.mobile ? 1000 : 420, sy = screen.height * 0.45f;   // on the panel, beside the tool bar
    if (screen.mobile) {
        s.ScreenDown(frame, sx, sy);
        for (int i = 1; i <= 6; ++i) s.ScreenMove(frame + i, sx, sy + 120.0f * i);
        s.Up(frame + 7);
    } else {
        s.ScreenMove(frame, sx, sy);
        s.Add({{"frame", frame + 1}, {"wheel", -30}});
    }
}

class ArmedPlay : public PlayTest {
protected:
    // The whole road with `weapon`, `hold` frames of pressing on the other human; returns the report.
    Json ShootTheOtherHuman(const std::string& weapon, int hold, Screen screen) {
        Script s(screen);
        s.Click(4, "Spawn");
        s.Click(7, "Human");
        s.Tap(10, 7.5f, 0.3f);                   // the other human, seven and a half units away
        ScrollCatalogue(s, 14);
        s.Click(24, weapon);
        s.Tap(27, 6.0f, 0.5f);                   // the gun, on the floor between the barrel and the other human
        s.Click(50, "Control");
        s.Tap(56, 0, 1.4f);                      // pick the standing human
        s.Click(62, "Give");
        // Hands up, clear of the body, and the gun carried over the props into them.
        s.Click(64, "Hands Up");
        s.Down(90, 6.05f, 0.06f);
        const float path[][2] = {{6.05f, 0.06f}, {3.0f, 2.7f}, {-0.2f, 2.45f}};
        int frame = 91;
        for (int leg = 0; leg < 2; ++leg)
            for (int i = 1; i <= 10; ++i, ++frame) {
                float t = static_cast<float>(i) / 10;
                s.Move(frame, path[leg][0] + (path[leg + 1][0] - path[leg][0]) * t,
                       path[leg][1] + (path[leg + 1][1] - path[leg][1]) * t);
            }
        s.Up(frame + 10);
        s.Click(frame + 14, "UseItem");
        s.Click(frame + 18, "Grab");             // a press on a human aims at it, not drags it
        const int aim = frame + 22;
        s.Down(aim, 7.5f, 1.95f);                // the other human's head
        s.Up(aim + hold);
        engine::RunOptions o = Options(aim + hold + 60, screen);
        o.seed = 3;
        return Play(s, o);
    }

    // What the run must show: the gun in the standing human's hand, fired, and the other human bleeding and down.
    void ExpectShotDown(const Json& report, const std::string& weapon, int leastShots, const std::string& what) {
        const Json& items = report.at("items").at("list");
        ASSERT_EQ(items.size(), 1u) << what;
        const Json& gun = items[0];
        EXPECT_EQ(gun.at("template"), weapon) << what;
        EXPECT_TRUE(gun.at("taken").get<bool>()) << what;
        EXPECT_EQ(gun.at("human"), 0) << what << ": held by the first human";
        // Either raised hand may take a one-handed gun; a two-handed one only the front hand.
        if (weapon != "Pistol") {
            EXPECT_EQ(gun.at("hand"), "front") << what;
        }
        EXPECT_GE(gun.at("shotsFired").get<int>(), leastShots) << what;
        const Json& control = report.at("items").at("control");
        EXPECT_EQ(control.at("human"), 0) << what;
        EXPECT_TRUE(control.at("itemControls").get<bool>()) << what;

        const Json& humans = report.at("humans");
        ASSERT_EQ(humans.size(), 2u) << what;
        EXPECT_EQ(humans[0].at("hands").at(gun.at("hand").get<std::string>()).at("item"), weapon) << what;
        EXPECT_TRUE(humans[0].at("alive").get<bool>()) << what << ": the shooter is unharmed";
        const Json& target = humans[1];
        int wounds = 0;
        for (const Json& p : target.at("parts")) wounds += p.at("wounds").get<int>();
        EXPECT_GT(wounds, 0) << what << ": the other human is hit";
        EXPECT_GT(report.at("stains").get<int>(), 0) << what << ": its blood stains the ground";
        EXPECT_LT(target.at("head")[1].get<float>(), 1.0f) << what << ": and it is down";
    }

};

}  // namespace

TEST_F(ArmedPlay, APistolGivenToAHumanShootsTheOtherHumanDown) {
    ExpectShotDown(ShootTheOtherHuman("Pistol", 60, kDesktop), "Pistol", 1, "pistol on the desktop");
}

TEST_F(ArmedPlay, AShotgunAndARifleHeldDownDoTheSame) {
    ExpectShotDown(ShootTheOtherHuman("Shotgun", 60, kDesktop), "Shotgun", 1, "shotgun");
    ExpectShotDown(ShootTheOtherHuman("Rifle", 90, kDesktop), "Rifle", 5, "rifle held down");
}

TEST_F(ArmedPlay, OnAPhoneTheSameRoadWorksWithAFinger) {
    ExpectShotDown(ShootTheOtherHuman("Pistol", 60, kPhone), "Pistol", 1, "pistol on a phone");
}
