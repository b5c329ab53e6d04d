/*
 * Hands the configured centre of mass to the object's body on Awake, if there is one.
 */
#include "creatures/mass_center.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"

namespace Korvane {

void MassCenter::Awake() {
    if (engine::RigidBody* body = GetComponent<engine::RigidBody>()) body->SetCenterOfMass(_centerOfMass);
}

}  // namespace Korvane
