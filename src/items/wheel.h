#pragma once
// A wheel. When it is made it becomes an axle on whatever solid body lies under its centre (a car's body, a
// plank, a crate); made over nothing, or over the fixed scenery, it rolls free. A use switches it on and off: on,
// it turns itself at a fixed rate, the other way when it is mirrored.
#include "items/usable.h"
#include "platform/scene/object.h"

namespace engine {
class Collider;
class HingeJoint;
class RigidBody;
}  // namespace engine

namespace Korvane {

class Wheel : public Usable {
public:
    float Speed = 2500;                            // degrees per second when on
    engine::Ref<engine::RigidBody> _rigidBody;
    engine::Ref<engine::Collider> _collider;
    engine::Ref<engine::HingeJoint> _hingeJoint;   // the axle, when there was something to hang on
    bool _isOn = false;

    void Use() override { _isOn = !_isOn; }
    bool isOn() const { return _isOn; }

protected:
    void Awake() override;         // finds what it is an axle of
    void FixedUpdate() override;   // spins
};

}  // namespace Korvane
