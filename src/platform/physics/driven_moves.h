#pragma once
// Inside the physics module only: driven moves (RigidBody::MovePosition, MoveRotation). For the next step a driven
// body gets the velocity that carries it to the point (and the angle) by the end of the step, so joints and
// contacts still act on it on the way.
#include "platform/physics/records.h"

namespace engine::physics_detail {

// Before the step: the velocities of the queued moves (nulls are skipped).
void ApplyDrivenMoves(const std::vector<BodyRuntime*>& moves, b2Vec2 gravity, float dt);
// After the step: a kinematic body stops where it was moved to; a dynamic one keeps what the solver made of it.
// Moves that were taken leave the list.
void RestoreDrivenMoves(std::vector<BodyRuntime*>& moves);

}  // namespace engine::physics_detail
