#pragma once
// The game's view camera controller. It records the scene's main camera for the rest of the game (the pointer's
// world position converts through it) and, while the camera tool is on, pans the view with one finger or the
// mouse and zooms with a pinch or the mouse wheel, within fixed bounds. Moving and zooming go through the
// camera-follow service on the same object.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class Camera;
class CameraFollow;
}  // namespace engine

namespace Korvane {

class Camera : public engine::Component {
public:
    // The scene's main camera, recorded when the controller is created.
    static engine::Camera* ViewCamera() { return _viewCamera.get(); }

    float _zoomMinBound = 1;      // smallest orthographic size
    float _zoomMaxBound = 13.5f;  // largest orthographic size

    // Tools whose action owns the pointer while their flag is set (building a plank, drawing a rope, selecting an
    // area, bandaging…) add their flag here once, when they are created; no panning or zooming happens while any
    // listed flag is set. Adding the same flag twice keeps one entry.
    static void AddBusyFlag(const bool& flag);
    static void RemoveBusyFlag(const bool& flag);
    static bool AnyToolBusy();

    // Changes the orthographic size by `step` (positive zooms out) at once, then keeps it 0.01 inside the bounds.
    void Zoom(float step);
    bool isBeingDragged() const { return _isBeingDragged; }

protected:
    void Awake() override;
    void Update() override;

private:
    void SetDragStartingPoint();
    engine::CameraFollow* follow();

    static inline engine::Ref<engine::Camera> _viewCamera;
    static inline std::vector<const bool*> _busyFlags;

    engine::Ref<engine::CameraFollow> _follow;
    engine::Vector3 _cameraPositionBeforeInput;
    engine::Vector3 _inputScreenPosition;
    int _dragPreviousFingerId = -1;
    bool _isBeingDragged = false;
};

}  // namespace Korvane
