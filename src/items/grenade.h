#pragma once
// A hand grenade: a hand-held item that is safe while the pin's ring is in. Dragging the ring off hard enough, or
// a use (which also throws a held grenade), pulls it: the grenade clicks, the loose ring falls away, the fuse runs
// for a few seconds of game time and the grenade explodes (items/blast.h). A shot or a blast nearby sets it off
// at once.
#include "items/blast.h"
#include "items/item.h"

namespace engine {
class HingeJoint;
}

namespace Korvane {

class Grenade : public Item, public ExplosiveCharge {
public:
    engine::Ref<engine::HingeJoint> PressJoint;     // the lever's hinge, locked once armed
    engine::Ref<engine::HingeJoint> RingJoint;      // holds the ring; the grenade is armed once it is gone
    engine::Ref<engine::GameObject> HalfRing;       // the ring in its pin, hidden once pulled
    engine::Ref<engine::GameObject> FullRing;       // the loose ring that falls away, inactive until then
    float RequiredRingPullForce = 25;               // break force of the ring's joint
    float Timer = 4;                                // fuse seconds left once armed
    bool IsJointBreakEventDone = false;             // the arming step has run

    // Pulls the pin (and lunges, and throws a held grenade).
    void Use() override;
    void Explode() override;
    bool isArmed() const { return IsJointBreakEventDone; }

protected:
    void Awake() override;
    void Update() override;   // arming, then the fuse
    void OnDestroy() override;

private:
    void Arm();
    // The template gave no ring joint: only a use pulls the pin.
    bool _ringMissing = false;
    bool _pulledByUse = false;
};

}  // namespace Korvane
