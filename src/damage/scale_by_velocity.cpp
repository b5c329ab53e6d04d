/*
 * Adjusts an object's scale or angle in Update. ScaleByVelocity stretches one axis and squashes
 * the other while its body moves; at rest it springs back to the scale saved in Start, with
 * restorationVelocity carrying the spring's speed between frames. The other two components set
 * only the rotation.
 */
#include "damage/scale_by_velocity.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include <algorithm>

namespace Korvane {

namespace {
float Dot(engine::Vector3 a, engine::Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

engine::Vector3 ScaleByVelocity::SmoothDamp(engine::Vector3 current, engine::Vector3 target, engine::Vector3& velocity,
                                            float smoothTime, float deltaTime) {
    float ts = std::max(0.0001f, smoothTime);
    float omega = 2.0f / ts;
    float x = omega * deltaTime;
    // Approximates e^-x and stays between 0 and 1 for positive x, so a long step cannot blow up.
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    engine::Vector3 c = current - target;
    engine::Vector3 t = (velocity + c * omega) * deltaTime;
    velocity = (velocity - t * omega) * k;
    engine::Vector3 result = target + (c + t) * k;
    // A positive product means the step went past the target, so it lands there and loses its
    // speed.
    if (Dot(target - current, result - target) > 0) {
        result = target;
        velocity = engine::Vector3(0, 0, 0);
    }
    return result;
}

void ScaleByVelocity::Start() {
    engine::Vector3 s = transform().localScale();
    startScale = {s.x, s.y};
}

void ScaleByVelocity::Update() {
    engine::RigidBody* body = rigidbody.get();
    float v = body ? body->velocity().magnitude() : 0.0f;
    // A missing body counts as standing still.
    if (v < 1e-44f) {
        float dt = engine::Time::deltaTime();
        engine::Vector3 next = SmoothDamp(transform().localScale(), {startScale.x, startScale.y, 0},
                                          restorationVelocity, restorationSpeed * dt, dt);
        transform().SetLocalScale(next);
        return;
    }
    float stretch = bias + v * strength;
    // The two scales multiply to the length of startScale: with {1, 1}, bias 1, strength 1 and
    // speed 1, stretch is 2 and squash is 1.414 / 2 = 0.707.
    float squash = startScale.magnitude() / stretch;
    if (axis == Axis::Y) transform().SetLocalScale({squash, stretch, 1});
    else if (axis == Axis::X) transform().SetLocalScale({stretch, squash, 1});
}

void LookAlongVelocity::Update() {
    engine::RigidBody* body = rigidbody.get();
    if (!body) return;
    engine::Vector2 v = body->velocity();
    // A velocity near zero has no useful direction, so the last angle stays.
    if (v.magnitude() < minVelocity) return;
    // The x and y angles stay; only the turn about the view axis follows the flight.
    transform().SetRotation(engine::Vector2::SignedAngle({0, 1}, v));
}

void ForceRotationIdentity::Update() { transform().SetRotation(0); }

}  // namespace Korvane
