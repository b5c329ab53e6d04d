#pragma once
// The view camera's controller: places the view at a point at once, zooms (changes the orthographic size) by a
// step over a duration with easing, and follows a set of targets — the weighted average of their positions, each
// with a horizontal and a vertical weight that can blend in and out — smoothly. Sits on the camera's object and
// works in real time, so the view still pans, zooms and follows while the game is paused.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {

class Camera;
class Transform;

enum class EaseType { Linear, EaseIn, EaseOut, EaseInOut };
// Eases t in 0..1 (clamped).
float Ease(EaseType type, float t);

class CameraFollow : public Component {
public:
    // The live controller, if there is one (the first created wins).
    static CameraFollow* Instance();

    float smoothTime = 0.15f;               // seconds the view takes to close most of the way to the targets
    float minimumOrthographicSize = 0.01f;  // zooming in stops here

    // Moves the view to (x, y) at once, keeping its depth, and stops any follow movement in progress.
    void MoveCameraInstantlyToPosition(Vector2 position);
    // Adds `amount` to the orthographic size (positive zooms out) over `duration` seconds of real time, eased; a
    // duration of 0 applies inside the call. Steps add up: a zoom started during another aims past its end.
    void Zoom(float amount, float duration = 1, EaseType ease = EaseType::EaseInOut);
    bool isZooming() const { return _zoom.active; }
    float zoomTarget() const;  // the size the zoom in progress ends at (or the current size)

    // Follow targets. Adding one that is already followed updates its weights; weights below 0 are taken as 0.
    void AddCameraTarget(Transform* target, float horizontalWeight = 1, float verticalWeight = 1,
                         float blendInDuration = 0, Vector2 offset = {});
    void RemoveCameraTarget(Transform* target, float blendOutDuration = 0);
    void RemoveAllCameraTargets(float blendOutDuration = 0);
    size_t targetCount() const;  // targets followed, ones blending out included
    bool IsTarget(const Transform* target) const;
    // The weighted average the view heads for; nothing to follow leaves the view's own position.
    Vector2 TargetsMidPoint() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    struct Target {
        Ref<Transform> transform;
        float horizontal = 1, vertical = 1;
        Vector2 offset;
        float blend = 1;        // 0..1: how much of its weight counts now
        float blendRate = 0;    // change of blend per second (negative while blending out)
    };
    struct ZoomTween {
        bool active = false;
        float from = 0, to = 0, elapsed = 0, duration = 0;
        EaseType ease = EaseType::EaseInOut;
    };
    Camera* camera() const;
    void SetSize(float size);
    void Advance(float dt);

    Ref<Camera> _camera;
    std::vector<Target> _targets;
    ZoomTween _zoom;
    Vector2 _velocity;
};

}  // namespace engine
