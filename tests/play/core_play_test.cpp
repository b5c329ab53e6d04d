// The core frame played as a player would: whole headless runs of the game with scripted mouse input, judged by the
// state report each run writes at its end. A prop dragged up and let go falls and sounds as hard as it landed;
// paused, a dragged prop follows the pointer bodily; an option changed on the options page survives a restart.
#include "support/play_run.h"
#include <gtest/gtest.h>
#include <cmath>
#include <string>

using namespace play_test;

namespace {

// The mouse presses at `from`, glides to `to` over the frames up to `arrive` and holds there.
void Drag(Script& s, int frame, float fromX, float fromY, float toX, float toY, int arrive) {
    s.Down(frame, fromX, fromY);
    for (int f = frame + 1; f <= arrive; ++f) {
        float t = static_cast<float>(f - frame) / static_cast<float>(arrive - frame);
        s.Move(f, fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
    }
}

class CorePlay : public PlayTest {
protected:
    // Runs the play scene for `frames` frames with `script`, keeping options and the store in `data`, and returns
    // the report; a failed run fails the test.
    Json Play(const Script& script, int frames, const std::string& data = "data") {
        engine::RunOptions o = Options(frames, script.screen());
        o.frameTime = 1.0 / 60;
        o.dataDir = _dir + "/" + data;
        return PlayTest::Play(script, o);
    }

    static const Json& PropNamed(const Json& report, const std::string& name) {
        for (const Json& p : report.at("props"))
            if (p.at("name") == name) return p;
        static const Json none = Json::object();
        ADD_FAILURE() << "no prop " << name;
        return none;
    }
    static float X(const Json& prop) { return prop.contains("position") ? prop["position"][0].get<float>() : NAN; }
    static float Y(const Json& prop) { return prop.contains("position") ? prop["position"][1].get<float>() : NAN; }
};

// Where the crate lands from, how far its bottom falls, and the frame the mouse lets go.
struct Drop { float height; int release; };

TEST_F(CorePlay, APropDraggedUpAndLetGoFallsAndSoundsAsHardAsItLands) {
    constexpr float kHalfCrate = 0.48f;
    constexpr float kGravity = 10;
    float volumes[2] = {0, 0};
    int i = 0;
    for (Drop drop : {Drop{2.5f, 150}, Drop{7, 150}}) {
        // The crate has settled on the ground by frame 60; it is pressed at its centre.
        Script script;
        Drag(script, 60, -3, kHalfCrate, -8, drop.height, 90);
        script.Up(drop.release, -8, drop.height);

        // Still held: the crate hangs at the pointer.
        Json held = Play(script, drop.release - 1);
        EXPECT_EQ(held.at("grabber").at("GrabbedObject"), "Crate") << "height " << drop.height;
        EXPECT_TRUE(held.at("grabber").at("HasGrabbedSomething").get<bool>());
        EXPECT_TRUE(held.at("input").at("Hold").get<bool>());
        EXPECT_NEAR(X(PropNamed(held, "Crate")), -8, 0.1f);
        EXPECT_NEAR(Y(PropNamed(held, "Crate")), drop.height, 0.15f) << "held up at the pointer";

        // Let go: it falls to the ground, and its landing asks for a sound as loud as the fall was hard.
        Json landed = Play(script, drop.release + 100);
        EXPECT_TRUE(landed.at("grabber").at("GrabbedObject").is_null());
        EXPECT_FALSE(landed.at("grabber").at("HasGrabbedSomething").get<bool>());
        EXPECT_NEAR(Y(PropNamed(landed, "Crate")), kHalfCrate, 0.1f) << "on the ground again";
        EXPECT_NEAR(X(PropNamed(landed, "Crate")), -8, 0.6f);

        const Json* impact = nullptr;
        for (const Json& r : landed.at("sounds").at("requests"))
            if (r.at("leader") == "Crate" && r.at("frame").get<int>() > drop.release) {
                impact = &r;
                break;
            }
        ASSERT_NE(impact, nullptr) << "the landing made no sound; height " << drop.height;
        EXPECT_EQ(impact->at("clip").get<std::string>().rfind("impact_wood", 0), 0u) << impact->dump();
        EXPECT_EQ(impact->at("priority"), 255);
        // Falling from rest through the height above the ground, the squared speed is 2 g h; the full volume is
        // at a squared speed of 15.
        float expected = 2 * kGravity * (drop.height - kHalfCrate) / 15;
        volumes[i++] = impact->at("volume").get<float>();
        EXPECT_NEAR(volumes[i - 1], expected, expected * 0.15f) << "height " << drop.height;
        EXPECT_GE(landed.at("sounds").at("started").value("impact_wood_1", 0) +
                      landed.at("sounds").at("started").value("impact_wood_2", 0) +
                      landed.at("sounds").at("started").value("impact_wood_3", 0),
                  1);
    }
    EXPECT_GT(volumes[1], volumes[0] * 2) << "the higher fall sounds louder";
}

TEST_F(CorePlay, PausedTheDraggedPropFollowsThePointerBodily) {
    // Paused once everything has settled; the barrel is pressed off-centre and keeps that offset from the pointer.
    Script script;
    script.Click(60, "Pause");
    Json before = Play(script, 69);
    Drag(script, 70, 4.7f, 0.7f, 6, 4, 80);
    Json held = Play(script, 90);

    EXPECT_EQ(held.at("timeScale"), 0);
    EXPECT_EQ(held.at("grabber").at("GrabbedObject"), "Barrel");
    const Json& barrel0 = PropNamed(before, "Barrel");
    const Json& barrel = PropNamed(held, "Barrel");
    float offsetX = 4.7f - X(barrel0), offsetY = 0.7f - Y(barrel0);
    EXPECT_NEAR(X(barrel), 6 - offsetX, 0.02f);
    EXPECT_NEAR(Y(barrel), 4 - offsetY, 0.02f);
    // Nothing else moves while paused.
    for (const char* other : {"Crate", "Ball"}) {
        EXPECT_NEAR(X(PropNamed(held, other)), X(PropNamed(before, other)), 1e-3f) << other;
        EXPECT_NEAR(Y(PropNamed(held, other)), Y(PropNamed(before, other)), 1e-3f) << other;
    }

    // Let go and play on: it drops from where it was carried.
    script.Up(95, 6, 4).Click(100, "Unpause");
    Json after = Play(script, 200);
    EXPECT_EQ(after.at("timeScale"), 1);
    EXPECT_NEAR(X(PropNamed(after, "Barrel")), 6 - offsetX, 0.5f);
    EXPECT_LT(Y(PropNamed(after, "Barrel")), 1.2f) << "fell back to the ground";
}

TEST_F(CorePlay, OnAPhoneTwoFingersLiftTwoPropsAtOnce) {
    // Finger 0 takes the crate, finger 1 the barrel, once both have settled; both rise together, the barrel carried
    // aside so that it comes down on open floor whichever way the ball has rolled.
    Script script(kPhone);
    auto touch = [&](int frame, const char* phase, int finger, float x, float y) {
        script.Add({{"frame", frame}, {"touch", phase}, {"finger", finger}, {"x", x}, {"y", y}});
    };
    touch(60, "began", 0, -3, 0.48f);
    touch(60, "began", 1, 4.5f, 0.5f);
    for (int f = 61; f <= 90; ++f) {
        float t = static_cast<float>(f - 60) / 30;
        touch(f, "moved", 0, -3, 0.48f + 3 * t);
        touch(f, "moved", 1, 4.5f + 2 * t, 0.5f + 4 * t);
    }
    Json held = Play(script, 110);
    EXPECT_TRUE(held.at("grabber").at("HasGrabbedSomething").get<bool>());
    EXPECT_NEAR(Y(PropNamed(held, "Crate")), 3.48f, 0.2f);
    EXPECT_NEAR(Y(PropNamed(held, "Barrel")), 4.5f, 0.2f);
    EXPECT_NEAR(X(PropNamed(held, "Crate")), -3, 0.2f);
    EXPECT_NEAR(X(PropNamed(held, "Barrel")), 6.5f, 0.2f);

    // The first finger lifts: the crate drops, the barrel stays up.
    touch(111, "ended", 0, -3, 3.48f);
    Json one = Play(script, 200);
    EXPECT_TRUE(one.at("grabber").at("HasGrabbedSomething").get<bool>()) << "the second finger still holds";
    EXPECT_LT(Y(PropNamed(one, "Crate")), 0.7f);
    EXPECT_NEAR(Y(PropNamed(one, "Barrel")), 4.5f, 0.2f);
    EXPECT_TRUE(one.at("input").at("Hold").get<bool>()) << "the remaining finger is now the first touch";
    EXPECT_FALSE(one.at("input").at("Up").get<bool>());

    // The last finger lifts: everything is let go, and with no finger left Up stays set.
    touch(201, "ended", 1, 6.5f, 4.5f);
    Json none = Play(script, 260);
    EXPECT_FALSE(none.at("grabber").at("HasGrabbedSomething").get<bool>());
    EXPECT_LT(Y(PropNamed(none, "Barrel")), 0.7f);
    EXPECT_TRUE(none.at("input").at("Up").get<bool>()) << "59 frames after the lift";
    EXPECT_FALSE(none.at("input").at("Hold").get<bool>());
}

// The default view on a phone shows the first human big enough to see and take with a thumb: its height is over a
// fifth of the screen's, and it stands in the view, clear of its top and bottom edges.
TEST_F(CorePlay, OnAPhoneTheDefaultViewShowsAHumanAtAComfortableSize) {
    Json report = Play(Script(kPhone), 60);
    const Json& camera = report.at("camera");
    const Json& human = report.at("humans").at(0);
    float size = camera.at("orthographicSize").get<float>(), y = camera.at("y").get<float>();
    float head = human.at("head")[1].get<float>() + 0.2f, feet = 0;
    EXPECT_GT((head - feet) / (2 * size), 0.2f) << "a fifth of 1080 pixels is 216";
    EXPECT_GT(feet, y - size + 0.1f * 2 * size) << "the feet above the view's lowest tenth";
    EXPECT_LT(head, y + size - 0.2f * 2 * size) << "the head below the view's top fifth (the time panel's height)";
}

TEST_F(CorePlay, AnOptionChangedOnThePageIsStillSetAfterARestart) {
    Script script;
    script.Click(5, "Options").Click(10, "ShowFramesPerSecond/Toggle").Click(15, "Violence/Toggle");
    script.Click(20, "Options");
    Json first = Play(script, 30);
    EXPECT_TRUE(first.at("options").at("ShowFramesPerSecond").get<bool>());
    EXPECT_FALSE(first.at("options").at("Violence").get<bool>());

    // A new process on the same data folder finds them in the store.
    Json restarted = Play(Script(), 5);
    EXPECT_TRUE(restarted.at("options").at("ShowFramesPerSecond").get<bool>());
    EXPECT_FALSE(restarted.at("options").at("Violence").get<bool>());
    EXPECT_FLOAT_EQ(restarted.at("options").at("Gravity").get<float>(), -10);

    // Another data folder starts from the defaults.
    Json elsewhere = Play(Script(), 5, "other");
    EXPECT_FALSE(elsewhere.at("options").at("ShowFramesPerSecond").get<bool>());
    EXPECT_TRUE(elsewhere.at("options").at("Violence").get<bool>());
}

}  // namespace
