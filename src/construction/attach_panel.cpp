/*
 * Turns a press, drag and release into a rope between two rigid bodies. Update drives it: a press
 * goes to StartDrawing, which records the first body and the grip point; a held pointer moves the
 * preview line; a release goes to Finish, which looks for the second body and hands both to a copy
 * of the rope template. IsBuilding marks a drawing in progress, and StopDrawing is the shared way
 * out of it.
 */
#include "construction/attach_panel.h"
#include "construction/rope_attacher.h"
#include "core/camera.h"
#include "platform/render/camera.h"
#include "core/grabber.h"
#include "core/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/templates.h"

namespace Korvane {

using engine::Collider;
using engine::GameObject;
using engine::RigidBody;
using engine::Vector2;
using engine::Vector3;

void AttachPanel::Awake() {
    Instance = this;
    _previewLine = GetComponent<engine::LineRenderer>();
    if (engine::LineRenderer* line = _previewLine.get()) {
        line->SetPositionCount(2);
        line->SetEnabled(false);
    }
    Grabber::SetRopePanel(&gameObject());
    Camera::AddBusyFlag(IsBuilding);
}

void AttachPanel::OnEnable() {
    if (GameObject* hint = HoldAndDragToBuildMessage.get()) hint->SetActive(!_messageShown);
}

void AttachPanel::OnDisable() {
    if (GameObject* hint = HoldAndDragToBuildMessage.get()) hint->SetActive(false);
    StopDrawing();
}

void AttachPanel::Update() {
    // StartDrawing leaves IsBuilding as it was when no body is in reach, so the flag is tested
    // after it; a successful press goes on to the preview in the same frame.
    if (!Input::IsInputOverUI() && !Grabber::HasGrabbedSomething() && Input::Down()) StartDrawing();
    if (!IsBuilding) return;
    RigidBody* start = _startRigidBody.get();
    if (!start) {   // the first body was removed meanwhile
        StopDrawing();
        return;
    }
    Vector2 pointer = Input::WorldPosition();
    float drag = Vector2::Distance(start->transform().position(), pointer);
    if (Input::Hold())
        if (engine::LineRenderer* line = _previewLine.get()) {
            line->SetPosition(0, start->transform().TransformPoint(_startOffset));
            line->SetPosition(1, Vector3(pointer, 0));
        }
    if (Input::Up()) Finish(pointer, drag);
}

void AttachPanel::StartDrawing() {
    Vector2 pointer = Input::WorldPosition();
    Collider* collider = Input::GetClosestCollider(pointer, kReach);
    RigidBody* body = collider ? collider->attachedRigidbody() : nullptr;
    if (!body) return;
    if (GameObject* hint = HoldAndDragToBuildMessage.get()) hint->SetActive(false);
    IsBuilding = true;
    if (engine::LineRenderer* line = _previewLine.get()) {
        Vector3 at(collider->ClosestPoint(pointer), 0);
        line->SetPosition(0, at);
        line->SetPosition(1, at);
        line->SetEnabled(true);
    }
    _startCollider = collider;
    _startRigidBody = body;
    // The grip is kept in the body's own coordinates, so Update can find it again after the body
    // has moved or turned.
    _startOffset = body->transform().InverseTransformPoint(Vector3(collider->ClosestPoint(pointer), 0));
    _startOffset.z = 0;
}

void AttachPanel::Finish(Vector2 pointer, float drag) {
    RigidBody* start = _startRigidBody.get();
    Collider* startCollider = _startCollider.get();
    // StopDrawing nulls both start references, so they are read into locals first; it leaves
    // _startOffset alone, which Attach still needs.
    StopDrawing();
    Collider* collider = Input::GetClosestCollider(pointer, kReach);
    RigidBody* end = collider ? collider->attachedRigidbody() : nullptr;
    GameObject* original = RopeTemplate.get();
    // The drag counts from the first body's origin, not from the grip: pressing 0.5 away from it
    // and lifting 0.05 away gives 0.05, under the 0.1 minimum, so no rope.
    if (drag >= kMinDrag && end && start && startCollider && end != start && original) {
        _messageShown = true;
        GameObject* copy = engine::Instantiate(*original);
        _endCollider = collider;
        if (RopeAttacher* rope = copy ? copy->GetComponent<RopeAttacher>() : nullptr)
            rope->Attach(start, _startOffset, end, startCollider, collider);
        return;
    }
    // StartDrawing hid the hint; a failed attempt brings it back as long as no rope has been made.
    if (GameObject* hint = HoldAndDragToBuildMessage.get()) hint->SetActive(!_messageShown);
}

void AttachPanel::StopDrawing() {
    IsBuilding = false;
    if (engine::LineRenderer* line = _previewLine.get()) line->SetEnabled(false);
    _startRigidBody = nullptr;
    _startCollider = nullptr;
}

}  // namespace Korvane
