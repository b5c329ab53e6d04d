#include "items/projectile.h"
#include "creatures/body_part.h"
#include "items/grenade.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <algorithm>

namespace Korvane {

void Projectile::Awake() {
    _rigidBody = GetComponent<engine::RigidBody>();
    _collider = GetComponentInChildren<engine::Collider>();
}

void Projectile::Start() {
    if (engine::RigidBody* body = _rigidBody.get()) _velocity = body->velocity();
    // Its shape keeps its size in flight: measured once, not asked of the world every step.
    if (engine::Collider* own = _collider.get()) {
        engine::Vector2 size = own->bounds().size();
        _halfExtent = 0.5f * std::max(size.x, size.y);
    }
}

void Projectile::Update() {
    _flown += engine::Time::deltaTime();
    if (_flown > _maxFlightTime && !_spent) {
        _spent = true;
        engine::Destroy(&gameObject());
    }
}

// What the projectile would touch in the world: not itself, not what it was told to pass (its shooter, the other
// pellets of its shot), not a layer it does not collide with.
bool Projectile::Meets(const engine::RaycastHit& hit) const {
    engine::Collider* other = hit.collider;
    if (!other || other->attachedRigidbody() == _rigidBody.get()) return false;
    for (engine::Collider* own : gameObject().GetComponentsInChildren<engine::Collider>(true)) {
        if (engine::Physics::GetIgnoreCollision(own, other)) return false;
        if (engine::Physics::GetIgnoreLayerCollision(own->gameObject().layer(), other->gameObject().layer())) return false;
    }
    return true;
}

// In flight a projectile's shape is out of the physics world (its body flies on): a bullet's shape in the world
// would ask the world to look for contacts all along the way it may go (several units ahead at its speed), with
// every limb of every human near its path. Each step it looks along the stretch it is about to fly; what lies in
// the way is met for real: the shape rejoins the world on that thing's surface, so the step's contact strikes it
// at full speed (the struck body's skin and sound hear the blow too) instead of the projectile passing it.
void Projectile::FixedUpdate() {
    engine::RigidBody* body = _rigidBody.get();
    if (_spent || !body) return;
    engine::Collider* own = _collider.get();
    if (own && own->enabled()) own->SetEnabled(false);   // just shot, or it met nothing where it landed
    engine::Vector2 v = body->velocity();
    // A body nearly at rest no longer tells which way it flew.
    if (v.sqrMagnitude() > 0.1f) _velocity = v;

    float reach = v.magnitude() * engine::Time::deltaTime();
    if (!(reach > 0)) return;
    reach += _halfExtent;
    engine::Physics::RaycastAll(engine::Vector2(transform().position()), v, reach, engine::Physics::kAllLayers, _hits,
                                engine::QueryTriggers::Ignore);
    for (const engine::RaycastHit& hit : _hits)
        if (Meets(hit)) {
            if (own) own->SetEnabled(true);
            body->SetPosition(hit.point);
            return;
        }
}

void Projectile::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.otherCollider) return;
    engine::Vector2 point =
        collision.contactCount > 0 ? collision.contacts[0].point : engine::Vector2(transform().position());
    Hit(*collision.otherCollider, point);
}

void Projectile::Hit(engine::Collider& other, engine::Vector2 point) {
    if (_spent) return;
    _spent = true;
    if (engine::RigidBody* struck = other.attachedRigidbody()) {
        if (struck->gameObject().CompareTag("Creature")) {
            _pushForce = engine::Random::Range(_pushForce, _pushForce + _pushForceRandomOffset);
            struck->AddForce(_velocity.normalized() * _pushForce, engine::ForceMode::Impulse);
            if (BodyPart* part = other.GetComponentInParent<BodyPart>())
                part->AddOpenWound(&other.gameObject(), other.ClosestPoint(point));
        } else {
            // A shot sets a grenade off. A mine or a bomb takes a bullet like any other object: it goes off when
            // its plate, its detonator or a blast says so.
            if (Grenade* grenade = struck->GetComponentInParent<Grenade>(); grenade && grenade->IsAlive())
                grenade->Explode();
        }
    }
    engine::Destroy(&gameObject());
}

}  // namespace Korvane
