#pragma once
// A hand-held item: a knife, a bat, a spear, a gun. It has grip points for one or two hands, is taken and dropped
// by a human's hand, is drawn just behind the holding hand while held, cuts humans on contact when it is a blade,
// and a use (tap, aim, the editing panel's button) turns the holder toward the pointer and makes the item lunge at
// it: a pull back, then a thrust; a throwable item leaves the hand shortly after the thrust. Half of all new items
// come out mirrored when the option to flip spawned things at random is on.
//
// The item's body is tagged "Item": hands take only bodies with that tag.
#include "creatures/handheld.h"
#include "items/usable.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <functional>
#include <vector>

namespace engine {
class Collider;
class RigidBody;
class SortingGroup;
class Transform;
}  // namespace engine

namespace Korvane {

class Arm;
class BodyPart;
class Human;

class Item : public Usable, public Handheld {
public:
    // Handheld gives the grip points (HoldPoint, BackHandPoint, FrontHandPoint, TargetJointPoint), the holding
    // flags (IsFirearm, IsAutomatic, IsTwoHanded), the body and the hand that last took it.
    bool IsThrowable = false;                 // a use ends with the item thrown
    float ThrowDelay = 0.5f;                  // seconds from the thrust to letting go of a throwable item
    bool IsBlade = false;                     // cuts humans it strikes
    float MagnitudeToCut = 5;                 // squared speed a blade must pass (not reach) to cut
    std::vector<engine::AudioClip> _useSounds;
    float _stabStartForce = 0;                // speed of the pull back at the start of a use
    float _timeToStab = 0;                    // seconds between the pull back and the thrust
    float _stabForce = 0;                     // speed of the thrust
    int _initialSortingOrder = 0;
    engine::Ref<BodyPart> _bodyPart;          // the segment the held item hangs under
    engine::Ref<engine::Collider> _collider;  // the first collider on the item or below it
    engine::Ref<Human> _creature;             // the holder
    engine::Ref<engine::SortingGroup> _sortingGroup;

    // A throw lets go through the control panel, so it can return to its base controls; the panel puts its
    // drop here. Without a panel the holding hand simply lets go.
    static inline std::function<void(Arm&)> ThrowFromHand;

    bool IsTaken() const override { return _isTaken; }
    // Called by the hand after it has made the item a child of its hold point.
    void Take(Human* creature) override;
    // Called by the hand after it has let go.
    void Drop() override;
    void Use() override;
    // The holding hand lets go of it, through the control panel's drop when there is one (ThrowFromHand), as at
    // the end of a throw. Nothing while it is not held.
    void LetGo();
    engine::Component& component() override { return *this; }

protected:
    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;   // blades cut

    // Whether a use makes the item lunge (a pistol only fires).
    virtual bool StabsWhenUsed() const { return true; }
    // The human whose body `object` is part of, or null.
    static Human* HumanOf(const engine::GameObject* object);

private:
    engine::Routine Stab();
    void FaceTowards(float angle);
    bool _isTaken = false;
};

}  // namespace Korvane
