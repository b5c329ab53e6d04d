/*
 * Turns pointer input into pan and zoom requests for the camera-follow component. Update first
 * drops the drag when the pointer belongs to something else (camera tool off, a busy flag set, a
 * body grabbed), then handles zoom, then the pan. A pan is measured from the start point saved by
 * SetDragStartingPoint, not added up frame by frame. The view camera recorded in Awake and the
 * busy flags are shared by the whole process.
 */
#include "core/camera.h"
#include "core/grabber.h"
#include "core/input.h"
#include "core/tool_switches.h"
#include "platform/input/raw_input.h"
#include "platform/render/camera.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/services/camera_follow.h"
#include <algorithm>

namespace Korvane {

// Only the flag's address is kept and AnyToolBusy reads through it, so the flag must outlive its
// entry; one that goes away has to be passed to RemoveBusyFlag first.
void Camera::AddBusyFlag(const bool& flag) {
    if (std::find(_busyFlags.begin(), _busyFlags.end(), &flag) == _busyFlags.end()) _busyFlags.push_back(&flag);
}

void Camera::RemoveBusyFlag(const bool& flag) { std::erase(_busyFlags, &flag); }

bool Camera::AnyToolBusy() {
    return std::any_of(_busyFlags.begin(), _busyFlags.end(), [](const bool* f) { return *f; });
}

void Camera::Awake() {
    _viewCamera = engine::Camera::main();
    _follow = GetComponent<engine::CameraFollow>();
}

// Looks again while the reference is empty, so a component added after Awake is still found.
engine::CameraFollow* Camera::follow() {
    if (!_follow) _follow = GetComponent<engine::CameraFollow>();
    return _follow.get();
}

void Camera::Zoom(float step) {
    engine::CameraFollow* f = follow();
    engine::Camera* view = ViewCamera();
    if (!f || !view) return;
    // Applied at once, so the size tested below is already the new one: with a maximum of 13.5, a
    // size of 14 ends at 13.49.
    f->Zoom(step, 0, engine::EaseType::EaseInOut);
    // Kept just inside the bounds rather than on them.
    if (view->orthographicSize < _zoomMinBound) view->orthographicSize = _zoomMinBound + 0.01f;
    if (view->orthographicSize > _zoomMaxBound) view->orthographicSize = _zoomMaxBound - 0.01f;
}

// Saves the pointer's screen position and the camera's position as a pair taken at the same
// moment, since the pan is worked out from both. The mouse counts as finger -1.
void Camera::SetDragStartingPoint() {
    bool mobile = engine::Application::isMobilePlatform();
    engine::Touch first = Input::GetAvailableTouch();
    _dragPreviousFingerId = mobile ? first.fingerId : -1;
    _inputScreenPosition = engine::Vector3(mobile ? first.position : engine::RawInput::mousePosition(), 0);
    _cameraPositionBeforeInput = transform().position();
}

void Camera::Update() {
    if (!ToolSwitches::CameraToolSelected || AnyToolBusy()) {
        _isBeingDragged = false;
        return;
    }
    // A press on a body drags the body, not the view.
    if (ToolSwitches::GrabToolSelected && Grabber::HasGrabbedSomething()) {
        _isBeingDragged = false;
        return;
    }
    bool mobile = engine::Application::isMobilePlatform();

    if (!mobile) {
        // A wheel over a panel is the panel's (its list scrolls): the view zooms only with the mouse over the
        // scene in this very frame.
        engine::Vector2 mouse = engine::RawInput::mousePosition();
        float wheel = engine::RawInput::mouseScrollDelta().y;
        bool inWindow = mouse.x >= 0 && mouse.x <= engine::Camera::screenWidth() && mouse.y >= 0 &&
                        mouse.y <= engine::Camera::screenHeight();
        if (inWindow && wheel != 0 && !Input::IsMouseOverUI()) Zoom(-wheel);
    } else if (!Input::IsInputOverUI() && engine::RawInput::touchCount() == 2) {
        engine::Touch a = engine::RawInput::GetTouch(0), b = engine::RawInput::GetTouch(1);
        // Last frame's gap is rebuilt from the finger deltas. A gap growing from 100 to 150 gives
        // -50 before time scaling, and a negative step zooms in.
        float previous = engine::Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        float current = engine::Vector2::Distance(a.position, b.position);
        // Spreading the fingers zooms in.
        Zoom((previous - current) * engine::Time::unscaledDeltaTime());
    }

    if (!_isBeingDragged && !Input::IsInputOverUI() && Input::Down()) {
        _isBeingDragged = true;
        SetDragStartingPoint();
    }
    engine::Camera* view = ViewCamera();
    if (_isBeingDragged && Input::Hold() && view) {
        engine::Touch first = Input::GetAvailableTouch();
        // When the first finger lifts, the drag carries on from the finger that is now first, without a jump.
        if (mobile && first.fingerId != _dragPreviousFingerId) SetDragStartingPoint();
        engine::Vector3 now = engine::Vector3(mobile ? first.position : engine::RawInput::mousePosition(), 0);
        engine::Vector3 w1 = view->ScreenToWorldPoint(now);
        engine::Vector3 w0 = view->ScreenToWorldPoint(_inputScreenPosition);
        // Both screen points are converted through the camera as it stands now, so its own
        // movement since the start cancels out. A pointer 2 world units to the right puts the
        // camera 2 units left of where the drag began.
        engine::Vector2 target =
            engine::Vector2(_cameraPositionBeforeInput) - (engine::Vector2(w1) - engine::Vector2(w0));
        if (engine::CameraFollow* f = follow()) f->MoveCameraInstantlyToPosition(target);
    }

    // Input keeps its last flags once no touch is left, so on a phone the touch count ends the
    // drag.
    if ((mobile && engine::RawInput::touchCount() < 1) || (!mobile && Input::Up())) _isBeingDragged = false;
}

}  // namespace Korvane
