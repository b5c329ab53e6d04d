#pragma once
// The bottom of the world: whatever falls below it is removed, so nothing thrown out of the play area (or pushed
// through the ground) falls and is simulated forever.
#include "platform/scene/component.h"

namespace Korvane {

class KillZone : public engine::Component {
public:
    float KillDepth = -30;        // world height below which a body is gone
    float CheckInterval = 0.25f;  // game seconds between looks: a falling body is well past the line by then

protected:
    void Update() override;

private:
    float _untilCheck = 0;
};

}  // namespace Korvane
