#pragma once
// A bullet or a pellet: a fast light body that remembers which way it flies and, at the first thing it meets,
// pushes and wounds a human along its flight or sets a grenade off, and is gone. Its shape stays out of the
// physics world in flight while it looks along its path every physics step, and rejoins the world on whatever lies
// in the way: at any speed it strikes a limb or a thin plank instead of slipping through between two steps, and a
// hail of bullets through a crowd costs the world little.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class Collider;
class RigidBody;
struct RaycastHit;
}  // namespace engine

namespace Korvane {

class Projectile : public engine::Component {
public:
    float _pushForce = 0;                 // least push given to a struck human
    float _pushForceRandomOffset = 0;     // the push is drawn up to this much above it
    float _maxFlightTime = 10;            // a shot into the open sky is gone after this many seconds
    engine::Ref<engine::RigidBody> _rigidBody;
    engine::Ref<engine::Collider> _collider;   // its shape, in the world only where it strikes
    engine::Vector2 _velocity;            // the last flight velocity that was fast enough to tell the way

    // Hits `other` at `point`, as a first contact does: wounds and pushes a human or sets off a grenade, then
    // removes the projectile. Nothing once the projectile has hit something.
    void Hit(engine::Collider& other, engine::Vector2 point);
    bool spent() const { return _spent; }

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;   // remembers the way, flies the coming step or meets what is in it
    void Update() override;        // flight time
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    bool Meets(const engine::RaycastHit& hit) const;
    bool _spent = false;
    float _flown = 0;
    float _halfExtent = 0;   // half the larger side of its shape, added to each step's look ahead
    std::vector<engine::RaycastHit> _hits;   // reused by the sweep
};

}  // namespace Korvane
