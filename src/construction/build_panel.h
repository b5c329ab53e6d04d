#pragma once
// The build tool: with its panel open, the player puts a finger down on the scene, drags and lifts; a plank runs
// from the touch-down point to the lift point. While the finger is down the plank to be made shows as a ghost that
// follows it; on lifting, the plank is built (welded to what it lies across) and falls. A drag shorter than the
// shortest plank makes none. A press that grabbed a body drags the body instead.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace Korvane {

class Plank;

class BuildPanel : public engine::Component {
public:
    // The build panel; set when it is created.
    static inline engine::Ref<BuildPanel> Instance;
    // A plank is being drawn (the camera neither pans nor zooms meanwhile).
    static inline bool IsBuilding = false;
    // The hint has done its job once a plank was built in this run of the game.
    static inline bool _messageShown = false;

    engine::Ref<engine::GameObject> HoldAndDragToBuildMessage;   // "hold and drag to build" (scene-set)
    engine::Ref<engine::GameObject> PlankTemplate;               // scene-set

    // The plank being drawn, or null.
    engine::GameObject* plankInstance() const { return _plankInstance.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;   // a drawing left unfinished is dropped
    void Update() override;

private:
    void StartDrawing();
    // Turns and sizes the ghost toward the pointer; returns the pointer's point cut to the longest plank.
    engine::Vector2 FollowPointer(Plank& plank, engine::Vector2 pointer);

    engine::Ref<engine::GameObject> _plankInstance;
    engine::Ref<Plank> _plank;
    engine::Vector3 _creationPoint;
};

}  // namespace Korvane
