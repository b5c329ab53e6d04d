#pragma once
// Moves the centre of mass of the body on its object.
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace Korvane {

class MassCenter : public engine::Component {
public:
    engine::Vector2 _centerOfMass;   // in the body's local coordinates

protected:
    void Awake() override;
};

}  // namespace Korvane
