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

using namespace engine;

void Camera::AddBusyFlag(const bool& flag) {
    if (std::find(_busyFlags.begin(), _busyFlags.end(), &flag) == _busyFlags.end()) _busyFlags.push_back(&flag);
}

void Camera::RemoveBusyFlag(const bool& flag) { std::erase(_busyFlags, &flag); }

bool Camera::AnyToolBusy() {
    return std::any_of(_busyFlags.begin(), _busyFlags.end(), [](const bool* f) { return *f; });
}

void Camera::Awake() {
    _viewCamera = engine::Camera::main();
    _follow = GetComponent<CameraFollow>();
}

CameraFollow* Camera::follow() {
    if (!_follow) _follow = GetComponent<CameraFollow>();
    return _follow.get();
}

void Camera::Zoom(float step) {
    CameraFollow* f = follow();
    engine::Camera* view = ViewCamera();
    if (!f || !view) return;
    f->Zoom(step, 0, EaseType::EaseInOut);
    // Kept just inside the bounds rather than on them.
    if (view->orthographicSize < _zoomMinBound) view->orthographicSize = _zoomMinBound + 0.01f;
    if (view->orthographicSize > _zoomMaxBound) view->orthographicSize = _zoomMaxBound - 0.01f;
}

void Camera::SetDragStartingPoint() {
    bool mobile = Application::isMobilePlatform();
    Touch first = Input::GetAvailableTouch();
    _dragPreviousFingerId = mobile ? first.fingerId : -1;
    _inputScreenPosition = Vector3(mobile ? first.position : RawInput::mousePosition(), 0);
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
    bool mobile = Application::isMobilePlatform();

    if (!mobile) {
        // A wheel over a panel is the panel's (its list scrolls): the view zooms only with the mouse over the
        // scene in this very frame.
        Vector2 mouse = RawInput::mousePosition();
        float wheel = RawInput::mouseScrollDelta().y;
        bool inWindow = mouse.x >= 0 && mouse.x <= engine::Camera::screenWidth() && mouse.y >= 0 &&
                        mouse.y <= engine::Camera::screenHeight();
        if (inWindow && wheel != 0 && !Input::IsMouseOverUI()) Zoom(-wheel);
    } else if (!Input::IsInputOverUI() && RawInput::touchCount() == 2) {
        Touch a = RawInput::GetTouch(0), b = RawInput::GetTouch(1);
        float previous = Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        float current = Vector2::Distance(a.position, b.position);
        // Spreading the fingers zooms in.
        Zoom((previous - current) * Time::unscaledDeltaTime());
    }

    if (!_isBeingDragged && !Input::IsInputOverUI() && Input::Down()) {
        _isBeingDragged = true;
        SetDragStartingPoint();
    }
    engine::Camera* view = ViewCamera();
    if (_isBeingDragged && Input::Hold() && view) {
        Touch first = Input::GetAvailableTouch();
        // When the first finger lifts, the drag carries on from the finger that is now first, without a jump.
        if (mobile && first.fingerId != _dragPreviousFingerId) SetDragStartingPoint();
        Vector3 now = Vector3(mobile ? first.position : RawInput::mousePosition(), 0);
        Vector3 w1 = view->ScreenToWorldPoint(now);
        Vector3 w0 = view->ScreenToWorldPoint(_inputScreenPosition);
        Vector2 target = Vector2(_cameraPositionBeforeInput) - (Vector2(w1) - Vector2(w0));
        if (CameraFollow* f = follow()) f->MoveCameraInstantlyToPosition(target);
    }

    if ((mobile && RawInput::touchCount() < 1) || (!mobile && Input::Up())) _isBeingDragged = false;
}

}  // namespace Korvane
