// Driven moves of bodies.
#include "platform/physics/driven_moves.h"
#include <algorithm>

namespace engine::physics_detail {

void ApplyDrivenMoves(const std::vector<BodyRuntime*>& moves, b2Vec2 gravity, float dt) {
    for (BodyRuntime* b : moves) {
        if (!b) continue;
        b->moveQueued = false;
        b->restoreLinear = b->restoreAngular = false;
        b2Body* body = b->body;
        if (!body || !body->IsEnabled() || body->GetType() == b2_staticBody) {
            b->hasMovePosition = b->hasMoveRotation = false;
            continue;
        }
        bool kinematic = body->GetType() == b2_kinematicBody;
        RigidbodyConstraints c = b->owner->constraints();
        // A dynamic body's velocity is integrated with gravity and then damped before it moves; the velocity
        // given here is the one that, after both, carries it exactly to the point (and the angle) in this step.
        // Only a velocity that is not zero wakes the body: a turn to the angle a sleeping body already lies at
        // leaves it asleep (waking every driven body in every step would keep a figure lying still awake for good).
        if (b->hasMovePosition && !HasAll(c, RigidbodyConstraints::FreezeAll)) {
            b->savedLinear = body->GetLinearVelocity();
            Vector2 d = b->movePosition - FromB2(body->GetPosition());
            if (HasAll(c, RigidbodyConstraints::FreezePositionX)) d.x = 0;
            if (HasAll(c, RigidbodyConstraints::FreezePositionY)) d.y = 0;
            b2Vec2 v = ToB2(d / dt);
            if (!kinematic) v = (1 + dt * body->GetLinearDamping()) * v - dt * body->GetGravityScale() * gravity;
            body->SetLinearVelocity(v);
            b->restoreLinear = kinematic;
        }
        if (b->hasMoveRotation && !HasAll(c, RigidbodyConstraints::FreezeRotation)) {
            b->savedAngular = body->GetAngularVelocity();
            float delta = Mathf::DeltaAngle(Deg(body->GetAngle()), b->moveRotation);
            float w = Rad(delta) / dt;
            if (!kinematic) w *= 1 + dt * body->GetAngularDamping();
            body->SetAngularVelocity(w);
            b->restoreAngular = kinematic;
        }
        b->hasMovePosition = b->hasMoveRotation = false;
    }
}

void RestoreDrivenMoves(std::vector<BodyRuntime*>& moves) {
    for (BodyRuntime* b : moves) {
        if (!b || !b->body) continue;
        // A kinematic body stops where it was moved to; a dynamic one keeps what the solver made of it.
        if (b->restoreLinear) b->body->SetLinearVelocity(b->savedLinear);
        if (b->restoreAngular) b->body->SetAngularVelocity(b->savedAngular);
        b->restoreLinear = b->restoreAngular = false;
    }
    std::erase_if(moves, [](BodyRuntime* b) { return !b || !b->moveQueued; });
}

}  // namespace engine::physics_detail
