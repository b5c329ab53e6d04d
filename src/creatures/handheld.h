#pragma once
// What a hand and an arm need of the thing they hold: the grip points, how it is held, its body, and being taken,
// dropped and used. The hand-held items (items/item.h) are Handheld; the creatures know them only through this,
// so the items, which hurt and move humans, can build on the creatures without the creatures building on them.
//
// Also here: the control panel's word to the arms and hands (which human the player controls, whether a give is
// pending, whether the item controls are shown). The panel sits above the creatures and keeps it up to date.
#include "platform/scene/object.h"
#include <functional>

namespace engine {
class Component;
class GameObject;
class RigidBody;
class Transform;
}  // namespace engine

namespace Korvane {

class Hand;
class Human;

class Handheld {
public:
    virtual ~Handheld() = default;

    engine::Ref<Korvane::Hand> Hand;                    // the hand that last picked it up (kept after a drop)
    engine::Ref<engine::Transform> TargetJointPoint;     // the point the arm's aiming joint pulls
    engine::Ref<engine::Transform> BackHandPoint;        // where the (front) hand grips
    engine::Ref<engine::Transform> FrontHandPoint;       // where the other hand grips a two-handed item
    engine::Ref<engine::Transform> HoldPoint;            // the grip every hand-held template has
    engine::Ref<engine::RigidBody> RigidBody;            // the first body on the item or below it
    bool IsFirearm = false;
    bool IsAutomatic = false;                            // used while the pointer is held, not only when it goes down
    bool IsTwoHanded = false;

    virtual bool IsTaken() const = 0;
    virtual void Take(Human* creature) = 0;
    virtual void Drop() = 0;
    virtual void Use() = 0;
    // The component that is the item (its object is the item's root).
    virtual engine::Component& component() = 0;

    // The handheld item an object belongs to: the nearest one on the object or its ancestors, or null.
    static Handheld* InParents(const engine::GameObject& object);
    // The handheld item a component reference holds, or null (also once it has gone).
    static Handheld* Of(engine::Component* component);
};

// Written by the control panel only; read by the arms and hands.
struct CreatureControl {
    static inline engine::Ref<Human> CreatureUnderControl;       // the human the player controls, or none
    static inline bool IsReadyToTakeAnItem = false;              // a give is pending
    static inline engine::Ref<engine::GameObject> ItemControls;  // the panel's item controls; aiming needs them shown
    // Called after a hand of the controlled human picked an offered item up (the panel ends the give).
    static inline std::function<void()> OnItemTaken;
};

}  // namespace Korvane
