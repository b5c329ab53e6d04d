#include "damage/settle_at_rest.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include <cmath>

namespace Korvane {

void SettleAtRest::Awake() { _body = GetComponent<engine::RigidBody>(); }

void SettleAtRest::Update() {
    engine::RigidBody* body = _body.get();
    if (_settled || !body) return;
    bool still = body->IsSleeping() || (body->velocity().sqrMagnitude() < _stillSpeed * _stillSpeed &&
                                        std::fabs(body->angularVelocity()) < 90);
    _still = still ? _still + engine::Time::deltaTime() : 0;
    if (_still < _stillTime) return;
    // Out of the physics for good: no body, no shape, and nothing of it for the world to keep in step.
    for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(true)) engine::Destroy(c);
    engine::Destroy(body);
    _settled = true;
    SetEnabled(false);
}

}  // namespace Korvane
