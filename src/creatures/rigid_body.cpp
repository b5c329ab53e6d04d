/*
 * Applies interpolation and a collision detection mode to the bodies found below this object,
 * once, in Awake.
 */
#include "creatures/rigid_body.h"
#include "core/options.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"

namespace Korvane {

void RigidBody::Awake() {
    _rigidBodies.clear();
    // Read only here, so changing the option or IsBullet afterwards does not alter bodies already
    // set up.
    bool continuous = Options::AllRigidBodiesContinous || IsBullet;
    for (engine::RigidBody* body : gameObject().GetComponentsInChildren<engine::RigidBody>()) {
        _rigidBodies.emplace_back(body);
        body->SetInterpolation(engine::Interpolation::Interpolate);
        body->SetCollisionDetectionMode(continuous ? engine::CollisionDetectionMode::Continuous
                                                   : engine::CollisionDetectionMode::Discrete);
    }
}

}  // namespace Korvane
