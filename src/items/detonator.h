#pragma once
// A detonator: a box with a plunger on a slider. Pushing the plunger home sets off the bomb it is linked to; once
// that bomb is gone, however it went, the detonator shrinks away as debris does.
#include "items/usable.h"
#include "platform/scene/object.h"

namespace engine {
class SliderJoint;
}

namespace Korvane {

class Bomb;
class ShrinkAndDestroy;

class Detonator : public Usable {
public:
    engine::Ref<engine::SliderJoint> SliderJoint;       // the plunger's joint: home at its upper limit
    engine::Ref<Korvane::Bomb> Bomb;                    // the linked bomb
    engine::Ref<ShrinkAndDestroy> _shrinkAndDestroy;    // off while the bomb exists

    // Sets off the linked bomb, if it is still there.
    void Use() override;
    // The plunger is at (or beyond) the end of its travel.
    bool IsPushedHome() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;   // the plunger, and shrinking once the bomb is gone
};

}  // namespace Korvane
