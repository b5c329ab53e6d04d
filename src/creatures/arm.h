#pragma once
// Arms and hands. A hand clutches, as a reflex, whatever body it touches while its human is dragged, held by
// another human or has no foot on anything, with a hinge joint that breaks under load; it keeps hold only while
// the human is dragged by the tool, or held by another human without standing on both feet, and lets go in the
// next frame otherwise. A dying human lets go of everything. Holding, mounting and using items goes through the
// same hand and arm once items exist; until then `Item` stays empty and dropping or flipping one does nothing.
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class GameObject;
class HingeJoint;
class TargetJoint;
class Transform;
}  // namespace engine

namespace Korvane {

class Arm;
class BodyPart;
class Human;
class RotateToSurface;

class Hand : public engine::Component {
public:
    engine::Ref<engine::GameObject> _objectHoldPoint;     // where a held item is parented
    engine::Ref<RotateToSurface> _frontFoot, _backFoot;
    float _grabJointBreakForce = 1000;
    engine::Ref<engine::Component> Item;                   // the held item, none while empty
    bool _isDroppingItem = false;
    engine::Ref<Korvane::BodyPart> BodyPart;
    engine::Ref<engine::HingeJoint> _grabJoint;            // the reflex clutch
    engine::Ref<Human> _creature;
    engine::Ref<Korvane::Arm> Arm;

    // Lets go of the clutched body (also when the clutch breaks under load or the human dies).
    void DestroyGrabJoint();
    // Drops the held item; nothing while the hand is empty or cut off from the head.
    void Drop();
    // Turns the held item to the human's facing; nothing while the hand is empty or cut off.
    void FlipItem();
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
};

class Arm : public engine::Component {
public:
    engine::Ref<engine::GameObject> ShoulderPoint;   // the origin of aiming
    bool IsBackArm = false;
    bool IsUsing = false;
    engine::Ref<engine::Component> Item;             // the item mounted on this arm
    engine::Ref<Arm> OtherArm;
    engine::Ref<Korvane::Hand> Hand;
    engine::Ref<engine::HingeJoint> HandJoint;
    engine::Ref<engine::TargetJoint> ItemJoint;
    engine::Ref<Korvane::BodyPart> BodyPart, ForeArmBodyPart, HandBodyPart;
    std::vector<engine::Ref<Korvane::BodyPart>> _rotationCopycats;
    engine::Ref<Human> h;

    // Unmounts the held item; the arm's segments follow the pose again. Nothing without an item.
    void DropHandheld();

protected:
    void Awake() override;
};

}  // namespace Korvane
