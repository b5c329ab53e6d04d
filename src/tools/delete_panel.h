#pragma once
// The delete tool. In object mode (the default each time the panel opens) every tap removes the object nearest the
// finger; in area mode the player drags a rectangle and everything with a body inside it is removed when the finger
// lifts. A removal takes the whole object (its topmost scene object: a whole human, a whole vehicle), except planks,
// which go one by one. Static scenery is never removed. The mode switch reads "[.]" for object mode and "[...]" for
// area mode.
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "tools/area_selector.h"

namespace engine {
class Collider;
class GameObject;
class Text;
}  // namespace engine

namespace Korvane {

class DeletePanel : public engine::Component {
public:
    // A delete rectangle is being dragged: the camera neither pans nor zooms meanwhile.
    static inline bool IsUsingSelector = false;
    // The hints have done their job after the first removal by tap, and by rectangle, for the rest of the run.
    static inline bool _selectObjectMessageShown = false;
    static inline bool _selectAreaMessageShown = false;

    // Set in the scene.
    engine::Ref<engine::GameObject> _selectObjectMessage;
    engine::Ref<engine::GameObject> _selectAreaMessage;
    engine::Ref<engine::GameObject> _selectorTemplate;   // the rubber band
    engine::Ref<engine::Text> _modeText;

    static constexpr float kTapRadius = 0.5f;
    static constexpr const char* kObjectModeLabel = "[.]";
    static constexpr const char* kAreaModeLabel = "[...]";

    // Bound to the mode switch.
    void SwitchSelectionMode();
    // Removes what a collider with a body belongs to: its own object when that object's name holds "Plank" (one
    // plank, not its group), otherwise its topmost ancestor with everything under it. Returns the object removed
    // (null for a collider without a body, or one already removed).
    static engine::GameObject* Remove(engine::Collider& collider);

    bool areaSelectionMode() const { return _areaSelectionMode; }
    engine::GameObject* selectorInstance() const { return _rubberBand.band(); }
    int removedCount() const { return _removed; }   // objects removed since the panel was made

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void RemoveByTap();
    void RemoveByArea();
    void HideHints();
    void WriteModeLabel();

    bool _areaSelectionMode = false;
    RubberBand _rubberBand{IsUsingSelector};
    int _removed = 0;
};

}  // namespace Korvane
