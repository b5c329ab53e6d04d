// Panning and zooming the view: the zoom bounds, the wheel, dragging the view, and what stops it.
#include "core/camera.h"
#include "core/grabber.h"
#include "core/input.h"
#include "core/tool_switches.h"
#include "platform/input/input_feed.h"
#include "platform/render/camera.h"
#include "platform/services/camera_follow.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_factory.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>

using namespace engine;
using Korvane::Grabber;
using Korvane::Input;
using Korvane::ToolSwitches;
using Korvane::testing::SceneFixture;

namespace {

// Checks how the view's size and position answer to the wheel, drags, pinches and direct zoom
// calls. CameraScene builds the pointer, the grabber and the main camera with its controller; a
// test then feeds mouse or finger events, runs frames so that they take effect, and reads the
// orthographic size or ViewAt. The fixture's own MouseMove takes world points, while
// InputFeed::MouseMove takes screen points. The tool switches are static, so the constructor turns
// the camera tool on for each scene.
struct CameraScene : SceneFixture {
    // The play scene makes the pointer first, so it runs first in a frame; `inputFirst` false makes it last.
    explicit CameraScene(bool mobile = false, bool inputFirst = true) : SceneFixture(mobile) {
        if (inputFirst) GameObject::Create("Input")->AddComponent<Input>();
        grabber = GameObject::Create("Grabber")->AddComponent<Grabber>();
        view = AddMainCamera({0, 0}, 5);
        view->gameObject().AddComponent<CameraFollow>();
        controller = view->gameObject().AddComponent<Korvane::Camera>();
        if (!inputFirst) GameObject::Create("Input")->AddComponent<Input>();
        ToolSwitches::CameraToolSelected = true;
        Physics::SetGravity({0, 0});
    }
    Vector2 ViewAt() const { return Vector2(view->transform().position()); }
    engine::Camera* view = nullptr;
    Korvane::Camera* controller = nullptr;
    Grabber* grabber = nullptr;
};

}  // namespace

TEST(Camera, RecordsTheMainCameraAsTheViewCamera) {
    CameraScene s;
    EXPECT_EQ(Korvane::Camera::ViewCamera(), s.view);
}

// Each case adds the step to the start size and then clamps: 1.5 - 1 = 0.5 ends at 1.01 and 13 + 5
// = 18 ends at 13.49, while 5 + 2 = 7 and 5 - 3.5 = 1.5 lie inside the bounds and stay as they
// are.
TEST(Camera, ZoomStopsJustInsideItsBounds) {
    struct Case { float start, step, expected; };
    for (Case c : {Case{1.5f, -1, 1.01f}, Case{13, 5, 13.49f}, Case{5, 2, 7}, Case{5, -3.5f, 1.5f}}) {
        CameraScene s;
        s.view->orthographicSize = c.start;
        s.controller->Zoom(c.step);
        EXPECT_NEAR(s.view->orthographicSize, c.expected, 1e-4f) << "from " << c.start << " by " << c.step;
    }
}

TEST(Camera, WheelZoomsOnlyWithTheMouseInsideTheWindow) {
    CameraScene s;
    s.MouseMove({0, 0});
    InputFeed::Wheel({0, -1});   // rolling toward the user zooms out
    s.Frames();
    EXPECT_NEAR(s.view->orthographicSize, 6, 1e-4f);

    // At x = -20 the mouse is left of the window. This roll is the reverse of the first, so if it
    // counted, the size would drop from 6 back to 5.
    InputFeed::MouseMove({-20, 100});
    InputFeed::Wheel({0, 1});
    s.Frames();
    EXPECT_NEAR(s.view->orthographicSize, 6, 1e-4f) << "mouse outside the window";

    ToolSwitches::CameraToolSelected = false;
    s.MouseMove({0, 0});
    InputFeed::Wheel({0, 1});
    s.Frames();
    EXPECT_NEAR(s.view->orthographicSize, 6, 1e-4f) << "camera tool off";
}

TEST(Camera, DragKeepsTheGrabbedWorldPointUnderThePointer) {
    CameraScene s;
    s.MouseDown({1, 0});
    s.Frames();
    // The press anchors world point (1, 0). Moving the pointer by (1, 0.5) has to shift the view
    // by (-1, -0.5), and the pointer then reads (2, 0.5) + (-1, -0.5) = (1, 0) again.
    s.MouseMove({2, 0.5f});
    s.Frames();
    Vector2 at = s.ViewAt();
    EXPECT_NEAR(at.x, -1, 1e-3f) << "the view moved against the drag";
    EXPECT_NEAR(at.y, -0.5f, 1e-3f);
    Vector3 under = Input::WorldPosition();
    EXPECT_NEAR(under.x, 1, 1e-3f);
    EXPECT_NEAR(under.y, 0, 1e-3f);

    s.MouseUp();
    s.Frames();
    EXPECT_FALSE(s.controller->isBeingDragged());
    InputFeed::MouseMove({0, 0});
    s.Frames();
    EXPECT_NEAR(s.ViewAt().x, at.x, 1e-4f) << "no drag after the release";
}

// Both tools are on here, since the scene selects the camera tool itself. The grabber gets first
// claim on the press, and the view pans where it finds no body.
TEST(Camera, WithTheGrabToolAPressOnABodyDragsTheBodyNotTheView) {
    CameraScene s;
    ToolSwitches::GrabToolSelected = true;
    s.AddBox("Box", {2, 0}, {1, 1});
    s.MouseDown({2, 0});
    s.Frames();
    s.MouseMove({3, 1});
    s.Frames(3);
    EXPECT_TRUE(Grabber::HasGrabbedSomething());
    EXPECT_NEAR(s.ViewAt().x, 0, 1e-4f);
    EXPECT_NEAR(s.ViewAt().y, 0, 1e-4f);
    s.MouseUp();
    s.Frames();

    // Empty space pans.
    s.MouseDown({-2, 0});
    s.Frames();
    s.MouseMove({-1, 0});
    s.Frames();
    EXPECT_FALSE(Grabber::HasGrabbedSomething());
    EXPECT_NEAR(s.ViewAt().x, -1, 1e-3f);
}

TEST(Camera, NoPanWhileAnotherToolIsBusy) {
    CameraScene s;
    // The flag is handed over while false and set afterwards, so the pan is blocked by the
    // variable's current value, not by the one it had when added. The variable therefore has to
    // outlive its registration.
    static bool building = false;
    Korvane::Camera::AddBusyFlag(building);
    building = true;
    s.MouseDown({0, 0});
    s.Frames();
    s.MouseMove({1, 0});
    s.Frames();
    EXPECT_NEAR(s.ViewAt().x, 0, 1e-4f);
    building = false;
    // Flags are added and removed through static calls, so this one is taken out again to leave
    // later tests unaffected.
    Korvane::Camera::RemoveBusyFlag(building);
}

TEST(Camera, LiftingTheFirstFingerReanchorsOnTheOtherWithoutAJump) {
    CameraScene s(true);
    s.FingerDown(0, {0, 0});
    s.Frames();
    s.FingerDown(1, {2, 0});
    s.Frames();
    s.FingerUp(0);
    s.Frames();
    // Taken after the frame of the lift. In the next frame an anchor left over from finger 0 would
    // pull the view by the gap between the fingers, two units here.
    Vector2 before = s.ViewAt();
    s.Frames();   // finger 1 is now the first touch, resting
    EXPECT_NEAR(s.ViewAt().x, before.x, 1e-3f);
    EXPECT_NEAR(s.ViewAt().y, before.y, 1e-3f);
    s.FingerMove(1, {3, 0});
    s.Frames();
    EXPECT_NEAR(s.ViewAt().x, before.x - 1, 1e-2f) << "the drag carries on from the remaining finger";
}

TEST(Camera, APinchZoomsAndPansWithTheFirstFinger) {
    CameraScene s(true);
    s.FingerDown(0, {-1, 0});
    s.FingerDown(1, {1, 0});
    s.Frames();
    // Spread apart: the first finger goes left, the second right.
    s.FingerMove(0, {-2, 0});
    s.FingerMove(1, {2, 0});
    s.Frames();
    EXPECT_LT(s.view->orthographicSize, 5) << "spreading the fingers zooms in";
    EXPECT_GE(s.view->orthographicSize, 1.01f - 1e-4f);
    EXPECT_GT(s.ViewAt().x, 0.5f) << "the view follows the first finger leftward, so it moves right";

    // Pinching back together zooms out again.
    float spread = s.view->orthographicSize;
    s.FingerMove(0, {-0.5f, 0});
    s.FingerMove(1, {0.5f, 0});
    s.Frames();
    EXPECT_GT(s.view->orthographicSize, spread);
}

TEST(Camera, TheWheelOverAPanelDoesNotZoom) {
    CameraScene s;
    Camera::SetScreenSize(1280, 720);
    UiFactory::CreateEventSystem();
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    // The screen is 1280 wide with its middle at 640, so the two mouse positions below, x = 200
    // and x = 1000, fall on either side of the panel's right edge.
    UiFactory::CreateImage(&canvas->transform(), "Panel", Color::white(), {960, 1080})
        ->GetComponent<RectTransform>()
        ->Place({0, 0}, {0, 0}, {0, 0}, {960, 1080});
    InputFeed::MouseMove({200, 300});   // over the panel, on the left half of the screen
    s.Frames();
    InputFeed::Wheel({0, -1});
    s.Frames();
    EXPECT_TRUE(Input::IsInputOverUI());
    EXPECT_NEAR(s.view->orthographicSize, 5, 1e-4f);

    InputFeed::MouseMove({1000, 300});   // over the scene
    s.Frames();
    InputFeed::Wheel({0, -1});
    s.Frames();
    EXPECT_FALSE(Input::IsInputOverUI());
    EXPECT_NEAR(s.view->orthographicSize, 6, 1e-4f);
}

// The wheel belongs to what the mouse is over in the frame it rolls, however the pointer and the camera are ordered
// in the frame: rolled the moment the mouse arrives over a panel it scrolls the panel only; rolled the moment it
// leaves the panel for the scene it zooms.
TEST(Camera, AWheelRolledAsTheMouseArrivesOverAPanelNeverZooms) {
    struct Case { Vector2 from, to; bool zooms; const char* what; };
    const Case cases[] = {
        {{1000, 300}, {200, 300}, false, "from the scene onto the panel"},
        {{200, 300}, {1000, 300}, true, "from the panel onto the scene"},
    };
    // With Input created last, whatever it worked out in the previous frame is stale when the
    // camera's turn comes, so the result must not lean on it.
    for (bool inputFirst : {true, false})
        for (const Case& c : cases) {
            CameraScene s(false, inputFirst);
            Camera::SetScreenSize(1280, 720);
            UiFactory::CreateEventSystem();
            Canvas* canvas = UiFactory::CreateCanvas("Canvas");
            UiFactory::CreateImage(&canvas->transform(), "Panel", Color::white(), {960, 1080})
                ->GetComponent<RectTransform>()
                ->Place({0, 0}, {0, 0}, {0, 0}, {960, 1080});
            InputFeed::MouseMove(c.from);
            s.Frames(2);
            InputFeed::MouseMove(c.to);
            // Move and roll are fed with no frame between them, so both arrive in the same one. A
            // stale answer would give 6 instead of 5 on the way in, and 5 instead of 6 on the way
            // out.
            InputFeed::Wheel({0, -1});
            s.Frames();
            EXPECT_NEAR(s.view->orthographicSize, c.zooms ? 6 : 5, 1e-4f)
                << c.what << (inputFirst ? ", the pointer first" : ", the pointer last");
        }
}
