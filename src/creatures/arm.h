#pragma once
// Arms and hands. A hand takes an item the player offers to the controlled human (the control panel's give) and
// holds it in its hold point; the arm mounts the held item on the hand with a hinge and, while the player presses
// the scene, swings it toward the pointer with a target joint and uses it once it points there (a gun fires, a
// knife stabs, a spear is thrown). An automatic item held down is used again right after each use.
//
// As a reflex, a hand clutches whatever body it touches while its human is dragged, held by another human or has
// no foot on anything, with a hinge joint that breaks under load; it keeps hold only while the human is dragged by
// the tool, or held by another human without standing on both feet, and lets go in the next frame otherwise. A
// dying human lets go of everything and drops what it holds.
#include "platform/physics/joint.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane {

class Arm;
class BodyPart;
class Handheld;
class Human;
class RotateToSurface;

class Hand : public engine::Component {
public:
    engine::Ref<engine::GameObject> _objectHoldPoint;     // where a held item is parented
    engine::Ref<RotateToSurface> _frontFoot, _backFoot;
    float _grabJointBreakForce = 1000;
    engine::Ref<engine::Component> Item;                   // the held item (a Handheld), none while empty
    bool _isDroppingItem = false;                          // for a second after a drop: no pickup, no clutch
    engine::Ref<Korvane::BodyPart> BodyPart;
    engine::Ref<engine::HingeJoint> _grabJoint;            // the reflex clutch
    engine::Ref<Human> _creature;
    engine::Ref<Korvane::Arm> Arm;

    // Takes `item` into the hand: parented under the hold point, mounted on this arm (and on the other one for a
    // two-handed item while it is free). Nothing while the hand is cut off from the head.
    void Pickup(Handheld* item);
    // Lets go of the clutched body (also when the clutch breaks under load or the human dies).
    void DestroyGrabJoint();
    // Drops the held item; nothing while the hand is empty or cut off from the head. For a second afterwards the
    // hand takes nothing and the item does not touch its former holder.
    void Drop();
    // Turns the held item to the human's facing; nothing while the hand is empty or cut off.
    void FlipItem();
    // The held item, or null.
    Handheld* held() const;
    engine::HingeJoint* grabJoint() const { return _grabJoint.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnJointBreak(engine::Joint& joint) override;

private:
    engine::Routine DropRoutine(engine::Ref<engine::Component> item);
    bool CutOff() const;
    void TryPickup(engine::RigidBody* other);
    void TryClutch(const engine::Collision& collision);
    void ForgetHeldHuman(engine::Joint& joint);
};

class Arm : public engine::Component {
public:
    engine::Ref<engine::GameObject> ShoulderPoint;   // the origin of aiming
    bool IsBackArm = false;
    bool IsUsing = false;                            // swinging the item toward the pointer
    engine::Ref<engine::Component> Item;             // the item mounted on this arm (a Handheld)
    engine::Ref<Arm> OtherArm;
    engine::Ref<Korvane::Hand> Hand;
    engine::Ref<engine::HingeJoint> HandJoint;       // the hand's body on the item's grip
    engine::Ref<engine::TargetJoint> ItemJoint;      // pulls the item toward the aim; enabled only while using
    engine::Ref<Korvane::BodyPart> BodyPart, ForeArmBodyPart, HandBodyPart;
    std::vector<engine::Ref<Korvane::BodyPart>> _rotationCopycats;
    engine::Ref<Human> h;

    // Mounts `item` on this arm's hand. The front arm of a two-handed item (or the only arm of a one-handed one)
    // also gets the aiming joint.
    void InstallHandheld(Handheld* item);
    // Unmounts the held item; the arm's segments follow the pose again. Nothing without an item.
    void DropHandheld();
    // The mounted item, or null.
    Handheld* held() const;
    // None of the arm's three segments is torn off.
    bool IsIntact() const;

protected:
    void Awake() override;
    void Update() override;        // notes a tap for the next physics step
    void FixedUpdate() override;   // aim and use

private:
    // A tap on the scene since the last physics step. Frames without a step would otherwise lose the one frame
    // in which the pointer went down.
    bool _tapped = false;
    void FollowPose(bool follow, Handheld& item);
    void StartUsing(Handheld& item);
    void StopUsing();
    void Aim(Handheld& item);
};

}  // namespace Korvane
