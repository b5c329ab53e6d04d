#pragma once
// Inside the physics module only: keeping fast bodies from passing through thin ones. Box2D's own time-of-impact
// pass runs for every body against the static ones and costs several times the whole step on a pile of ragdolls,
// so the world keeps it off and sweeps only the bodies marked continuous, after the step.
#include "platform/physics/records.h"

namespace engine::physics_detail {

// The path of the step of each awake dynamic body in `bodies` (nulls are skipped) is checked with Box2D's time of
// impact against everything the body may touch, and the body is put back at the first touch. The solver then meets
// the contact at the start of the next step, with the body's velocity intact.
void SweepContinuous(b2World& world, b2ContactFilter& filter, const std::vector<BodyRuntime*>& bodies, float dt);

// Box2D keeps its own body-pair test private: two bodies collide unless neither moves or a joint between them says
// not.
bool BodiesMayCollide(const b2Body* a, const b2Body* b);

}  // namespace engine::physics_detail
