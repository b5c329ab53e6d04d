#pragma once
// The area move tool. The player drags a rectangle over the scene; every whole object with a body inside it (a
// whole human, a whole plank group) is frozen where it is, tinted, and carried by a temporary parent. Handles round
// the rectangle then move the group (drag it, or nudge it along x and y), turn it, scale it in steps or freely by the
// top-right corner, and release it, after which the objects fall and collide again from where they were left. The
// continuous handles act every frame while held; all of them count real time, so the tool works while the game is
// paused or slowed.
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include "tools/area_selector.h"
#include <cstdint>
#include <vector>

namespace engine {
class Canvas;
class GameObject;
class LineRenderer;
class RectTransform;
class Renderer;
class RigidBody;
class Transform;
}  // namespace engine

namespace Korvane {

class MovePanel : public engine::Component {
public:
    // A selection rectangle is being dragged: the camera neither pans nor zooms meanwhile.
    static inline bool IsUsingSelector = false;
    // The hint has done its job once a selection caught a body, for the rest of the run.
    static inline bool _selectAreaMessageShown = false;

    // Set in the scene.
    engine::Ref<engine::GameObject> _selectAreaMessage;   // "drag over what to move"
    engine::Ref<engine::GameObject> _selectorTemplate;    // the rubber band
    engine::Ref<engine::LineRenderer> _outline;           // the rectangle's outline, a closed loop of four points
    engine::Material SelectionMaterial = engine::Material::Highlight();
    engine::Ref<engine::GameObject> MoveButtons;          // the handles' group, shown while something is selected
    engine::Ref<engine::RectTransform> MoveButtonRect;    // the move handle's area, sized to the selection
    engine::Ref<engine::Transform> MoveButton, FreeTransformButton, ScaleUpButton, ScaleDownButton;
    engine::Ref<engine::Transform> IncreaseAngleButton, DecreaseAngleButton, ReleaseButton;
    engine::Ref<engine::GameObject> WorldCanvas;          // the world-space canvas holding the handles
    engine::Ref<engine::GameObject> NudgeButtons;         // the x and y nudges, shown with the handles
    float HandleSize = 88;                                // interface units across, scaled with the interface
    engine::Ref<engine::Canvas> ScreenCanvas;             // the interface whose scale the handles follow
    engine::Ref<engine::RectTransform> ToolBar;           // the handles keep clear of it

    // One selected object: its root, and every body of it with the sprite tinted for it and that sprite's own
    // material (no sprite: the body is left untinted).
    struct SelectedBody {
        engine::Ref<engine::RigidBody> body;
        engine::Ref<engine::Renderer> sprite;
        engine::Material material;
    };
    struct SelectedPair {
        engine::Ref<engine::GameObject> root;
        std::vector<SelectedBody> bodies;
    };
    std::vector<SelectedPair> SelectedPairs;   // in the order the area query found them

    // The selection rectangle in the world: centre and size, depth centre -1 and size 2. A corner dragged past the
    // opposite edge makes a side negative (the group is mirrored on that axis).
    struct SelectionBox {
        engine::Vector3 center;
        engine::Vector3 size;
        engine::Vector3 min() const { return center - size * 0.5f; }
        engine::Vector3 max() const { return center + size * 0.5f; }
        void SetMinMax(engine::Vector3 lo, engine::Vector3 hi) {
            center = (lo + hi) * 0.5f;
            size = hi - lo;
        }
    };

    // The handles' operations. Move and FreeTransform keep the point of the handle that the finger pressed under
    // the finger, so pressing a handle without moving changes nothing.
    void Move();            // the rectangle's centre follows the pointer
    void FreeTransform();   // the top-right corner follows the pointer; the group's scale changes by as much
    void MoveX(float value);   // value units per second of real time
    void MoveY(float value);
    void IncreaseAngle();   // +45 degrees per second of real time
    void DecreaseAngle();
    void ScaleUp();         // +1 scale unit per second of real time on each axis
    void ScaleDown();
    void ReleasePairs();    // every selected object back into the simulation where it stands

    const SelectionBox& selectionRect() const { return _selectionRect; }
    engine::GameObject* createdParent() const { return _createdParent.get(); }
    engine::GameObject* selectorInstance() const { return _rubberBand.band(); }

    static constexpr float kAngleSpeed = 45;   // degrees per second
    static constexpr float kHandleMargin = 0.3f;   // world units between the rectangle and its handles' centres

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;   // objects removed by anything else this frame take their handles with them

private:
    void Select();
    void FinishSelection();
    void AddRoot(engine::GameObject& root);
    void CarrySelection();
    void LayOut();
    void LayOutHandles(float handle);
    void DrawOutline(bool on);
    void HideHandles();
    void DropRemoved();
    void StepScale(float direction);
    void SetCenter(engine::Vector2 center);
    static bool HeldOn(int64_t& lastFrame);

    SelectionBox _selectionRect{{0, 0, 0}, {0, 0, 0}};
    RubberBand _rubberBand{IsUsingSelector};
    engine::Ref<engine::GameObject> _createdParent;
    engine::Vector2 _moveGrabOffset, _cornerGrabOffset;
    int64_t _moveHeldFrame = -2, _cornerHeldFrame = -2;
};

}  // namespace Korvane
