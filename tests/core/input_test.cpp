// The pointer flags on a phone and on the desktop, and the closest-collider query the grabber relies on.
#include "core/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/input/input_feed.h"
#include "platform/input/raw_input.h"
#include "support/scene_fixture.h"
#include "support/ui_scene.h"
#include <gtest/gtest.h>

using namespace engine;
using Korvane::Input;
using Korvane::testing::SceneFixture;

namespace {

// Checks the pointer flags, the world position and the closest-collider query. A flag test feeds
// mouse or finger events, runs frames so that Input picks them up, and compares the three static
// flags through Now and ExpectFlags. The two platforms differ: a phone reports Down without Hold
// on the first frame and keeps Up until another touch, whereas the desktop reports Down together
// with Hold and drops Up after one frame. The collider query takes its point as an argument; the
// pointer matters to it through the over-the-interface flag.
struct Flags { bool down, hold, up; };

Flags Now() { return {Input::Down(), Input::Hold(), Input::Up()}; }

void ExpectFlags(Flags expected, const char* when) {
    Flags f = Now();
    EXPECT_EQ(f.down, expected.down) << when << ": Down";
    EXPECT_EQ(f.hold, expected.hold) << when << ": Hold";
    EXPECT_EQ(f.up, expected.up) << when << ": Up";
}

struct InputScene : SceneFixture {
    explicit InputScene(bool mobile) : SceneFixture(mobile) {
        AddMainCamera();
        GameObject::Create("Input")->AddComponent<Input>();
    }
};

}  // namespace

TEST(Input, FlagsStartFalse) {
    InputScene s(false);
    s.Frames(2);
    ExpectFlags({false, false, false}, "no press yet");
    EXPECT_FALSE(Input::IsInputOverUI());
}

TEST(Input, PhoneLiftedFingerKeepsUpUntilTheNextTouch) {
    InputScene s(true);
    s.FingerDown(0, {1, 1});
    s.Frames();
    ExpectFlags({true, false, false}, "finger down");
    s.Frames();
    ExpectFlags({false, true, false}, "finger resting");
    s.FingerMove(0, {2, 1});
    s.Frames();
    ExpectFlags({false, true, false}, "finger moving");
    s.FingerUp(0);
    s.Frames();
    ExpectFlags({false, false, true}, "finger lifted");
    // Five frames pass with no touch at all, so nothing but the next touch may clear Up.
    s.Frames(5);
    ExpectFlags({false, false, true}, "frames without any touch");
    s.FingerDown(0, {0, 0});
    s.Frames();
    ExpectFlags({true, false, false}, "next touch");
}

TEST(Input, PhoneOnlyTheFirstTouchSetsTheFlags) {
    InputScene s(true);
    s.FingerDown(0, {1, 1});
    s.Frames(2);
    s.FingerDown(1, {-1, -1});
    s.Frames();
    // The second finger began, but the first one rests: held, not pressed.
    ExpectFlags({false, true, false}, "second finger down");
    s.FingerUp(1);
    // The lifted finger is not the first touch, so Up stays false.
    s.Frames();
    ExpectFlags({false, true, false}, "second finger lifted");
}

TEST(Input, DesktopUpLastsOneFrame) {
    InputScene s(false);
    s.MouseDown({0, 0});
    s.Frames();
    ExpectFlags({true, true, false}, "button pressed");
    s.Frames();
    ExpectFlags({false, true, false}, "button held");
    s.MouseUp();
    s.Frames();
    ExpectFlags({false, false, true}, "button released");
    s.Frames();
    ExpectFlags({false, false, false}, "frame after the release");
}

TEST(Input, WorldPositionFollowsTheMouseThroughTheViewCamera) {
    InputScene s(false);
    // The fixture turns this world point into a screen point, and Input must turn it back through
    // the same camera.
    s.MouseMove({2.5f, -1.5f});
    s.Frames();
    Vector3 p = Input::WorldPosition();
    EXPECT_NEAR(p.x, 2.5f, 1e-3f);
    EXPECT_NEAR(p.y, -1.5f, 1e-3f);
}

TEST(Input, AvailableTouchIsTheFirstOrAllZero) {
    InputScene s(true);
    s.Frames();
    Touch none = Input::GetAvailableTouch();
    // A real first finger has id 0 too, so the id cannot tell an absent touch from a present one.
    EXPECT_EQ(none.fingerId, 0);
    EXPECT_EQ(none.position.x, 0);
    EXPECT_EQ(none.position.y, 0);
    s.FingerDown(0, {1, 1});
    s.FingerDown(1, {-1, -1});
    s.Frames();
    Touch first = Input::GetAvailableTouch();
    EXPECT_EQ(first.fingerId, 0);
    EXPECT_NEAR(first.position.x, s.ToScreen({1, 1}).x, 1e-3f);
}

TEST(Input, ClosestColliderPrefersABodyUnderThePoint) {
    SceneFixture s;
    GameObject* dynamic = s.AddBox("Dynamic", {0, 0}, {1, 1});
    GameObject* kinematic = s.AddBox("Kinematic", {3, 0}, {1, 1}, BodyType::Kinematic);
    s.AddBox("Wall", {-3, 0}, {1, 1}, BodyType::Static);

    Collider* inside = Input::GetClosestCollider({0.2f, 0.2f}, 0.25f);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(&inside->gameObject(), dynamic);

    // The point query does not look at the body's kind.
    Collider* inKinematic = Input::GetClosestCollider({3, 0}, 0.25f);
    ASSERT_NE(inKinematic, nullptr);
    EXPECT_EQ(&inKinematic->gameObject(), kinematic);

    // Scenery without a body is not a candidate, inside or near.
    EXPECT_EQ(Input::GetClosestCollider({-3, 0}, 0.25f), nullptr);
    // The wall's left edge is at -3 - 0.5 = -3.5, so this point is 0.1 away, well within the
    // radius; the wall is passed over for being static, not for its distance.
    EXPECT_EQ(Input::GetClosestCollider({-3.6f, 0}, 0.25f), nullptr);
}

TEST(Input, ClosestColliderByTheOverlapTakesTheNearestDynamicBody) {
    SceneFixture s;
    // Edges 0.2 and 0.1 from the origin.
    GameObject* far = s.AddBox("Far", {-0.7f, 0}, {1, 1});
    // Far ends at -0.7 + 0.5 = -0.2 and Near begins at 0.6 - 0.5 = 0.1. Far is added first, so
    // taking the first box made would fail.
    GameObject* near = s.AddBox("Near", {0.6f, 0}, {1, 1});
    Collider* c = Input::GetClosestCollider({0, 0}, 0.25f);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(&c->gameObject(), near);
    EXPECT_NE(&c->gameObject(), far);
}

TEST(Input, ClosestColliderDropsKinematicBodiesFoundAround) {
    SceneFixture s;
    GameObject* dyn = s.AddBox("Dynamic", {-0.7f, 0}, {1, 1});
    // The kinematic box is nearer, 0.1 against 0.2, so it has to be dropped before the nearest is
    // chosen. The point query above differs: it does accept a kinematic body.
    s.AddBox("Kinematic", {0.6f, 0}, {1, 1}, BodyType::Kinematic);
    Collider* d = Input::GetClosestCollider({0, 0}, 0.25f);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(&d->gameObject(), dyn);
}

TEST(Input, ClosestColliderFindsNothingOutOfReachAndLeavesNoSeeker) {
    SceneFixture s;
    s.AddBox("Box", {0.8f, 0}, {1, 1});   // edge 0.3 away
    // The gap of 0.3 lies between the two radii: beyond 0.25, within 0.35.
    EXPECT_EQ(Input::GetClosestCollider({0, 0}, 0.25f), nullptr);
    ASSERT_NE(Input::GetClosestCollider({0, 0}, 0.35f), nullptr);
    // The frame lets any pending removal finish before the scene is searched.
    s.Frames();
    EXPECT_EQ(s.scene().Find("Seeker"), nullptr);
    for (GameObject* go : s.scene().AllObjects()) EXPECT_NE(go->name(), "Seeker");
}

// Over the interface the pointer reaches nothing in the scene: the query finds no body, even one right under the
// point. On a phone the flag, like the others, keeps its value through the frames without a touch.
TEST(Input, OverTheInterfaceTheQueryFindsNothingAndAPhoneKeepsTheFlagUntilTheNextTouch) {
    for (bool phone : {false, true}) {
        Korvane::testing::UiScene s(phone);
        s.AddMainCamera();
        GameObject::Create("Input")->AddComponent<Input>();
        s.ButtonAt("Panel", {100, 100});
        // The queries below use this body's own centre whatever the pointer does, so a null answer
        // comes from the interface flag and not from distance.
        GameObject* body = s.AddBox("Body", {0, 0}, {1, 1});
        const char* where = phone ? "phone" : "desktop";
        // Feeds the press in screen points and runs one frame, so the flags are current on return.
        auto press = [&](Vector2 screen) {
            if (phone) InputFeed::ScriptedFingerDown(0, screen);
            else {
                InputFeed::MouseMove(screen);
                InputFeed::MouseButton(kMouseLeft, true);
            }
            s.Frames();
        };
        auto lift = [&] {
            if (phone) InputFeed::ScriptedFingerUp(0);
            else InputFeed::MouseButton(kMouseLeft, false);
            s.Frames();
        };
        press({250, 150});
        ASSERT_TRUE(Input::IsInputOverUI()) << where;
        EXPECT_EQ(Input::GetClosestCollider({0, 0}, 0.25f), nullptr) << where << ": the body under the point is out of reach";
        lift();
        s.Frames(3);
        // Nothing is claimed for the desktop, where the mouse still has a position after the
        // button is up.
        if (phone) {
            EXPECT_TRUE(Input::IsInputOverUI()) << "frames without a touch keep the last touch's answer";
            EXPECT_EQ(Input::GetClosestCollider({0, 0}, 0.25f), nullptr);
        }
        // The new press replaces the kept answer within its first frame, and the same query now
        // returns the body.
        press({1500, 800});
        EXPECT_FALSE(Input::IsInputOverUI()) << where << ": a press on the scene";
        Collider* found = Input::GetClosestCollider({0, 0}, 0.25f);
        ASSERT_NE(found, nullptr) << where;
        EXPECT_EQ(&found->gameObject(), body);
        lift();
    }
}
