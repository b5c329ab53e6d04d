#include "core/kill_zone.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

namespace Korvane {

void KillZone::Update() {
    _untilCheck -= engine::Time::deltaTime();
    if (_untilCheck > 0) return;
    _untilCheck = CheckInterval;
    engine::Scene* scene = engine::Scene::Active();
    if (!scene) return;
    // A body below the line takes the whole thing it belongs to along (a human with all its limbs, a prop); a
    // torn-off limb is a thing of its own by then.
    for (engine::RigidBody* body : scene->FindObjectsOfType<engine::RigidBody>())
        if (body->transform().position().y < KillDepth) engine::Destroy(&body->transform().root().gameObject());
}

}  // namespace Korvane
