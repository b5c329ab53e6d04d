#pragma once
// Small helpers for the drawings of effects: stretching a drop along its speed, pointing it along its flight, and
// keeping a drawing unrotated whatever its parent does.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"

namespace engine {
class RigidBody;
}

namespace Korvane {

class ScaleByVelocity : public engine::Component {
public:
    enum class Axis { X = 0, Y = 1 };
    float bias = 1;
    float strength = 1;
    float restorationSpeed = 1;
    Axis axis = Axis::Y;
    engine::Ref<engine::RigidBody> rigidbody;
    engine::Vector2 startScale{1, 1};
    engine::Vector3 restorationVelocity;

    // One step of a critically damped spring from `current` toward `target`, keeping its velocity in `velocity`.
    static engine::Vector3 SmoothDamp(engine::Vector3 current, engine::Vector3 target, engine::Vector3& velocity,
                                      float smoothTime, float deltaTime);

protected:
    void Start() override;
    void Update() override;
};

class LookAlongVelocity : public engine::Component {
public:
    float minVelocity = 0.01f;
    engine::Ref<engine::RigidBody> rigidbody;

protected:
    void Update() override;
};

class ForceRotationIdentity : public engine::Component {
protected:
    void Update() override;
};

}  // namespace Korvane
