#pragma once
// The rope tool: with its panel open, the player presses on one body, drags, and lifts over another; a rope ties
// the two, as long as the drag. While the finger is down a straight line shows the rope to be made. Lifting over
// empty space or over the first body again, or after too short a drag, makes no rope. While the panel is open the
// grab tool takes no new bodies, so the press always starts a rope.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"

namespace engine {
class Collider;
class GameObject;
class LineRenderer;
class RigidBody;
}  // namespace engine

namespace Korvane {

class AttachPanel : public engine::Component {
public:
    // The rope panel; set when it is created.
    static inline engine::Ref<AttachPanel> Instance;
    // A rope is being drawn (the camera neither pans nor zooms meanwhile).
    static inline bool IsBuilding = false;
    // The hint has done its job once a rope was made in this run of the game.
    static inline bool _messageShown = false;

    // Ropes are made from a drag at least this long, measured from the first body's origin.
    static constexpr float kMinDrag = 0.1f;
    static constexpr float kReach = 0.25f;   // how far from a body a press or a release may be

    engine::Ref<engine::GameObject> HoldAndDragToBuildMessage;   // "press on a body and drag" (scene-set)
    engine::Ref<engine::GameObject> RopeTemplate;                // scene-set


protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;   // a rope left half-drawn is dropped
    void Update() override;

private:
    void StartDrawing();
    void Finish(engine::Vector2 pointer, float drag);
    void StopDrawing();

    engine::Ref<engine::RigidBody> _startRigidBody;
    engine::Ref<engine::Collider> _startCollider;
    engine::Ref<engine::Collider> _endCollider;
    engine::Vector3 _startOffset;
    engine::Ref<engine::LineRenderer> _previewLine;
};

}  // namespace Korvane
