#pragma once
// A land mine: a pressure plate on a sprung slider. Pushing the plate down below its rest arms it with a click;
// it explodes (items/blast.h) when the weight leaves and the plate springs back up, so a human who steps on it is
// safe until it steps off. A use, a blast nearby or a bomb's fuse sets it off at once.
#include "items/blast.h"
#include "items/usable.h"

namespace engine {
class SliderJoint;
}

namespace Korvane {

class Mine : public Usable, public ExplosiveCharge {
public:
    engine::Ref<engine::SliderJoint> SliderJoint;   // the pressure plate's joint; at rest the translation is 0
    float PressThreshold = 0;                       // how close to the top the plate must come back to go off
    bool IsPressed = false;                         // the plate has been pushed down

    void Use() override { Explode(); }
    void Explode() override;

protected:
    void Awake() override;
    void Update() override;   // the plate
    void OnDestroy() override;
};

}  // namespace Korvane
