#pragma once
// A car: a use switches the motors of its wheel joints on or off. Mirroring the car (the editing panel mirrors it,
// then calls Flip) turns the motors the other way, so a mirrored car drives the other way.
#include "items/usable.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class WheelJoint;
}

namespace Korvane {

class Car : public Usable {
public:
    std::vector<engine::Ref<engine::WheelJoint>> Wheels;   // the motorised axles
    bool _isTurnedOn = false;

    void Use() override;
    void Flip() override;

protected:
    void Awake() override;
};

}  // namespace Korvane
