#pragma once
// Joints tie the body of their object (the nearest RigidBody at or above it) to a connected body, or to the fixed
// world when the connected body is none. Anchors are in the joint object's local space, connected anchors in the
// connected body object's local space (world space when connected to the world); both follow scale changes. A
// joint loaded beyond its break force or torque is removed after the step, and OnJointBreak(joint) reaches the
// components of its object first. A joint whose connected body is removed stays, holding on to the world point
// where that body's anchor was, without a break.
#include "platform/physics/physics.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace engine {

namespace physics_detail {
struct JointRuntime;
struct JointBuilder;
struct Runtimes;
class World;
}  // namespace physics_detail

struct JointLimits {
    float min = 0;   // degrees for hinges, units for sliders
    float max = 0;
};

struct JointMotor {
    float speed = 0;          // degrees per second for hinges and wheels, units per second for sliders
    float maxTorque = 10000;  // largest torque (for sliders: force) the motor may use
};

struct JointSuspension {
    float frequency = 2;      // spring frequency in Hz; 0 = rigid
    float dampingRatio = 0.7f;
    float angle = 90;         // axis of travel, degrees from the object's x axis (90 = its up axis)
};

class Joint : public Component {
public:
    Joint() = default;
    Joint(const Joint& other);
    ~Joint() override;

    RigidBody* attachedRigidbody() const;
    Ref<RigidBody> connectedBody() const { return _connectedBody; }
    void SetConnectedBody(RigidBody* body);
    Vector2 anchor() const { return _anchor; }
    void SetAnchor(Vector2 local);
    Vector2 connectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(Vector2 local);
    // On: the connected anchor is placed where the anchor is now whenever the anchor or the connected body is set.
    bool autoConfigureConnectedAnchor() const { return _autoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool on);
    // Whether the two joined bodies still collide with each other.
    bool enableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool on);
    float breakForce() const { return _breakForce; }
    void SetBreakForce(float force);      // +infinity = unbreakable (the default); NaN refused
    float breakTorque() const { return _breakTorque; }
    void SetBreakTorque(float torque);

    // The load of the last step: solver impulse divided by the step.
    Vector2 reactionForce() const;
    float reactionTorque() const;
    // Whether the joint acts in the world now.
    bool isInWorld() const;

protected:
    enum class Kind : uint8_t { Hinge, Target, Slider, Distance, Wheel, Fixed };
    explicit Joint(Kind kind) : _kind(kind) {}

    int ExecutionOrder() const override { return -800; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRemovalRequested() override;
    void OnTransformChanged() override;

    // A setting that only the rebuilt joint can take changed.
    void Rebuild();
    // A setting that the live joint takes directly changed.
    void Refresh();
    physics_detail::JointRuntime* runtime() const { return *_rt; }
    // The rest relation of the bodies, degrees (0 until the joint is first built).
    float restAngle() const { return _referenceAngle; }

private:
    friend class physics_detail::World;
    friend struct physics_detail::JointBuilder;
    friend struct physics_detail::Runtimes;
    void ConfigureConnectedAnchor();

    Kind _kind = Kind::Hinge;
    Ref<RigidBody> _connectedBody;
    Vector2 _anchor;
    Vector2 _connectedAnchor;
    bool _autoConfigureConnectedAnchor = true;
    bool _enableCollision = false;
    bool _connectedToWorldPoint = false;   // the connected body went; _connectedAnchor is a world point
    float _breakForce = Physics::kInfinity;
    float _breakTorque = Physics::kInfinity;
    // Rest relation taken when the joint is first built (kept across rebuilds until the connected body changes).
    bool _hasReference = false;
    float _referenceAngle = 0;   // degrees
    bool _referenceMirrored = false;   // the joint's body was mirrored when the rest relation was taken
    EngineState<physics_detail::JointRuntime*> _rt;
};

// A pin about which the two bodies turn, with optional angle limits and motor. The joint angle is the rotation of
// this joint's body relative to the connected body since the joint was made, in degrees.
class HingeJoint : public Joint {
public:
    HingeJoint() : Joint(Kind::Hinge) {}
    bool useLimits() const { return _useLimits; }
    void SetUseLimits(bool on);
    JointLimits limits() const { return _limits; }
    void SetLimits(JointLimits limits);   // min above max is swapped
    bool useMotor() const { return _useMotor; }
    void SetUseMotor(bool on);
    JointMotor motor() const { return _motor; }
    void SetMotor(JointMotor motor);
    float jointAngle() const;             // degrees
    float jointSpeed() const;             // degrees per second
    float referenceAngle() const;

private:
    friend class physics_detail::World;
    friend struct physics_detail::JointBuilder;
    friend class Joint;
    bool _useLimits = false;
    JointLimits _limits;
    bool _useMotor = false;
    JointMotor _motor;
};

// Pulls a point of the body (anchor) toward a world target with a spring of at most maxForce.
class TargetJoint : public Joint {
public:
    TargetJoint() : Joint(Kind::Target) {}
    Vector2 target() const { return _target; }
    void SetTarget(Vector2 world);
    // On: the target is set to the anchor's current world position when the joint is made.
    bool autoConfigureTarget() const { return _autoConfigureTarget; }
    void SetAutoConfigureTarget(bool on);
    float frequency() const { return _frequency; }
    void SetFrequency(float hz);
    float dampingRatio() const { return _dampingRatio; }
    void SetDampingRatio(float ratio);
    float maxForce() const { return _maxForce; }
    void SetMaxForce(float force);

private:
    friend class physics_detail::World;
    friend struct physics_detail::JointBuilder;
    friend class Joint;
    Vector2 _target;
    bool _autoConfigureTarget = true;
    bool _targetSet = false;
    float _frequency = 5;
    float _dampingRatio = 1;
    float _maxForce = 1000;
};

// Lets the bodies slide along one line (no turning between them). The axis is a world angle taken from this
// joint's object when autoConfigureAngle is on (its rotation: the x axis of the unmirrored object); the
// translation is measured along that axis from the placement at which the joint was made (the rest placement):
// positive when the connected anchor lies ahead of the anchor along the axis.
class SliderJoint : public Joint {
public:
    SliderJoint() : Joint(Kind::Slider) {}
    float angle() const { return _angle; }       // degrees, world, at configuration
    void SetAngle(float degrees);
    bool autoConfigureAngle() const { return _autoConfigureAngle; }
    void SetAutoConfigureAngle(bool on);
    bool useLimits() const { return _useLimits; }
    void SetUseLimits(bool on);
    JointLimits limits() const { return _limits; }  // translation
    void SetLimits(JointLimits limits);
    bool useMotor() const { return _useMotor; }
    void SetUseMotor(bool on);
    JointMotor motor() const { return _motor; }     // speed in units per second, maxTorque as force
    void SetMotor(JointMotor motor);
    float jointTranslation() const;
    float jointSpeed() const;

private:
    friend class physics_detail::World;
    friend struct physics_detail::JointBuilder;
    friend class Joint;
    float _angle = 0;
    bool _autoConfigureAngle = true;
    bool _angleConfigured = false;
    bool _axisMirrored = false;     // the body was mirrored when the axis was taken
    float _axisInBody = 0;          // axis angle relative to this joint's body at configuration, degrees
    bool _useLimits = false;
    JointLimits _limits;
    bool _useMotor = false;
    JointMotor _motor;
};

// Keeps the two anchors at `distance` apart, or at most that far with maxDistanceOnly (a rope).
class DistanceJoint : public Joint {
public:
    DistanceJoint() : Joint(Kind::Distance) {}
    float distance() const { return _distance; }
    void SetDistance(float distance);           // clamped to at least 0.005
    bool autoConfigureDistance() const { return _autoConfigureDistance; }
    void SetAutoConfigureDistance(bool on);
    bool maxDistanceOnly() const { return _maxDistanceOnly; }
    void SetMaxDistanceOnly(bool on);
    float currentDistance() const;

private:
    friend class physics_detail::World;
    friend struct physics_detail::JointBuilder;
    friend class Joint;
    float _distance = 1;
    bool _autoConfigureDistance = true;
    bool _distanceConfigured = false;
    bool _maxDistanceOnly = false;
};

// A wheel on a sprung axle: this joint's body is the chassis, the connected body the wheel, which turns freely (or
// by the motor) and travels along the suspension axis.
class WheelJoint : public Joint {
public:
    WheelJoint() : Joint(Kind::Wheel) {}
    JointSuspension suspension() const { return _suspension; }
    void SetSuspension(JointSuspension s);
    bool useMotor() const { return _useMotor; }
    void SetUseMotor(bool on);
    JointMotor motor() const { return _motor; }
    void SetMotor(JointMotor motor);
    float jointTranslation() const;
    float jointSpeed() const;   // wheel's turning speed relative to the chassis, degrees per second

private:
    friend class physics_detail::World;
    friend struct physics_detail::JointBuilder;
    friend class Joint;
    JointSuspension _suspension;
    bool _useMotor = false;
    JointMotor _motor;
};

// Welds the two bodies in their current relative placement; a frequency above 0 makes the weld springy.
class FixedJoint : public Joint {
public:
    FixedJoint() : Joint(Kind::Fixed) {}
    float frequency() const { return _frequency; }
    void SetFrequency(float hz);
    float dampingRatio() const { return _dampingRatio; }
    void SetDampingRatio(float ratio);

private:
    friend class physics_detail::World;
    friend struct physics_detail::JointBuilder;
    friend class Joint;
    float _frequency = 0;
    float _dampingRatio = 0;
};

}  // namespace engine
