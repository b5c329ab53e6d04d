/*
 * Keeps the wheel motors in step with two states, switched on or off and mirrored or not, and
 * skips wheels whose joint is gone.
 */
#include "items/car.h"
#include "platform/physics/joint.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include <cmath>

namespace Korvane {

void Car::Awake() {
    if (Wheels.empty()) engine::Log::Warning("{}: the template has no wheel joints; it cannot drive", gameObject().name());
}

void Car::Use() {
    _isTurnedOn = !_isTurnedOn;
    for (const engine::Ref<engine::WheelJoint>& wheel : Wheels)
        if (engine::WheelJoint* joint = wheel.get()) joint->SetUseMotor(_isTurnedOn);
}

void Car::Flip() {
    Usable::Flip();
    for (const engine::Ref<engine::WheelJoint>& wheel : Wheels) {
        engine::WheelJoint* joint = wheel.get();
        if (!joint) continue;
        engine::JointMotor motor = joint->motor();
        // Dropping the old sign first keeps repeated calls from compounding: a speed of -300
        // becomes 300 when unflipped and stays -300 when flipped.
        motor.speed = std::fabs(motor.speed) * (IsFlipped ? -1.0f : 1.0f);
        joint->SetMotor(motor);
        joint->SetUseMotor(_isTurnedOn);
    }
}

}  // namespace Korvane
