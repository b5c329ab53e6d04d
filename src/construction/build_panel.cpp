/*
 * Lets the player draw a plank by dragging. StartDrawing makes a copy of the plank template at the
 * press point, Update has FollowPointer turn and stretch that copy while the pointer is held, and
 * the release either destroys it or passes it to Plank::Build. IsBuilding and the two plank
 * references describe the drawing in progress and are reset together when it ends.
 */
#include "construction/build_panel.h"
#include "construction/plank.h"
#include "core/camera.h"
#include "platform/render/camera.h"
#include "core/grabber.h"
#include "core/input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"

namespace Korvane {

using engine::GameObject;
using engine::Vector2;

void BuildPanel::Awake() {
    Instance = this;
    Camera::AddBusyFlag(IsBuilding);
}

void BuildPanel::OnEnable() {
    if (GameObject* hint = HoldAndDragToBuildMessage.get()) hint->SetActive(!_messageShown);
}

void BuildPanel::OnDisable() {
    if (GameObject* hint = HoldAndDragToBuildMessage.get()) hint->SetActive(false);
    // A finished plank must survive the panel closing, so only one still being drawn is destroyed.
    if (!IsBuilding) return;
    IsBuilding = false;
    engine::Destroy(_plankInstance);
    _plankInstance = nullptr;
    _plank = nullptr;
}

void BuildPanel::Update() {
    if (!Input::IsInputOverUI() && !Grabber::HasGrabbedSomething() && Input::Down()) StartDrawing();
    if (!IsBuilding) return;
    Plank* plank = _plank.get();
    if (!plank) {   // the ghost was removed meanwhile
        IsBuilding = false;
        return;
    }

    Vector2 pointer = Input::WorldPosition();
    float length = Vector2::Distance(_creationPoint, pointer);
    // The frame of release places the plank once more, so it lies where the finger lifted.
    Vector2 end = Input::Hold() || Input::Up() ? FollowPointer(*plank, pointer) : pointer;
    if (!Input::Up()) return;

    IsBuilding = false;
    // The test uses the uncut drag: 0.05 is dropped, while 50 passes and is built to the cut end
    // point.
    if (length < Plank::kMinLength) {
        engine::Destroy(_plankInstance);
    } else {
        // Build leaves the size alone while this panel is active, so the length FollowPointer set
        // just above is the one the plank keeps.
        plank->Build(_creationPoint, end);
        _messageShown = true;
    }
    _plankInstance = nullptr;
    _plank = nullptr;
}

void BuildPanel::StartDrawing() {
    GameObject* original = PlankTemplate.get();
    if (!original) return;
    if (IsBuilding) engine::Destroy(_plankInstance);   // a new press while one is drawn starts over
    _creationPoint = Input::WorldPosition();
    GameObject* copy = engine::Instantiate(*original, _creationPoint, 0);
    Plank* plank = copy ? copy->GetComponent<Plank>() : nullptr;
    if (!plank) {
        engine::Destroy(copy);
        return;
    }
    // Without this mark the plank's Start would build it at its template length.
    plank->MarkAsDrawn();
    plank->SetLength(0);
    _plankInstance = copy;
    _plank = plank;
    IsBuilding = true;
    if (GameObject* hint = HoldAndDragToBuildMessage.get()) hint->SetActive(false);
}

Vector2 BuildPanel::FollowPointer(Plank& plank, Vector2 pointer) {
    Vector2 start = plank.transform().position();
    Vector2 along = pointer - start;
    float length = along.magnitude();
    // A drag of almost no length has no direction, so the ghost keeps its last rotation.
    if (length > 1e-5f) plank.transform().SetRotation(Vector2::SignedAngle({1, 0}, along));
    if (length > Plank::kMaxLength) {
        // Scales the drag back along its own direction: at 50 units the factor is 40 / 50 = 0.8.
        pointer = start + along * (Plank::kMaxLength / length);
        length = Plank::kMaxLength;
    }
    plank.SetLength(length);
    return pointer;
}

}  // namespace Korvane
