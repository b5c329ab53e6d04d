#pragma once
// The contact sensor of a foot or a hand: the colliders the segment touches now, whether it touches anything at
// all and whether it touches another human. Those answers let a human regain pose strength, stand up and let go
// with its hands. A foot also turns itself flat onto the ground beneath it.
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace Korvane {

class BodyPart;
class Human;

class RotateToSurface : public engine::Component {
public:
    float _maxAngle = 45;            // steepest ground a foot turns flat onto
    float _rayDistance = 0.1f;       // ground ray below the segment
    bool IsHand = false;             // a hand sensor never turns its segment
    bool IsTouchingOtherHuman = false;
    bool IsTouchingSomething = false;
    engine::Ref<engine::RigidBody> _body;
    engine::Ref<Korvane::BodyPart> BodyPart;
    std::vector<engine::Ref<engine::Collider>> _surfacesColliders;
    engine::Ref<Human> _creature;

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
};

}  // namespace Korvane
