/*
 * Collects the colliders a foot or hand is touching from enter and exit events, and turns that
 * list into IsTouchingSomething on each physics step. Human reads the flag to decide whether its
 * pose gains or loses strength. A foot in contact then also casts a short ray down and rotates its
 * body to match the ground.
 */
#include "creatures/rotate_to_surface.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include <algorithm>

namespace Korvane {

namespace {
bool IsCreatureBody(const engine::Collision& c) {
    return c.otherBody && c.otherBody->gameObject().CompareTag("Creature");
}
}  // namespace

void RotateToSurface::Awake() {
    _body = GetComponent<engine::RigidBody>();
    BodyPart = GetComponent<Korvane::BodyPart>();
    _surfacesColliders.clear();
    _creature = GetComponentInParent<Human>();
}

void RotateToSurface::OnCollisionEnter(const engine::Collision& collision) {
    if (IsCreatureBody(collision)) IsTouchingOtherHuman = true;
    engine::Collider* other = collision.otherCollider;
    if (!other) return;
    // One entry per collider is enough, because a single exit removes it.
    for (const engine::Ref<engine::Collider>& c : _surfacesColliders)
        if (c.get() == other) return;
    _surfacesColliders.emplace_back(other);
}

void RotateToSurface::OnCollisionExit(const engine::Collision& collision) {
    if (IsCreatureBody(collision)) IsTouchingOtherHuman = false;
    engine::Collider* other = collision.otherCollider;
    // Colliders removed since they touched read as gone; drop those too.
    std::erase_if(_surfacesColliders,
                  [other](const engine::Ref<engine::Collider>& c) { return !c || c.get() == other; });
}

void RotateToSurface::FixedUpdate() {
    Human* owner = _creature.get();
    Korvane::BodyPart* part = BodyPart.get();
    // A dead or severed limb reports no contact, so it cannot help the figure stand up.
    if ((owner && owner->IsDead) || (part && (part->DisconnectedFromHead || part->IsTornOff))) {
        IsTouchingSomething = false;
        return;
    }
    IsTouchingSomething = !_surfacesColliders.empty();
    // Comes after the flag is set, since hands and broken feet still report contact even though
    // they are not turned.
    if (IsHand || (part && part->IsBroken) || _surfacesColliders.empty()) return;
    if (owner && (owner->IsGrabbedByTool || !owner->CreaturesGrabbedBy.empty())) return;
    engine::RigidBody* body = _body.get();
    if (!body) return;

    engine::RaycastHit hit = engine::Physics::Raycast(transform().position(), {0, -1}, _rayDistance);
    if (!hit) return;
    // Lay the foot flat on the ground it stands on, unless the ground is too steep.
    float a = engine::Mathf::NormalizeAngle(engine::Vector2::SignedAngle({0, 1}, hit.normal));
    // Maps 0..360 onto -180..180 so one symmetric test covers both slopes: 350 becomes -10 and
    // passes at a limit of 45, while 300 becomes -60 and does not.
    float s = a > 180 ? a - 360 : a;
    if (-_maxAngle < s && s < _maxAngle) body->MoveRotation(s);
}

}  // namespace Korvane
