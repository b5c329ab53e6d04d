#pragma once
// Dragging bodies with fingers. While the grab tool is on, each finger (or the left mouse button) that goes down
// near a dynamic body attaches a stiff target joint to it at the touched point and pulls it toward the finger;
// lifting the finger removes the joint. Up to ten fingers drag ten bodies at once. While the game is paused the
// dragged object's whole hierarchy moves with the finger as well, since a joint cannot pull without time.
#include "platform/physics/physics.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <array>
#include <functional>

namespace engine {
class GameObject;
class RigidBody;
class TargetJoint;
}  // namespace engine

namespace Korvane {

class Grabber : public engine::Component {
public:
    static constexpr int kFingerSlots = 10;
    static constexpr float kGrabRadius = 0.25f;

    // The object (the one carrying the rigid body) of the most recent grab by any finger; none after any release,
    // and none from the moment that object is removed.
    static engine::GameObject* GrabbedObject() { return _grabbedObject.get(); }
    // Some finger holds a body. Read from the fingers' joints when asked, so a body removed by any tool in the
    // middle of a frame no longer counts as held from that moment on (and nothing counts once the grabber is gone).
    static bool HasGrabbedSomething();

    float _frequency = 10;   // spring frequency of every grab joint

    // While the rope tool's panel is open no new grab starts (joints already held stay). The rope panel hands
    // its object here when it is created.
    static void SetRopePanel(engine::GameObject* panel) { _ropePanel = panel; }

    // How a grab marks the human it holds, so its body goes limp. A grab of `grabbed` (whose joint sits on
    // `jointObject`) calls onGrab; the release of a body on `bodyObject` calls onRelease. The creatures code fills
    // these in; without them a grab marks nothing.
    struct CreatureMarks {
        std::function<void(engine::GameObject& grabbed, engine::GameObject& jointObject)> onGrab;
        std::function<void(engine::GameObject& bodyObject)> onRelease;
    };
    static inline CreatureMarks Marks;

    // The joint held by a finger slot, or null (tests and tools that look at a drag).
    engine::TargetJoint* JointInSlot(int slot) const;

    // Back to no grab at all (tests: the values otherwise live for the whole process).
    static void ResetState();

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;   // a joint removed by anything else this frame lets its human go at once

private:
    void Grab(int slot, engine::Vector2 point, bool down, bool hold, bool up);
    void Release(int slot);
    void ReleaseAll();
    void ReleaseLost();
    bool SlotHolds(int slot) const;
    bool AnySlotHolds() const;

    static inline engine::Ref<Grabber> _instance;   // the newest grabber, whose fingers HasGrabbedSomething reads
    static inline engine::Ref<engine::GameObject> _grabbedObject;
    static inline engine::Ref<engine::GameObject> _ropePanel;

    std::array<engine::Ref<engine::TargetJoint>, kFingerSlots> _targetJoints{};
    std::array<engine::Ref<engine::RigidBody>, kFingerSlots> _grabbedBodies{};
    std::array<engine::CollisionDetectionMode, kFingerSlots> _collisionDetectionModes{};
    engine::Vector2 _zeroTimeScaleDragOffset;
};

}  // namespace Korvane
