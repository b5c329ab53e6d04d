#pragma once
// A pointed object (a spike, a spear) that sticks into humans. Striking a segment point first and fast enough, it
// opens a wound, becomes a child of that segment drawn behind it, and is held on a motorised slider along its own
// axis: the motor first drives it in, then settles into a hold that grows for a moment, so it can still be pushed
// deeper or pulled out. Once it has slid out past either end of its own length it comes free. While it is stuck it
// does not collide with the rest of that human. A held pointed item (a spear) that goes in is let go of, and a hand
// that takes a stuck one pulls it out.
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace engine {
class BoxCollider;
class Collider;
class RigidBody;
class SliderJoint;
class SortingGroup;
}  // namespace engine

namespace Korvane {

class Human;

class Penetrative : public engine::Component {
public:
    float MagnitudeToPenetrate = 5;                   // squared relative speed a strike must pass (not reach)
    float AngleToPenetrate = 10;                      // degrees off head-on a strike may be
    float SliderJointMotorStartTorque = 1;            // the first inward speed and the first hold
    float SliderJointMotorMaxTorque = 5;              // the hold it grows to
    float SliderJointMotorMaxTorqueChangeSpeed = 10;  // per second, for both

    engine::Ref<Human> _penetratedHuman;              // the human it is stuck in, if any
    engine::Ref<engine::Collider> _penetratedCollider;   // set while it is stuck
    engine::Ref<engine::SliderJoint> _sliderJoint;    // the joint that holds it while it is stuck
    engine::Ref<engine::RigidBody> _rigidBody;        // the first body on the object or below it
    engine::Ref<engine::BoxCollider> _collider;       // the first box collider on the object or below: its length
    engine::Ref<engine::SortingGroup> _sortingGroup;  // the object's own
    int _initialSortingOrder = 0;

    bool IsStuck() const;   // stuck in something now
    // Whether a contact meets a human point first (within AngleToPenetrate of head-on) and faster than
    // MagnitudeToPenetrate, whichever of the object's colliders it is on: a blade's edge beside the point leaves
    // the wound to the point.
    bool StrikesPointFirst(const engine::Collision& collision) const;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;   // the motor's ramp
    void Update() override;        // coming free
    void OnCollisionEnter(const engine::Collision& collision) override;   // sticking

private:
    // +1 when the point is the object's +x end as the world sees it, −1 when the object is mirrored.
    float PointSign() const;
    // The object's length in the world.
    float Length() const;
    // The unsigned angle between the point's direction and the contact's normal: 180 is head-on.
    float StrikeAngle(const engine::Collision& collision) const;
    bool IsHeld() const;
    void Stick(const engine::Collision& collision);
    void Release();
    float _stuckSign = 1;   // PointSign when it stuck: the way in along the slider
};

}  // namespace Korvane
