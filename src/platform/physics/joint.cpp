// Joints: the component side (settings, anchors, readings) and the world's building of the Box2D joints from
// them. Box2D joint kinds: hinge = revolute, target = mouse, slider = prismatic, distance = distance (rope when only
// the maximum holds), wheel = wheel, fixed = weld.
#include "platform/physics/world.h"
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

namespace {
float Deg(float radians) { return radians * kRad2Deg; }
float Rad(float degrees) { return degrees * kDeg2Rad; }
// The strict bound rejects a coordinate equal to kMaxCoordinate too. Callers drop the whole
// request when this fails, so the previous value stays in force.
bool Sane(Vector2 v) {
    return v.IsFinite() && std::fabs(v.x) < physics_detail::kMaxCoordinate &&
           std::fabs(v.y) < physics_detail::kMaxCoordinate;
}
// Swaps a reversed pair instead of refusing it: min 30, max -10 becomes -10 to 30. Box2D asserts
// that the lower limit does not exceed the upper one, so limits have to pass through here before
// they are stored.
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
// Callers test for a finite value first, because std::clamp hands a NaN straight back. Negative
// input becomes 0, which the wheel and fixed joints treat as having no spring.
float SpringFrequency(float hz) { return std::clamp(hz, 0.0f, kMaxFrequency); }
float SpringDamping(float ratio) { return std::clamp(ratio, 0.0f, kMaxDampingRatio); }
// Box2D keeps the impulse of the last step, and multiplying by the inverse step turns it into a
// force: a step of 0.02 s gives 50. A zero step yields 0, so reactions read as zero rather than
// infinite.
float InvStep() {
    float dt = Time::fixedDeltaTime();
    return dt > 0 ? 1.0f / dt : 0.0f;
}
}  // namespace

// ---- the component ----

Joint::Joint(const Joint& other) = default;

// A joint already taken out through OnRemovalRequested has a null runtime and skips this. The
// world is tested as well, since it may be gone before the last component is.
Joint::~Joint() {
    if (*_rt && World::Existing()) World::Existing()->RemoveJoint(*this);
}

// Templates never get a runtime, so every other method has to cope with a null one. AddJoint must
// come first because ActivateJoint returns at once without a runtime. Activation is repeated here
// because an OnEnable that runs before this point finds no runtime and does nothing; one that runs
// later finds the joint already active.
void Joint::Awake() {
    if (gameObject().isTemplate()) return;
    World& w = World::Get();
    w.AddJoint(*this);
    if (isActiveAndEnabled()) w.ActivateJoint(*this, true);
}

void Joint::OnEnable() {
    if (*_rt) World::Get().ActivateJoint(*this, true);
}

void Joint::OnDisable() {
    if (*_rt) World::Get().ActivateJoint(*this, false);
}

void Joint::OnRemovalRequested() {
    if (*_rt) World::Get().RemoveJoint(*this);
}

// For settings that Box2D fixes when a joint is created: anchors, bodies, axis, collision between
// the pair. It only queues the joint; the replacement is made later by BuildJoint, so several
// setters in a row cost one rebuild.
void Joint::Rebuild() {
    if (JointRuntime* r = *_rt) World::Get().MarkJointDirty(*r);
}

// For settings a live Box2D joint can take in place, such as limits, motors and springs.
// RefreshJoint falls back to queuing a rebuild when there is no joint to write to.
void Joint::Refresh() {
    if (JointRuntime* r = *_rt) World::Get().RefreshJoint(*r);
}

RigidBody* Joint::attachedRigidbody() const {
    if (!IsAlive()) return nullptr;
    return gameObject().GetComponentInParent<RigidBody>();
}

// Carries the joint's anchor through world space into the connected body's local space, so both
// anchors start on the same point. With the joint at (2, 0), anchor (1, 0) and an unrotated,
// unscaled body at (5, 0), the world point is (3, 0) and the result (-2, 0). Without a body the
// world point itself is stored. An out-of-range point or a matrix with no inverse leaves the old
// anchor.
void Joint::ConfigureConnectedAnchor() {
    Vector2 world = transform().localToWorldMatrix().MultiplyPoint(_anchor);
    if (!Sane(world)) return;
    if (RigidBody* body = _connectedBody.get()) {
        const Matrix2D& m = body->transform().localToWorldMatrix();
        if (!m.Invertible()) return;
        _connectedAnchor = m.Inverse().MultiplyPoint(world);
    } else {
        _connectedAnchor = world;
    }
}

void Joint::SetConnectedBody(RigidBody* body) {
    // Setting the same body again is ignored only once a rest angle has been measured for it;
    // before the first build the call goes through.
    if (body == _connectedBody.get() && !_connectedToWorldPoint && _hasReference) return;
    _connectedBody = body;
    _connectedToWorldPoint = false;
    // Makes the next BuildJoint count as a first build, which measures the rest angle against the
    // new body instead of keeping the one taken with the old body.
    _hasReference = false;
    if (_kind == Kind::Slider) static_cast<SliderJoint*>(this)->_angleConfigured = false;
    // Only an automatic distance is measured again for the new body; one given through SetDistance
    // survives the change.
    if (_kind == Kind::Distance && static_cast<DistanceJoint*>(this)->_autoConfigureDistance)
        static_cast<DistanceJoint*>(this)->_distanceConfigured = false;
    if (_autoConfigureConnectedAnchor) ConfigureConnectedAnchor();
    Rebuild();
}

void Joint::SetAnchor(Vector2 local) {
    if (!Sane(local)) return;
    _anchor = local;
    if (_autoConfigureConnectedAnchor) ConfigureConnectedAnchor();
    Rebuild();
}

void Joint::SetConnectedAnchor(Vector2 local) {
    if (!Sane(local)) return;
    _connectedAnchor = local;
    Rebuild();
}

// Switching it off leaves the last computed anchor in place, so nothing moves and no rebuild is
// needed.
void Joint::SetAutoConfigureConnectedAnchor(bool on) {
    if (on == _autoConfigureConnectedAnchor) return;
    _autoConfigureConnectedAnchor = on;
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

// NaN is turned away first because std::max(NaN, 0) returns NaN. Infinity is let through on
// purpose: it is the value UpdateBreakable reads as unbreakable. The Box2D joint is untouched,
// since the threshold lives in the runtime.
void Joint::SetBreakForce(float force) {
    if (std::isnan(force)) return;
    _breakForce = std::max(force, 0.0f);
    if (JointRuntime* r = *_rt) World::Get().UpdateBreakable(*r);
}

void Joint::SetBreakTorque(float torque) {
    if (std::isnan(torque)) return;
    _breakTorque = std::max(torque, 0.0f);
    if (JointRuntime* r = *_rt) World::Get().UpdateBreakable(*r);
}

// Reads the present joint without forcing a build, unlike the angle and speed readings: a joint
// still queued has carried no load, so zero is the right answer.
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

// Despite being a query it may run a sync through BuiltJoint, so a joint that was only queued gets
// its chance to be built before the answer is given.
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
    if (!SaneLimits(limits)) return;
    _limits = Ordered(limits);
    Refresh();
}

void HingeJoint::SetUseMotor(bool on) {
    if (on == _useMotor) return;
    _useMotor = on;
    Refresh();
}

// The sign of the speed sets the direction, so only the torque is held at 0 or above.
void HingeJoint::SetMotor(JointMotor motor) {
    if (!SaneMotor(motor)) return;
    motor.maxTorque = std::max(motor.maxTorque, 0.0f);
    _motor = motor;
    Refresh();
}

// The joint's own body is Box2D's body B for a hinge, so this is its turn relative to the
// connected body, measured from the rest angle. It reads 0 while no joint is built.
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
    if (!Sane(world)) return;
    _target = world;
    _targetSet = true;
    Refresh();
}

// Needs no refresh: the flag is read only by BuildJoint, and only while no target has been set.
void TargetJoint::SetAutoConfigureTarget(bool on) { _autoConfigureTarget = on; }

void TargetJoint::SetFrequency(float hz) {
    if (!Finite(hz)) return;
    _frequency = SpringFrequency(hz);
    Refresh();
}

void TargetJoint::SetDampingRatio(float ratio) {
    if (!Finite(ratio)) return;
    _dampingRatio = SpringDamping(ratio);
    Refresh();
}

void TargetJoint::SetMaxForce(float force) {
    if (!Finite(force)) return;
    _maxForce = std::max(force, 0.0f);
    Refresh();
}

// ---- slider ----

void SliderJoint::SetAngle(float degrees) {
    if (!Finite(degrees)) return;
    _angle = Mathf::NormalizeAngle(degrees);
    _angleConfigured = false;
    Rebuild();
}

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
    if (!SaneLimits(limits)) return;
    _limits = Ordered(limits);
    Refresh();
}

void SliderJoint::SetUseMotor(bool on) {
    if (on == _useMotor) return;
    _useMotor = on;
    Refresh();
}

void SliderJoint::SetMotor(JointMotor motor) {
    if (!SaneMotor(motor)) return;
    motor.maxTorque = std::max(motor.maxTorque, 0.0f);
    _motor = motor;
    Refresh();
}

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
    if (!Finite(distance)) return;
    _distance = std::max(distance, 0.005f);
    _distanceConfigured = true;
    Refresh();
}

void DistanceJoint::SetAutoConfigureDistance(bool on) {
    if (on == _autoConfigureDistance) return;
    _autoConfigureDistance = on;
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

// Uses the anchors of the live joint when there is one, otherwise works the same distance out from
// the transforms. Without a connected body the connected anchor is already a world point and is
// not transformed.
float DistanceJoint::currentDistance() const {
    JointRuntime* r = runtime();
    if (b2Joint* j = r ? World::Get().BuiltJoint(*r) : nullptr) return (j->GetAnchorA() - j->GetAnchorB()).Length();
    Vector2 a = transform().localToWorldMatrix().MultiplyPoint(anchor());
    Vector2 b = connectedAnchor();
    if (RigidBody* body = connectedBody().get()) b = body->transform().localToWorldMatrix().MultiplyPoint(b);
    return Vector2::Distance(a, b);
}

// ---- wheel ----

void WheelJoint::SetSuspension(JointSuspension s) {
    if (!Finite(s.frequency) || !Finite(s.dampingRatio) || !Finite(s.angle)) return;
    s.frequency = SpringFrequency(s.frequency);
    s.dampingRatio = SpringDamping(s.dampingRatio);
    // Compared before the old suspension is overwritten. The axis is fixed when the Box2D joint is
    // created, so a new angle needs a rebuild, while frequency and damping can be changed in
    // place.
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
    if (!SaneMotor(motor)) return;
    motor.maxTorque = std::max(motor.maxTorque, 0.0f);
    _motor = motor;
    Refresh();
}

float WheelJoint::jointTranslation() const {
    JointRuntime* r = runtime();
    b2Joint* j = r ? World::Get().BuiltJoint(*r) : nullptr;
    return j ? static_cast<b2WheelJoint*>(j)->GetJointTranslation() : 0.0f;
}

float WheelJoint::jointSpeed() const {
    JointRuntime* r = runtime();
    b2Joint* j = r ? World::Get().BuiltJoint(*r) : nullptr;
    return j ? Deg(static_cast<b2WheelJoint*>(j)->GetJointAngularSpeed()) : 0.0f;
}

// ---- fixed ----

void FixedJoint::SetFrequency(float hz) {
    if (!Finite(hz)) return;
    _frequency = SpringFrequency(hz);
    Refresh();
}

void FixedJoint::SetDampingRatio(float ratio) {
    if (!Finite(ratio)) return;
    _dampingRatio = SpringDamping(ratio);
    Refresh();
}

// ---- the world's side ----

namespace physics_detail {

// The runtime is owned by the world from here until RemoveJoint deletes it, and the placement
// watch added here is taken off there. A second call for the same joint does nothing.
void World::AddJoint(Joint& j) {
    if (*j._rt) return;
    auto* r = new JointRuntime();
    r->owner = &j;
    r->xf = &j.transform();
    r->xf->AddPlacementWatch();
    j._rt = r;
    _joints.push_back(r);
    UpdateBreakable(*r);
}

void World::ActivateJoint(Joint& j, bool on) {
    JointRuntime* r = *j._rt;
    if (!r || r->active == on) return;
    r->active = on;
    if (on) {
        // Marked before the lock test, so a joint enabled while the world is locked stays queued.
        // Otherwise it is built below, and dirty is tested again there in case syncing the bodies
        // has already dealt with it.
        MarkJointDirty(*r);
        if (!locked()) {
            // Only the two bodies it joins need to be where their objects are; a whole sync here would make
            // building a tree of joints cost the size of the world for each of them.
            Scope scope(*this);
            if (BodyRuntime* own = FindBody(&j.transform())) SyncBody(*own, true);
            if (RigidBody* other = j._connectedBody.get())
                if (BodyRuntime* b = *other->_rt) SyncBody(*b, true);
            if (r->dirty) BuildJoint(*r);
        }
    } else {
        DestroyJoint(*r);
    }
}

// DestroyJoint runs first because it can queue the runtime in the dirty list; clearing the lists
// afterwards leaves no pointer to the memory deleted at the end. Slots in the first two lists are
// nulled rather than erased, so other entries keep their positions and loops over them must skip
// nulls.
void World::RemoveJoint(Joint& j) {
    JointRuntime* r = *j._rt;
    if (!r) return;
    DestroyJoint(*r);
    for (JointRuntime*& e : _joints)
        if (e == r) e = nullptr;
    for (JointRuntime*& e : _dirtyJoints)
        if (e == r) e = nullptr;
    std::erase(_waitingJoints, r);
    _listsDirty = true;
    j._rt = nullptr;
    r->xf->RemovePlacementWatch();
    delete r;
}

// dirty and inDirtyList are separate because BuildJoint clears the first while the entry can still
// sit in the list. Testing only dirty would then add a second entry.
void World::MarkJointDirty(JointRuntime& j) {
    j.dirty = true;
    if (!j.inDirtyList) {
        j.inDirtyList = true;
        _dirtyJoints.push_back(&j);
    }
}

void World::WaitForBodies(JointRuntime& j) {
    if (j.waiting) return;
    j.waiting = true;
    _waitingJoints.push_back(&j);
}

// Copies the limits into the runtime. One finite limit is enough: a force of 50 with infinite
// torque is breakable, two infinities are not.
void World::UpdateBreakable(JointRuntime& j) {
    j.breakForce = j.owner->_breakForce;
    j.breakTorque = j.owner->_breakTorque;
    j.breakable = std::isfinite(j.breakForce) || std::isfinite(j.breakTorque);
}

// Brings a queued or missing joint up to date before handing it out. The result can still be null,
// for an inactive joint or one waiting for a body, and while the world is locked it may be the
// joint from before the latest change.
b2Joint* World::BuiltJoint(JointRuntime& j) {
    if ((j.dirty || !j.joint) && j.active && !locked()) Sync();
    return j.joint;
}

void World::DestroyJoint(JointRuntime& j) {
    if (!j.joint) return;
    // Box2D cannot destroy joints during its step. The old joint stays and the runtime is queued;
    // BuildJoint later destroys it and goes no further if the joint is inactive by then.
    if (locked()) {
        MarkJointDirty(j);
        return;
    }
    j.joint->GetBodyA()->SetAwake(true);
    j.joint->GetBodyB()->SetAwake(true);
    _b2->DestroyJoint(j.joint);
    j.joint = nullptr;
}

// Both anchors pass through world space because Box2D bodies carry no scale. An anchor of (1, 0)
// on a body's object scaled by 2 becomes (2, 0) on the body. False means there is no own body or
// an anchor is out of range, and the joint must not be built from the results.
bool World::JointAnchors(const JointRuntime& j, Vector2& ownLocal, Vector2& connectedLocal) const {
    const Joint& joint = *j.owner;
    if (!j.own) return false;
    Vector2 anchorWorld = joint.transform().localToWorldMatrix().MultiplyPoint(joint._anchor);
    ownLocal = InverseRigid(RigidFrame(j.own->owner->transform())).MultiplyPoint(anchorWorld);
    if (RigidBody* body = joint._connectedBody.get()) {
        const Transform& ct = body->transform();
        Vector2 w = ct.localToWorldMatrix().MultiplyPoint(joint._connectedAnchor);
        connectedLocal = InverseRigid(RigidFrame(ct)).MultiplyPoint(w);
    } else {
        connectedLocal = joint._connectedAnchor;
    }
    auto ok = [](Vector2 v) {
        return v.IsFinite() && std::fabs(v.x) < kMaxCoordinate && std::fabs(v.y) < kMaxCoordinate;
    };
    return ok(ownLocal) && ok(connectedLocal);
}

void World::SyncJoint(JointRuntime& j, bool moved) {
    if (!j.active) return;
    if (moved && j.joint && !j.dirty && j.own) {
        // Moving the bodies leaves the anchors where they are on them; scaling (or mirroring) an object, or
        // moving the joint's object on its body, re-derives them.
        const Joint& joint = *j.owner;
        uint64_t latest = j.xf->LatestChangeUpward();
        if (j.connectedXf) latest = std::max(latest, j.connectedXf->LatestChangeUpward());
        // The stamp is the newest change in either object's chain of parents. Storing it before
        // the checks means an unchanged placement is not examined again on the next sync.
        if (latest > j.syncStamp) {
            j.syncStamp = latest;
            if (FindBody(&joint.transform()) != j.own) j.dirty = true;   // re-parented under another body
            Vector2 ownLocal, connectedLocal;
            bool mirrored = j.own->owner->transform().localToWorldMatrix().Determinant() < 0;
            // The limit applies to squared length, so it means a shift of 0.00001. A shift of
            // 0.001 squares to 0.000001 and rebuilds; rounding left by the matrix round trip
            // normally stays below it.
            if (!JointAnchors(j, ownLocal, connectedLocal) || mirrored != j.builtMirrored ||
                (ownLocal - j.ownLocal).sqrMagnitude() > 1e-10f ||
                (connectedLocal - j.connectedLocal).sqrMagnitude() > 1e-10f)
                j.dirty = true;
        }
    }
    if (j.dirty) BuildJoint(j);
}

// Replaces any old joint with one made from the component's present settings. The first build also
// records the rest relation; later builds reuse it, so disabling and enabling a joint does not
// make the current pose its new rest pose.
void World::BuildJoint(JointRuntime& j) {
    if (locked()) {
        MarkJointDirty(j);
        return;
    }
    DestroyJoint(j);
    // Cleared before the early returns below, so a joint that cannot be built yet is not retried
    // on every sync; the waiting list remembers it instead.
    j.dirty = false;
    if (!j.active) return;
    Joint& joint = *j.owner;
    j.own = FindBody(&joint.transform());
    // Without a body of its own the joint holds nothing; it is built once a body appears above it.
    if (!j.own || !j.own->body) {
        WaitForBodies(j);
        return;
    }
    b2Body* own = j.own->body;
    b2Body* other = _ground;
    RigidBody* connected = joint._connectedBody.get();
    if (connected) {
        BodyRuntime* cr = *connected->_rt;
        if (!cr || !cr->body) {   // built when that body joins the world
            WaitForBodies(j);
            return;
        }
        other = cr->body;
    }
    if (other == own) return;   // joined to its own body: nothing to hold
    // Springs are set from the bodies' masses, so those must be the real ones.
    if (j.own->massDirty) ApplyMass(*j.own);
    if (connected && (*connected->_rt)->massDirty) ApplyMass(**connected->_rt);

    const Transform& ownT = j.own->owner->transform();
    bool mirrored = ownT.localToWorldMatrix().Determinant() < 0;
    bool firstBuild = !joint._hasReference;
    // Only a first build derives the connected anchor. Doing it on every rebuild would forget the
    // original attachment point whenever the bodies had drifted.
    if (firstBuild && joint._autoConfigureConnectedAnchor) joint.ConfigureConnectedAnchor();
    Vector2 ownLocal, connectedLocal;
    // _hasReference is still unset on a first build that stops here, so the next attempt measures
    // everything afresh.
    if (!JointAnchors(j, ownLocal, connectedLocal)) return;

    // Box2D takes the axis of prismatic and wheel joints in body A's frame, so the joint's own
    // body has to be A for the axis to turn with it. For the other kinds it is B, which makes
    // angles read as own relative to connected.
    bool connectedIsA = joint._kind != Joint::Kind::Slider && joint._kind != Joint::Kind::Wheel;
    b2Body* A = connectedIsA ? other : own;
    b2Body* B = connectedIsA ? own : other;
    b2Vec2 anchorA = ToB2(connectedIsA ? connectedLocal : ownLocal);
    b2Vec2 anchorB = ToB2(connectedIsA ? ownLocal : connectedLocal);

    // The rest relation of the two bodies, taken once; a mirrored body turns the other way, so its rest angle
    // is mirrored too. Box2D's angle is angle(B) − angle(A) − reference.
    float rawA = A->GetAngle(), rawB = B->GetAngle();
    if (firstBuild) {
        // DeltaAngle wraps the difference into half a turn either way: body angles of 400 and 30
        // degrees differ by 370 and are stored as 10.
        joint._referenceAngle = Mathf::DeltaAngle(0, Deg(rawB - rawA));
        joint._referenceMirrored = mirrored;
        joint._hasReference = true;
    }
    // A rest angle of 30 taken unmirrored is used as -30 while the body is mirrored, and as 30
    // again once it is flipped back.
    float refDeg = joint._referenceMirrored != mirrored ? -joint._referenceAngle : joint._referenceAngle;
    float currentDeg = Mathf::DeltaAngle(0, Deg(rawB - rawA) - refDeg);
    // Drops whole turns from the reading. With a raw difference of 750 degrees and a rest angle of
    // 30, currentDeg is 0 and the reference becomes 750, so Box2D reads 0. Using 30 directly would
    // read 720, and a limited hinge would try to unwind two turns.
    float b2Reference = rawB - rawA - Rad(currentDeg);

    b2Joint* built = nullptr;
    auto common = [&](b2JointDef& def) {
        def.bodyA = A;
        def.bodyB = B;
        def.collideConnected = joint._enableCollision;
        // Lets code holding only the Box2D joint find its component.
        def.userData.pointer = reinterpret_cast<uintptr_t>(&joint);
    };
    switch (joint._kind) {
        case Joint::Kind::Hinge: {
            auto& h = static_cast<HingeJoint&>(joint);
            b2RevoluteJointDef def;
            common(def);
            def.localAnchorA = anchorA;
            def.localAnchorB = anchorB;
            def.referenceAngle = b2Reference;
            def.enableLimit = h._useLimits;
            def.lowerAngle = Rad(h._limits.min);
            def.upperAngle = Rad(h._limits.max);
            def.enableMotor = h._useMotor;
            def.motorSpeed = Rad(h._motor.speed);
            def.maxMotorTorque = h._motor.maxTorque;
            built = _b2->CreateJoint(&def);
            break;
        }
        case Joint::Kind::Target: {
            auto& t = static_cast<TargetJoint&>(joint);
            b2Vec2 anchorWorld = own->GetWorldPoint(ToB2(ownLocal));
            // Taken once, from where the anchor is at that build; later builds keep it, so the
            // body is drawn back to the same point.
            if (!t._targetSet && t._autoConfigureTarget) {
                t._target = Vector2(joint.transform().localToWorldMatrix().MultiplyPoint(joint._anchor));
                t._targetSet = true;
            }
            b2MouseJointDef def;
            common(def);
            def.bodyA = _ground;
            def.bodyB = own;
            def.target = anchorWorld;   // fixes the anchor on the body; the target is set next
            def.maxForce = t._maxForce;
            // Stiffness follows from mass and frequency: 5 Hz on a body of mass 2 gives 2 × (2π ×
            // 5)², about 1974. The static ground has no mass, so the own body's mass alone counts.
            b2LinearStiffness(def.stiffness, def.damping, t._frequency, t._dampingRatio, _ground, own);
            built = _b2->CreateJoint(&def);
            // With no target set and automatic targeting off, it aims at the anchor's present
            // place, so the joint holds the body without pulling it.
            static_cast<b2MouseJoint*>(built)->SetTarget(ToB2(t._targetSet ? t._target : FromB2(anchorWorld)));
            break;
        }
        case Joint::Kind::Slider: {
            auto& s = static_cast<SliderJoint&>(joint);
            if (!s._angleConfigured) {
                if (s._autoConfigureAngle) s._angle = joint.transform().rotation();
                // Stored relative to the body: an angle of 90 with the body at 30 gives 60, and
                // the axis then follows the body. If the body is mirrored later, 60 is used as
                // 120.
                s._axisInBody = Mathf::NormalizeAngle(s._angle - Deg(own->GetAngle()));
                s._axisMirrored = mirrored;
                s._angleConfigured = true;
            }
            // A mirrored body slides along the mirror image of its axis.
            float axisDeg = s._axisMirrored != mirrored ? 180.0f - s._axisInBody : s._axisInBody;
            b2PrismaticJointDef def;
            common(def);
            def.localAnchorA = anchorA;
            def.localAnchorB = anchorB;
            def.localAxisA = ToB2(Vector2::FromAngle(axisDeg));
            def.referenceAngle = b2Reference;
            def.enableLimit = s._useLimits;
            def.lowerTranslation = s._limits.min;
            def.upperTranslation = s._limits.max;
            def.enableMotor = s._useMotor;
            // Slider speed is linear, so it is not converted from degrees, and maxTorque serves as
            // the greatest force.
            def.motorSpeed = s._motor.speed;
            def.maxMotorForce = s._motor.maxTorque;
            built = _b2->CreateJoint(&def);
            break;
        }
        case Joint::Kind::Distance: {
            auto& d = static_cast<DistanceJoint&>(joint);
            if (!d._distanceConfigured) {
                if (d._autoConfigureDistance) {
                    b2Vec2 a = A->GetWorldPoint(anchorA), b = B->GetWorldPoint(anchorB);
                    d._distance = std::max((a - b).Length(), 0.005f);
                }
                d._distanceConfigured = true;
            }
            b2DistanceJointDef def;
            common(def);
            def.localAnchorA = anchorA;
            def.localAnchorB = anchorB;
            def.length = d._distance;
            def.maxLength = d._distance;
            // Equal minimum and maximum make a rigid rod. With a distance of 3 and only the
            // maximum holding, the bodies may come as close as they like and are stopped at 3.
            def.minLength = d._maxDistanceOnly ? 0.0f : d._distance;
            def.stiffness = 0;
            def.damping = 0;
            built = _b2->CreateJoint(&def);
            break;
        }
        case Joint::Kind::Wheel: {
            auto& w = static_cast<WheelJoint&>(joint);
            // The travel axis, from the joint object's x axis (mirrored with it) toward its up axis.
            const Transform& jt = joint.transform();
            float rot = Rad(jt.rotation());
            float sx = jt.localToWorldMatrix().Determinant() < 0 ? -1.0f : 1.0f;
            float a = Rad(w._suspension.angle);
            Vector2 right{std::cos(rot), std::sin(rot)}, up{-std::sin(rot), std::cos(rot)};
            // An angle of 90 points along the object's up axis, 0 along its right. Mirroring flips
            // only the sideways part: at 60 degrees (0.5, 0.87) becomes (-0.5, 0.87).
            Vector2 axis = right * (sx * std::cos(a)) + up * std::sin(a);
            b2WheelJointDef def;
            common(def);
            def.localAnchorA = anchorA;
            def.localAnchorB = anchorB;
            def.localAxisA = own->GetLocalVector(ToB2(axis));
            def.enableMotor = w._useMotor;
            def.motorSpeed = Rad(w._motor.speed);
            def.maxMotorTorque = w._motor.maxTorque;
            b2LinearStiffness(def.stiffness, def.damping, w._suspension.frequency, w._suspension.dampingRatio, A, B);
            // No spring at all means a rigid axle.
            def.enableLimit = w._suspension.frequency <= 0;
            // With both limits at 0, switching the limit on pins the wheel to its axle, which is
            // why RefreshJoint only has to toggle it.
            def.lowerTranslation = def.upperTranslation = 0;
            built = _b2->CreateJoint(&def);
            break;
        }
        case Joint::Kind::Fixed: {
            auto& f = static_cast<FixedJoint&>(joint);
            b2WeldJointDef def;
            common(def);
            def.localAnchorA = anchorA;
            def.localAnchorB = anchorB;
            def.referenceAngle = b2Reference;
            // Stiffness left at 0 makes a Box2D weld fully rigid rather than limp, so frequency 0
            // skips the spring calculation.
            if (f._frequency > 0)
                b2AngularStiffness(def.stiffness, def.damping, f._frequency, f._dampingRatio, A, B);
            built = _b2->CreateJoint(&def);
            break;
        }
    }
    j.joint = built;
    j.connectedXf = connected ? &connected->transform() : nullptr;
    j.connectedIsA = connectedIsA;
    // These values are what SyncJoint later compares against to decide whether a moved or scaled
    // object needs a new joint.
    j.builtMirrored = mirrored;
    j.ownLocal = ownLocal;
    j.connectedLocal = connectedLocal;
    // Taken after the build, so the joint is not examined again until one of the two objects
    // changes.
    uint64_t stamp = joint.transform().LatestChangeUpward();
    if (connected) stamp = std::max(stamp, connected->transform().LatestChangeUpward());
    j.syncStamp = stamp;
    A->SetAwake(true);
    B->SetAwake(true);
}

void World::RefreshJoint(JointRuntime& j) {
    // A rebuild reads all settings from the component, so queuing it loses nothing. An inactive
    // joint needs no mark because ActivateJoint sets one when it is enabled.
    if (!j.joint || locked()) {
        if (j.active) MarkJointDirty(j);
        return;
    }
    Joint& joint = *j.owner;
    b2Joint* bj = j.joint;
    switch (joint._kind) {
        case Joint::Kind::Hinge: {
            auto& h = static_cast<HingeJoint&>(joint);
            auto* r = static_cast<b2RevoluteJoint*>(bj);
            r->SetLimits(Rad(h._limits.min), Rad(h._limits.max));
            r->EnableLimit(h._useLimits);
            r->SetMotorSpeed(Rad(h._motor.speed));
            r->SetMaxMotorTorque(h._motor.maxTorque);
            r->EnableMotor(h._useMotor);
            break;
        }
        case Joint::Kind::Target: {
            auto& t = static_cast<TargetJoint&>(joint);
            auto* m = static_cast<b2MouseJoint*>(bj);
            float stiffness, damping;
            b2LinearStiffness(stiffness, damping, t._frequency, t._dampingRatio, m->GetBodyA(), m->GetBodyB());
            m->SetStiffness(stiffness);
            m->SetDamping(damping);
            m->SetMaxForce(t._maxForce);
            // Without a set target the joint keeps aiming at the point chosen when it was built.
            if (t._targetSet) m->SetTarget(ToB2(t._target));
            break;
        }
        case Joint::Kind::Slider: {
            auto& s = static_cast<SliderJoint&>(joint);
            auto* p = static_cast<b2PrismaticJoint*>(bj);
            p->SetLimits(s._limits.min, s._limits.max);
            p->EnableLimit(s._useLimits);
            p->SetMotorSpeed(s._motor.speed);
            p->SetMaxMotorForce(s._motor.maxTorque);
            p->EnableMotor(s._useMotor);
            break;
        }
        case Joint::Kind::Distance: {
            auto& d = static_cast<DistanceJoint&>(joint);
            auto* dj = static_cast<b2DistanceJoint*>(bj);
            // Box2D keeps minimum and maximum from crossing in each setter, so the order matters.
            // Going from 5 to 3 with the minimum still at 5 would hold the maximum at 5. Dropping
            // the minimum first lets the maximum move freely, and the final minimum is set last.
            dj->SetMinLength(0);
            dj->SetMaxLength(d._distance);
            dj->SetLength(d._distance);
            dj->SetMinLength(d._maxDistanceOnly ? 0.0f : d._distance);
            break;
        }
        case Joint::Kind::Wheel: {
            auto& w = static_cast<WheelJoint&>(joint);
            auto* wj = static_cast<b2WheelJoint*>(bj);
            float stiffness, damping;
            b2LinearStiffness(stiffness, damping, w._suspension.frequency, w._suspension.dampingRatio, wj->GetBodyA(),
                              wj->GetBodyB());
            wj->SetStiffness(stiffness);
            wj->SetDamping(damping);
            wj->EnableLimit(w._suspension.frequency <= 0);
            wj->SetMotorSpeed(Rad(w._motor.speed));
            wj->SetMaxMotorTorque(w._motor.maxTorque);
            wj->EnableMotor(w._useMotor);
            break;
        }
        case Joint::Kind::Fixed: {
            auto& f = static_cast<FixedJoint&>(joint);
            auto* wj = static_cast<b2WeldJoint*>(bj);
            // Starting from 0 matters when the frequency has been set back to 0: the old spring is
            // overwritten and the weld becomes rigid again.
            float stiffness = 0, damping = 0;
            if (f._frequency > 0)
                b2AngularStiffness(stiffness, damping, f._frequency, f._dampingRatio, wj->GetBodyA(), wj->GetBodyB());
            wj->SetStiffness(stiffness);
            wj->SetDamping(damping);
            break;
        }
    }
    // Sleeping bodies are not solved, so a new motor speed or target would have no effect until
    // something else woke them.
    bj->GetBodyA()->SetAwake(true);
    bj->GetBodyB()->SetAwake(true);
}

}  // namespace physics_detail

}  // namespace engine
