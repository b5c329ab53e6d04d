/*
 * Keeps one grab per finger slot: a slot is empty until a press finds a body, then holds a joint
 * and that body until release. Update first clears slots whose joint has vanished, then either
 * releases everything or passes each touch's phase to Grab, with the mouse using slot 0. Entries
 * at the same index of the joint, body and collision-mode arrays belong together, and Release
 * undoes what Grab did. LateUpdate repeats the clean-up for joints lost during the frame.
 */
#include "core/grabber.h"
#include "core/input.h"
#include "core/tool_switches.h"
#include "platform/input/raw_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

namespace Korvane {

// Clears the shared references only: joints held by an existing grabber and the Marks callbacks
// stay. HasGrabbedSomething then answers false until another grabber awakes.
void Grabber::ResetState() {
    _grabbedObject = nullptr;
    _instance = nullptr;
    _ropePanel = nullptr;
}

bool Grabber::HasGrabbedSomething() {
    Grabber* grabber = _instance.get();
    return grabber && grabber->isActiveAndEnabled() && grabber->AnySlotHolds();
}

void Grabber::Awake() { _instance = this; }

// A number outside 0 to 9 gives null here, whereas SlotHolds indexes directly and needs a valid
// slot.
engine::TargetJoint* Grabber::JointInSlot(int slot) const {
    return slot >= 0 && slot < kFingerSlots ? _targetJoints[static_cast<size_t>(slot)].get() : nullptr;
}

bool Grabber::SlotHolds(int slot) const { return static_cast<bool>(_targetJoints[static_cast<size_t>(slot)]); }

bool Grabber::AnySlotHolds() const {
    for (int slot = 0; slot < kFingerSlots; ++slot)
        if (SlotHolds(slot)) return true;
    return false;
}

void Grabber::Update() {
    ReleaseLost();
    bool mobile = engine::Application::isMobilePlatform();
    // With no touch left, every grab ends even if no Ended phase was seen for its finger.
    if (!ToolSwitches::GrabToolSelected || (mobile && engine::RawInput::touchCount() < 1)) {
        ReleaseAll();
        return;
    }

    if (mobile) {
        engine::Camera* main = engine::Camera::main();
        for (const engine::Touch& touch : engine::RawInput::touches()) {
            // Fingers beyond the tenth have no slot and drag nothing.
            if (touch.fingerId < 0 || touch.fingerId >= kFingerSlots || !main) continue;
            engine::Vector2 point = main->ScreenToWorldPoint(engine::Vector3(touch.position, 0));
            // The slot is the finger's id, not its place in the touch list, so a finger keeps its
            // own body when another one lifts.
            Grab(touch.fingerId, point, touch.phase == engine::TouchPhase::Began,
                 touch.phase == engine::TouchPhase::Stationary || touch.phase == engine::TouchPhase::Moved,
                 touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled);
        }
    } else {
        Grab(0, Input::WorldPosition(), Input::Down(), Input::Hold(), Input::Up());
    }
}

void Grabber::LateUpdate() { ReleaseLost(); }

// A finger's joint removed by anything but the finger (its body deleted, the joint taken off): what the grab did is
// undone for whatever is left, so a human whose held segment survives is not left hanging limp.
void Grabber::ReleaseLost() {
    for (int slot = 0; slot < kFingerSlots; ++slot) {
        size_t i = static_cast<size_t>(slot);
        // A body without its joint still needs its collision mode restored and onRelease called.
        // If the body is gone too, there is nothing to undo and the slot is just emptied.
        if (_grabbedBodies[i] && !_targetJoints[i]) Release(slot);
        else if (!_targetJoints[i]) _grabbedBodies[i] = nullptr;
    }
}

void Grabber::Grab(int slot, engine::Vector2 point, bool down, bool hold, bool up) {
    size_t i = static_cast<size_t>(slot);
    // An occupied slot only follows or releases; it returns before the search below, so one finger
    // cannot collect a second joint.
    if (engine::TargetJoint* joint = _targetJoints[i].get()) {
        if (hold) {
            joint->SetTarget(point);
            // Paused, the joint cannot pull: the whole object is carried with the finger instead.
            if (engine::Time::timeScale() == 0)
                joint->transform().root().SetPosition(engine::Vector3(point - _zeroTimeScaleDragOffset, 0));
        }
        if (up) Release(slot);
        return;
    }
    if (!down) return;
    if (_ropePanel && _ropePanel->activeInHierarchy()) return;

    engine::Collider* collider = Input::GetClosestCollider(point, kGrabRadius);
    if (!collider) return;
    engine::RigidBody* body = collider->attachedRigidbody();
    if (!body) return;
    engine::GameObject& grabbed = body->gameObject();
    _grabbedObject = &grabbed;

    auto* joint = grabbed.AddComponent<engine::TargetJoint>();
    joint->SetAutoConfigureTarget(false);
    // The anchor is the collider's point nearest the finger, in the body's local coordinates, so a
    // press that lands slightly beside the body still pulls at its edge.
    joint->SetAnchor(grabbed.transform().InverseTransformPoint(engine::Vector3(collider->ClosestPoint(point), 0)));
    joint->SetFrequency(_frequency);
    joint->SetMaxForce(1000000);
    joint->SetDampingRatio(1);
    joint->SetTarget(point);
    _targetJoints[i] = joint;
    _grabbedBodies[i] = body;

    // A dragged body moves fast and must not pass through thin things.
    _collisionDetectionModes[i] = body->collisionDetectionMode();
    if (body->collisionDetectionMode() == engine::CollisionDetectionMode::Discrete)
        body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);

    if (Marks.onGrab) Marks.onGrab(grabbed, joint->gameObject());

    // Remembers where the root lies relative to the finger so the object does not jump. A root at
    // (2, 1) grabbed from (3, 1) stores (1, 0); a finger at (5, 1) then puts the root at (4, 1).
    if (engine::Time::timeScale() == 0)
        _zeroTimeScaleDragOffset = point - engine::Vector2(joint->transform().root().position());
}

// Copes with either half missing: a surviving body gets its saved collision mode and its release
// mark, a surviving joint is destroyed. The references are emptied here, so the slot reads as free
// at once.
void Grabber::Release(int slot) {
    size_t i = static_cast<size_t>(slot);
    if (engine::RigidBody* body = _grabbedBodies[i].get()) {
        body->SetCollisionDetectionMode(_collisionDetectionModes[i]);
        if (Marks.onRelease) Marks.onRelease(body->gameObject());
    }
    if (engine::TargetJoint* joint = _targetJoints[i].get()) engine::Destroy(joint);
    _targetJoints[i] = nullptr;
    _grabbedBodies[i] = nullptr;
    _grabbedObject = nullptr;
}

void Grabber::ReleaseAll() {
    for (int slot = 0; slot < kFingerSlots; ++slot)
        if (SlotHolds(slot)) Release(slot);
}

}  // namespace Korvane
