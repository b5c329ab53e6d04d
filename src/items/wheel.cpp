/*
 * At creation the wheel looks once for a solid body under its centre and hinges itself to it; the
 * search is not repeated later. From then on, each physics step turns the body while the switch is
 * on, whether or not a hinge was made.
 */
#include "items/wheel.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/time.h"

namespace Korvane {

void Wheel::Awake() {
    _rigidBody = GetComponent<engine::RigidBody>();
    _collider = GetComponent<engine::Collider>();
    if (!_rigidBody) {
        engine::Log::Warning("{}: a wheel without a body cannot turn", gameObject().name());
        return;
    }
    const engine::Vector2 centre(transform().position());
    engine::Collider* under = nullptr;
    // The first solid collider that is not the wheel's own decides, and the rest are not looked
    // at, even if that first one turns out to have no body.
    for (engine::Collider* c : engine::Physics::OverlapPointAll(centre, engine::Physics::kAllLayers))
        if (!c->isTrigger() && c != _collider.get()) {
            under = c;
            break;
        }
    if (!under) {
        engine::Log::Info("{}: nothing under its centre; it rolls free", gameObject().name());
        return;
    }
    engine::RigidBody* axle = under->attachedRigidbody();
    if (!axle) {
        engine::Log::Info("{}: {} under it is fixed scenery; it rolls free", gameObject().name(), under->gameObject().name());
        return;
    }
    auto* hinge = gameObject().AddComponent<engine::HingeJoint>();
    // Must come before the anchors are set, or the joint would work out the connected anchor
    // itself and replace the one given below.
    hinge->SetAutoConfigureConnectedAnchor(false);
    hinge->SetConnectedBody(axle);
    // Both anchors mark the wheel's centre. With an unturned, unscaled axle body at (10, 2) and
    // the wheel at (11, 1), the connected anchor is (1, -1).
    hinge->SetAnchor({0, 0});
    // In the frame of the body it hangs on (connected anchors are kept in that body's object's space).
    hinge->SetConnectedAnchor(engine::Vector2(axle->transform().InverseTransformPoint(transform().position())));
    _hingeJoint = hinge;
}

void Wheel::FixedUpdate() {
    engine::RigidBody* body = _rigidBody.get();
    if (!_isOn || !body) return;
    const float sign = transform().localScale().x < 0 ? -1.0f : 1.0f;
    // At 2500 degrees per second and a step of 0.02 s this is 50 degrees a step, or -50 when
    // mirrored.
    body->MoveRotation(body->rotation() + Speed * sign * engine::Time::fixedDeltaTime());
}

}  // namespace Korvane
