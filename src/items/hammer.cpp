/*
 * Both tools pass a collider that enters their trigger to StruckSegment, which gives the segment
 * hit or null, and then break or tear off that segment.
 */
#include "items/hammer.h"
#include "creatures/body_part.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"

namespace Korvane {

BodyPart* StruckSegment(const engine::RigidBody* tool, float threshold, engine::Collider& other) {
    // Both sides are squared speeds: with a threshold of 10, a velocity of (3, 1) gives 9 + 1 and
    // just passes. The negated >= also turns away a NaN speed.
    if (!tool || !(tool->velocity().sqrMagnitude() >= threshold)) return nullptr;
    engine::RigidBody* body = other.attachedRigidbody();
    if (!body || !body->gameObject().CompareTag("Creature")) return nullptr;
    return other.GetComponentInParent<BodyPart>();
}

void Hammer::Awake() { _rigidBody = GetComponentInChildren<engine::RigidBody>(); }

void Hammer::OnTriggerEnter(engine::Collider& other) {
    BodyPart* part = StruckSegment(_rigidBody.get(), VelocitySqrMagnitudeToBreak, other);
    if (part && part->IsBreakable) part->Break();
}

void Saw::Awake() { _rigidBody = GetComponentInChildren<engine::RigidBody>(); }

void Saw::OnTriggerEnter(engine::Collider& other) {
    if (BodyPart* part = StruckSegment(_rigidBody.get(), VelocitySqrMagnitudeToTearOff, other)) part->TearOff();
}

}  // namespace Korvane
