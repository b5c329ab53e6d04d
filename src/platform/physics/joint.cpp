// Joints: the component side (settings, anchors, readings). The world builds the Box2D joints from them
// (joint_build.cpp).
#include "platform/physics/world.h"
#include "platform/scene/check.h"
#include "platform/scene/log.h"
#include "platform/scene/time.h"
#include <algorithm>

namespace engine {

using physics_detail::BodyRuntime;
using physics_detail::Finite;
using physics_detail::FromB2;
using physics_detail::JointRuntime;
using physics_detail::ToB2;
using physics_detail::World;

using physics_detail::Deg;

namespace {
// Guards the anchors and targets handed to the solver; the bound itself is already out of range.
bool Sane(Vector2 v) {
    return v.IsFinite() && std::fabs(v.x) < physics_detail::kMaxCoordinate &&
           std::fabs(v.y) < physics_detail::kMaxCoordinate;
}
// Limits given the wrong way round are accepted and swapped: 30 and -10 become -10 and 30. Box2D
// asserts that the lower limit is not above the upper.
JointLimits Ordered(JointLimits l) {
    if (l.min > l.max) std::swap(l.min, l.max);
    return l;
}
bool SaneLimits(JointLimits l) { return Finite(l.min) && Finite(l.max); }
bool SaneMotor(JointMotor m) { return Finite(m.speed) && Finite(m.maxTorque); }
// Springs stiffer than this are rigid for any step the game takes, and an unbounded stiffness turns Box2D's soft
// constraint into 0 × infinity.
constexpr float kMaxFrequency = 1000;
constexpr float kMaxDampingRatio = 1000;
// A negative frequency becomes 0. The clamp does not stop NaN, so the setters refuse values that
// are not finite first.
float SpringFrequency(float hz) { return std::clamp(hz, 0.0f, kMaxFrequency); }
float SpringDamping(float ratio) { return std::clamp(ratio, 0.0f, kMaxDampingRatio); }
// Box2D stores impulses and needs the inverse step to turn them into forces: a step of 0.02 gives
// 50. A step of zero gives zero instead of a division by it.
float InvStep() {
    float dt = Time::fixedDeltaTime();
    return dt > 0 ? 1.0f / dt : 0.0f;
}
}  // namespace

// ---- the component ----

Joint::Joint(const Joint& other) = default;

// Asks Existing() and checks it, since a joint may be destroyed when there is no world to remove
// it from.
Joint::~Joint() {
    if (*_rt && World::Existing()) World::Existing()->RemoveJoint(*this);
}

// A template stays out of the world and so has no runtime of its own. The joint has to be added
// before it can be activated.
void Joint::Awake() {
    if (gameObject().isTemplate()) return;
    World& w = World::Get();
    w.AddJoint(*this);
    if (isActiveAndEnabled()) w.ActivateJoint(*this, true);
}

// Without a runtime there is nothing to switch on; Awake activates the joint itself once it has
// added it.
void Joint::OnEnable() {
    if (*_rt) World::Get().ActivateJoint(*this, true);
}

void Joint::OnDisable() {
    if (*_rt) World::Get().ActivateJoint(*this, false);
}

void Joint::OnRemovalRequested() {
    if (*_rt) World::Get().RemoveJoint(*this);
}

void Joint::OnTransformChanged() {
    if (JointRuntime* r = *_rt) World::Get().Moved(*r);
}

// For settings that Box2D fixes when a joint is made, such as anchors, axis and connected body. It
// only marks the joint; without a runtime the new values just stay in the fields.
void Joint::Rebuild() {
    if (JointRuntime* r = *_rt) World::Get().MarkJointDirty(*r);
}

// For settings a live joint can take over, such as limits, motor and spring, so it need not be
// made again.
void Joint::Refresh() {
    if (JointRuntime* r = *_rt) World::Get().RefreshJoint(*r);
}

// Searched anew on each call, from this object upwards, so it follows a change of parent.
RigidBody* Joint::attachedRigidbody() const {
    if (!IsAlive()) return nullptr;
    return gameObject().GetComponentInParent<RigidBody>();
}

// Puts the connected anchor at the same world point as this joint's own anchor, expressed in the
// connected body's space. An anchor at (3,1) in the world and an unturned, unscaled body at (2,0)
// give (1,1). Without a body the world point itself is stored.
void Joint::ConfigureConnectedAnchor() {
    Vector2 world = transform().localToWorldMatrix().MultiplyPoint(_anchor);
    if (!Sane(world)) return;
    if (RigidBody* body = _connectedBody.get()) {
        const Matrix2D& m = body->transform().localToWorldMatrix();
        // A body scaled to zero has no inverse map; the old anchor stays.
        if (!m.Invertible()) return;
        _connectedAnchor = m.Inverse().MultiplyPoint(world);
    } else {
        _connectedAnchor = world;
    }
}

void Joint::SetConnectedBody(RigidBody* body) {
    // Setting the same body again changes nothing, unless the joint was tied to a world point or
    // has no reference yet.
    if (body == _connectedBody.get() && !_connectedToWorldPoint && _hasReference) return;
    _connectedBody = body;
    _connectedToWorldPoint = false;
    // What was measured against the old body no longer holds: the reference, a slider's angle and
    // an automatic distance are marked to be taken again. A distance with automatic configuration
    // off is kept.
    _hasReference = false;
    if (_kind == Kind::Slider) static_cast<SliderJoint*>(this)->_angleConfigured = false;
    if (_kind == Kind::Distance && static_cast<DistanceJoint*>(this)->_autoConfigureDistance)
        static_cast<DistanceJoint*>(this)->_distanceConfigured = false;
    // Must follow the assignment of the body, because the anchor is worked out in that body's
    // space.
    if (_autoConfigureConnectedAnchor) ConfigureConnectedAnchor();
    Rebuild();
}

void Joint::SetAnchor(Vector2 local) {
    if (KV_REFUSED(!Sane(local), "a value that is not finite or lies beyond the world's range")) return;
    _anchor = local;
    // Reads _anchor, so it comes after the new value is stored.
    if (_autoConfigureConnectedAnchor) ConfigureConnectedAnchor();
    Rebuild();
}

// Leaves automatic configuration as it is; while that is on, the next SetAnchor or change of body
// replaces this value.
void Joint::SetConnectedAnchor(Vector2 local) {
    if (KV_REFUSED(!Sane(local), "a value that is not finite or lies beyond the world's range")) return;
    _connectedAnchor = local;
    Rebuild();
}

void Joint::SetAutoConfigureConnectedAnchor(bool on) {
    if (on == _autoConfigureConnectedAnchor) return;
    _autoConfigureConnectedAnchor = on;
    // Switching off keeps the last computed anchor, so the built joint is still right.
    if (on) {
        ConfigureConnectedAnchor();
        Rebuild();
    }
}

void Joint::SetEnableCollision(bool on) {
    if (on == _enableCollision) return;
    _enableCollision = on;
    Rebuild();
}

void Joint::SetBreakForce(float force) {
    // Only NaN is refused: infinity is a valid limit, one that no finite force exceeds. A negative
    // force becomes 0.
    if (KV_REFUSED(std::isnan(force), "a value that is not a number")) return;
    _breakForce = std::max(force, 0.0f);
    if (JointRuntime* r = *_rt) World::Get().UpdateBreakable(*r);
}

void Joint::SetBreakTorque(float torque) {
    if (KV_REFUSED(std::isnan(torque), "a value that is not a number")) return;
    _breakTorque = std::max(torque, 0.0f);
    if (JointRuntime* r = *_rt) World::Get().UpdateBreakable(*r);
}

// Worked out from the impulses of the solver's last step; zero while no Box2D joint exists.
Vector2 Joint::reactionForce() const {
    JointRuntime* r = *_rt;
    if (!r || !r->joint) return {};
    return FromB2(r->joint->GetReactionForce(InvStep()));
}

float Joint::reactionTorque() const {
    JointRuntime* r = *_rt;
    if (!r || !r->joint) return 0;
    return r->joint->GetReactionTorque(InvStep());
}

// The angle, speed and translation readings return 0 both for a real zero and for a joint that is
// not built; this tells the two apart.
bool Joint::isInWorld() const {
    JointRuntime* r = *_rt;
    return r && World::Get().BuiltJoint(*r) != nullptr;
}

// ---- hinge ----

void HingeJoint::SetUseLimits(bool on) {
    if (on == _useLimits) return;
    _useLimits = on;
    Refresh();
}

void HingeJoint::SetLimits(JointLimits limits) {
    if (KV_REFUSED(!SaneLimits(limits), "limits that are not finite")) return;
    _limits = Ordered(limits);
    Refresh();
}

void HingeJoint::SetUseMotor(bool on) {
    if (on == _useMotor) return;
    _useMotor = on;
    Refresh();
}

void HingeJoint::SetMotor(JointMotor motor) {
    if (KV_REFUSED(!SaneMotor(motor), "a motor that is not finite")) return;
    // The torque is a bound on strength and cannot be negative; the direction comes from the sign
    // of the speed.
    motor.maxTorque = std::max(motor.maxTorque, 0.0f);
    _motor = motor;
    Refresh();
}

// The cast relies on the world building a revolute joint for a hinge. Box2D answers in radians.
float HingeJoint::jointAngle() const {
    JointRuntime* r = runtime();
    b2Joint* j = r ? World::Get().BuiltJoint(*r) : nullptr;
    return j ? Deg(static_cast<b2RevoluteJoint*>(j)->GetJointAngle()) : 0.0f;
}

float HingeJoint::jointSpeed() const {
    JointRuntime* r = runtime();
    b2Joint* j = r ? World::Get().BuiltJoint(*r) : nullptr;
    return j ? Deg(static_cast<b2RevoluteJoint*>(j)->GetJointSpeed()) : 0.0f;
}

float HingeJoint::referenceAngle() const { return restAngle(); }

// ---- target ----

void TargetJoint::SetTarget(Vector2 world) {
    if (KV_REFUSED(!Sane(world), "a value that is not finite or lies beyond the world's range")) return;
    _target = world;
    // Records that a target was given, so that it can be told from the initial value.
    _targetSet = true;
    Refresh();
}

// Only stores the choice; unlike the other setters here it does not touch the built joint.
void TargetJoint::SetAutoConfigureTarget(bool on) { _autoConfigureTarget = on; }

void TargetJoint::SetFrequency(float hz) {
    if (KV_REFUSED(!Finite(hz), "a value that is not finite")) return;
    _frequency = SpringFrequency(hz);
    Refresh();
}

void TargetJoint::SetDampingRatio(float ratio) {
    if (KV_REFUSED(!Finite(ratio), "a value that is not finite")) return;
    _dampingRatio = SpringDamping(ratio);
    Refresh();
}

void TargetJoint::SetMaxForce(float force) {
    if (KV_REFUSED(!Finite(force), "a value that is not finite")) return;
    _maxForce = std::max(force, 0.0f);
    Refresh();
}

// ---- slider ----

void SliderJoint::SetAngle(float degrees) {
    if (KV_REFUSED(!Finite(degrees), "a value that is not finite")) return;
    _angle = Mathf::NormalizeAngle(degrees);
    // The axis belongs to the definition of Box2D's prismatic joint, so a new angle needs a
    // rebuild and a refresh is not enough.
    _angleConfigured = false;
    Rebuild();
}

// The angle has to be settled again in both directions, on and off.
void SliderJoint::SetAutoConfigureAngle(bool on) {
    if (on == _autoConfigureAngle) return;
    _autoConfigureAngle = on;
    _angleConfigured = false;
    Rebuild();
}

void SliderJoint::SetUseLimits(bool on) {
    if (on == _useLimits) return;
    _useLimits = on;
    Refresh();
}

void SliderJoint::SetLimits(JointLimits limits) {
    if (KV_REFUSED(!SaneLimits(limits), "limits that are not finite")) return;
    _limits = Ordered(limits);
    Refresh();
}

void SliderJoint::SetUseMotor(bool on) {
    if (on == _useMotor) return;
    _useMotor = on;
    Refresh();
}

void SliderJoint::SetMotor(JointMotor motor) {
    if (KV_REFUSED(!SaneMotor(motor), "a motor that is not finite")) return;
    motor.maxTorque = std::max(motor.maxTorque, 0.0f);
    _motor = motor;
    Refresh();
}

// Signed distance along the axis, in world units, so no conversion is needed.
float SliderJoint::jointTranslation() const {
    JointRuntime* r = runtime();
    b2Joint* j = r ? World::Get().BuiltJoint(*r) : nullptr;
    return j ? static_cast<b2PrismaticJoint*>(j)->GetJointTranslation() : 0.0f;
}

float SliderJoint::jointSpeed() const {
    JointRuntime* r = runtime();
    b2Joint* j = r ? World::Get().BuiltJoint(*r) : nullptr;
    return j ? static_cast<b2PrismaticJoint*>(j)->GetJointSpeed() : 0.0f;
}

// ---- distance ----

void DistanceJoint::SetDistance(float distance) {
    if (KV_REFUSED(!Finite(distance), "a value that is not finite")) return;
    // A length of zero would leave the joint without a direction to act in, hence the small
    // minimum.
    _distance = std::max(distance, 0.005f);
    // Keeps the given length from being measured over. With automatic configuration on, connecting
    // another body clears this again.
    _distanceConfigured = true;
    Refresh();
}

void DistanceJoint::SetAutoConfigureDistance(bool on) {
    if (on == _autoConfigureDistance) return;
    _autoConfigureDistance = on;
    // Switching on asks for a new measurement; switching off keeps the present length.
    if (on) {
        _distanceConfigured = false;
        Rebuild();
    }
}

void DistanceJoint::SetMaxDistanceOnly(bool on) {
    if (on == _maxDistanceOnly) return;
    _maxDistanceOnly = on;
    Refresh();
}

float DistanceJoint::currentDistance() const {
    JointRuntime* r = runtime();
    // A built joint gives its live anchors, which follow the bodies. Otherwise the distance comes
    // from the transforms below.
    if (b2Joint* j = r ? World::Get().BuiltJoint(*r) : nullptr) return (j->GetAnchorA() - j->GetAnchorB()).Length();
    Vector2 a = transform().localToWorldMatrix().MultiplyPoint(anchor());
    Vector2 b = connectedAnchor();
    // The connected anchor is in the body's space when there is one, and already in world space
    // when not.
    if (RigidBody* body = connectedBody().get()) b = body->transform().localToWorldMatrix().MultiplyPoint(b);
    return Vector2::Distance(a, b);
}

// ---- wheel ----

void WheelJoint::SetSuspension(JointSuspension s) {
    if (KV_REFUSED(!Finite(s.frequency) || !Finite(s.dampingRatio) || !Finite(s.angle),
                   "a value that is not finite"))
        return;
    s.frequency = SpringFrequency(s.frequency);
    s.dampingRatio = SpringDamping(s.dampingRatio);
    // Compared before the new value is stored. The angle is the suspension's axis, fixed when the
    // joint is made; frequency and damping can change on a live one.
    bool axisChanged = s.angle != _suspension.angle;
    _suspension = s;
    if (axisChanged)
        Rebuild();
    else
        Refresh();
}

void WheelJoint::SetUseMotor(bool on) {
    if (on == _useMotor) return;
    _useMotor = on;
    Refresh();
}

void WheelJoint::SetMotor(JointMotor motor) {
    if (KV_REFUSED(!SaneMotor(motor), "a motor that is not finite")) return;
    motor.maxTorque = std::max(motor.maxTorque, 0.0f);
    _motor = motor;
    Refresh();
}

float WheelJoint::jointTranslation() const {
    JointRuntime* r = runtime();
    b2Joint* j = r ? World::Get().BuiltJoint(*r) : nullptr;
    return j ? static_cast<b2WheelJoint*>(j)->GetJointTranslation() : 0.0f;
}

// The spin of the wheel in degrees per second, not the speed along the suspension, which
// jointTranslation measures as a length.
float WheelJoint::jointSpeed() const {
    JointRuntime* r = runtime();
    b2Joint* j = r ? World::Get().BuiltJoint(*r) : nullptr;
    return j ? Deg(static_cast<b2WheelJoint*>(j)->GetJointAngularSpeed()) : 0.0f;
}

// ---- fixed ----

void FixedJoint::SetFrequency(float hz) {
    if (KV_REFUSED(!Finite(hz), "a value that is not finite")) return;
    // Held between 0 and the cap shared by the sprung joints.
    _frequency = SpringFrequency(hz);
    Refresh();
}

void FixedJoint::SetDampingRatio(float ratio) {
    if (KV_REFUSED(!Finite(ratio), "a value that is not finite")) return;
    _dampingRatio = SpringDamping(ratio);
    Refresh();
}

}  // namespace engine
