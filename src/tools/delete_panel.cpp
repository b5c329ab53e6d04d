/*
 * Turns taps or a dragged rectangle into removals of whole objects. Update takes one of two paths
 * each frame by the current mode, and both end in Remove, which decides what a collider stands
 * for. The flags for hints already served are static, so they outlive a panel, while the mode goes
 * back to object mode on each enable.
 */
#include "tools/delete_panel.h"
#include "core/camera.h"
#include "platform/render/camera.h"
#include "core/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/text.h"
#include "tools/area_selector.h"

namespace Korvane {

using engine::GameObject;

GameObject* DeletePanel::Remove(engine::Collider& collider) {
    if (!collider.IsAlive()) return nullptr;
    engine::RigidBody* body = collider.attachedRigidbody();
    if (!body) return nullptr;
    GameObject& carrier = body->gameObject();
    // The name tested is that of the body's object, not the collider's. A body named "Plank 3"
    // inside a group goes alone; a wheel's body under a car takes the car's root and everything
    // below it.
    GameObject& target =
        carrier.name().find("Plank") != std::string::npos ? carrier : collider.transform().root().gameObject();
    if (!target.IsAlive()) return nullptr;
    Destroy(&target);
    return &target;
}

void DeletePanel::Awake() {
    HideHints();
    IsUsingSelector = false;
    Camera::AddBusyFlag(IsUsingSelector);
}

void DeletePanel::OnEnable() {
    if (GameObject* hint = _selectObjectMessage.get()) hint->SetActive(!_selectObjectMessageShown);
    if (GameObject* hint = _selectAreaMessage.get()) hint->SetActive(false);
    _areaSelectionMode = false;
    WriteModeLabel();
}

void DeletePanel::OnDisable() {
    HideHints();
    // A rectangle still being dragged goes with the panel.
    _rubberBand.End();
}

void DeletePanel::SwitchSelectionMode() {
    _areaSelectionMode = !_areaSelectionMode;
    HideHints();
    // Ends a rectangle begun in the old mode. Object mode never calls Follow, so the band would
    // otherwise stay out with the camera's busy flag still set.
    _rubberBand.End();
    GameObject* hint = (_areaSelectionMode ? _selectAreaMessage : _selectObjectMessage).get();
    if (hint) hint->SetActive(!(_areaSelectionMode ? _selectAreaMessageShown : _selectObjectMessageShown));
    WriteModeLabel();
}

void DeletePanel::Update() {
    if (_areaSelectionMode) RemoveByArea();
    else RemoveByTap();
}

void DeletePanel::RemoveByTap() {
    if (Input::IsInputOverUI() || !Input::Down()) return;
    engine::Collider* nearest = Input::GetClosestCollider(Input::WorldPosition(), kTapRadius);
    if (nearest && Remove(*nearest)) {
        ++_removed;
        if (GameObject* hint = _selectObjectMessage.get()) hint->SetActive(false);
        _selectObjectMessageShown = true;
    }
    // Also brings the hint back after a tap that removed nothing, as long as no tap has removed
    // anything yet.
    if (GameObject* hint = _selectObjectMessage.get()) hint->SetActive(!_selectObjectMessageShown);
}

void DeletePanel::RemoveByArea() {
    // The rectangle starts even while a finger drags a body.
    if (!_rubberBand.band() && !Input::IsInputOverUI() && Input::Down()) {
        if (GameObject* band = _selectorTemplate.get()) {
            if (GameObject* hint = _selectAreaMessage.get()) hint->SetActive(false);
            _rubberBand.Begin(*band);
        }
    }
    // Reached in every area-mode frame, the one that starts the band included; the removal below
    // runs only when the pointer lifts with a band out.
    if (!_rubberBand.Follow()) return;

    // Several colliders of one object remove it once: the removed object's other colliders read as gone.
    for (engine::Collider* collider : AreaSelector::BodyColliders(_rubberBand.start(), Input::WorldPosition()))
        if (Remove(*collider)) {
            ++_removed;
            _selectAreaMessageShown = true;
        }
    _rubberBand.End();
    HideHints();
    if (GameObject* hint = _selectAreaMessage.get()) hint->SetActive(!_selectAreaMessageShown);
}

void DeletePanel::HideHints() {
    if (GameObject* hint = _selectObjectMessage.get()) hint->SetActive(false);
    if (GameObject* hint = _selectAreaMessage.get()) hint->SetActive(false);
}

void DeletePanel::WriteModeLabel() {
    if (engine::Text* label = _modeText.get()) label->SetText(_areaSelectionMode ? kAreaModeLabel : kObjectModeLabel);
}

}  // namespace Korvane
