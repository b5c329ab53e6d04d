// The world's side of joints: their records, and the Box2D joints built from the components' settings. Box2D joint
// kinds: hinge = revolute, target = mouse, slider = prismatic, distance = distance (a rope when only the maximum
// holds), wheel = wheel, fixed = weld. A joint is made from its geometry (bodies, anchors, axis, rest relation);
// every setting the live joint takes is then applied the same way a later change of it is.
#include "platform/physics/world.h"
#include <algorithm>

namespace engine::physics_detail {

// Where a joint is built: its two Box2D bodies in Box2D's order, the anchors in their frames, and Box2D's reference
// angle for the rest relation the joint was made with.
struct JointFrame {
    b2Body* A = nullptr;
    b2Body* B = nullptr;
    b2Body* own = nullptr;        // the joint's own body (A or B)
    b2Body* ground = nullptr;
    b2Vec2 anchorA, anchorB;
    Vector2 ownLocal;             // the anchor in the own body's frame
    float reference = 0;          // radians
    bool mirrored = false;        // the own body is mirrored now
};

// Makes and sets up the Box2D joints of each kind (a friend of the joint components).
struct JointBuilder {
    static b2Joint* Create(b2World& world, const JointFrame& f, Joint& joint);
    static void Apply(b2Joint& built, const Joint& joint);

private:
    template <class Def>
    static void Common(Def& def, const JointFrame& f, const Joint& joint) {
        def.bodyA = f.A;
        def.bodyB = f.B;
        def.localAnchorA = f.anchorA;
        def.localAnchorB = f.anchorB;
        def.collideConnected = joint._enableCollision;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&joint);
    }
    static b2Joint* Hinge(b2World& world, const JointFrame& f, HingeJoint& h);
    static b2Joint* Target(b2World& world, const JointFrame& f, TargetJoint& t);
    static b2Joint* Slider(b2World& world, const JointFrame& f, SliderJoint& s);
    static b2Joint* Distance(b2World& world, const JointFrame& f, DistanceJoint& d);
    static b2Joint* Wheel(b2World& world, const JointFrame& f, WheelJoint& w);
    static b2Joint* Fixed(b2World& world, const JointFrame& f, FixedJoint& x);
};

namespace {

// The settings several kinds share, written once for all of them.
template <class B2Joint>
void SetLimits(B2Joint& j, bool on, float lower, float upper) {
    j.SetLimits(lower, upper);
    j.EnableLimit(on);
}
void SetMaxMotor(b2RevoluteJoint& j, float torque) { j.SetMaxMotorTorque(torque); }
void SetMaxMotor(b2WheelJoint& j, float torque) { j.SetMaxMotorTorque(torque); }
void SetMaxMotor(b2PrismaticJoint& j, float force) { j.SetMaxMotorForce(force); }
// Speeds are degrees per second for turning joints (`toRadians`), units per second for sliders.
template <class B2Joint>
void SetMotor(B2Joint& j, bool on, const JointMotor& motor, bool toRadians) {
    j.SetMotorSpeed(toRadians ? Rad(motor.speed) : motor.speed);
    SetMaxMotor(j, motor.maxTorque);
    j.EnableMotor(on);
}
// Springs are given as a frequency and a damping ratio: their stiffness follows the masses they move. None at all
// (a frequency of 0) is rigid.
template <class B2Joint>
void SetLinearSpring(B2Joint& j, float frequency, float dampingRatio) {
    float stiffness, damping;
    b2LinearStiffness(stiffness, damping, frequency, dampingRatio, j.GetBodyA(), j.GetBodyB());
    j.SetStiffness(stiffness);
    j.SetDamping(damping);
}
void SetAngularSpring(b2WeldJoint& j, float frequency, float dampingRatio) {
    float stiffness = 0, damping = 0;
    if (frequency > 0) b2AngularStiffness(stiffness, damping, frequency, dampingRatio, j.GetBodyA(), j.GetBodyB());
    j.SetStiffness(stiffness);
    j.SetDamping(damping);
}

}  // namespace

// ---- making the joints ----

b2Joint* JointBuilder::Create(b2World& world, const JointFrame& f, Joint& joint) {
    switch (joint._kind) {
        case Joint::Kind::Hinge: return Hinge(world, f, static_cast<HingeJoint&>(joint));
        case Joint::Kind::Target: return Target(world, f, static_cast<TargetJoint&>(joint));
        case Joint::Kind::Slider: return Slider(world, f, static_cast<SliderJoint&>(joint));
        case Joint::Kind::Distance: return Distance(world, f, static_cast<DistanceJoint&>(joint));
        case Joint::Kind::Wheel: return Wheel(world, f, static_cast<WheelJoint&>(joint));
        case Joint::Kind::Fixed: return Fixed(world, f, static_cast<FixedJoint&>(joint));
    }
    return nullptr;
}

b2Joint* JointBuilder::Hinge(b2World& world, const JointFrame& f, HingeJoint& h) {
    b2RevoluteJointDef def;
    Common(def, f, h);
    def.referenceAngle = f.reference;
    return world.CreateJoint(&def);
}

// Pulls the anchor's point of the own body toward the target.
b2Joint* JointBuilder::Target(b2World& world, const JointFrame& f, TargetJoint& t) {
    b2Vec2 anchorWorld = f.own->GetWorldPoint(ToB2(f.ownLocal));
    if (!t._targetSet && t._autoConfigureTarget) {
        t._target = Vector2(t.transform().localToWorldMatrix().MultiplyPoint(t._anchor));
        t._targetSet = true;
    }
    b2MouseJointDef def;
    def.bodyA = f.ground;
    def.bodyB = f.own;
    def.collideConnected = t._enableCollision;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&t);
    def.target = anchorWorld;   // fixes the anchor on the body; the target is set next
    b2Joint* built = world.CreateJoint(&def);
    static_cast<b2MouseJoint*>(built)->SetTarget(ToB2(t._targetSet ? t._target : FromB2(anchorWorld)));
    return built;
}

b2Joint* JointBuilder::Slider(b2World& world, const JointFrame& f, SliderJoint& s) {
    if (!s._angleConfigured) {
        if (s._autoConfigureAngle) s._angle = s.transform().rotation();
        s._axisInBody = Mathf::NormalizeAngle(s._angle - Deg(f.own->GetAngle()));
        s._axisMirrored = f.mirrored;
        s._angleConfigured = true;
    }
    // A mirrored body slides along the mirror image of its axis.
    float axisDeg = s._axisMirrored != f.mirrored ? 180.0f - s._axisInBody : s._axisInBody;
    b2PrismaticJointDef def;
    Common(def, f, s);
    def.localAxisA = ToB2(Vector2::FromAngle(axisDeg));
    def.referenceAngle = f.reference;
    return world.CreateJoint(&def);
}

b2Joint* JointBuilder::Distance(b2World& world, const JointFrame& f, DistanceJoint& d) {
    if (!d._distanceConfigured) {
        if (d._autoConfigureDistance) {
            b2Vec2 a = f.A->GetWorldPoint(f.anchorA), b = f.B->GetWorldPoint(f.anchorB);
            d._distance = std::max((a - b).Length(), 0.005f);
        }
        d._distanceConfigured = true;
    }
    b2DistanceJointDef def;
    Common(def, f, d);
    def.length = d._distance;
    def.maxLength = d._distance;
    def.minLength = d._distance;
    return world.CreateJoint(&def);
}

// The wheel travels along the axis from the joint object's x axis (mirrored with it) toward its up axis.
b2Joint* JointBuilder::Wheel(b2World& world, const JointFrame& f, WheelJoint& w) {
    const Transform& jt = w.transform();
    float rot = Rad(jt.rotation());
    float sx = jt.localToWorldMatrix().Determinant() < 0 ? -1.0f : 1.0f;
    float a = Rad(w._suspension.angle);
    Vector2 right{std::cos(rot), std::sin(rot)}, up{-std::sin(rot), std::cos(rot)};
    Vector2 axis = right * (sx * std::cos(a)) + up * std::sin(a);
    b2WheelJointDef def;
    Common(def, f, w);
    def.localAxisA = f.own->GetLocalVector(ToB2(axis));
    def.lowerTranslation = def.upperTranslation = 0;   // the rigid axle of a wheel without spring
    return world.CreateJoint(&def);
}

b2Joint* JointBuilder::Fixed(b2World& world, const JointFrame& f, FixedJoint& x) {
    b2WeldJointDef def;
    Common(def, f, x);
    def.referenceAngle = f.reference;
    return world.CreateJoint(&def);
}

// ---- their live settings ----

void JointBuilder::Apply(b2Joint& built, const Joint& joint) {
    switch (joint._kind) {
        case Joint::Kind::Hinge: {
            auto& h = static_cast<const HingeJoint&>(joint);
            auto& r = static_cast<b2RevoluteJoint&>(built);
            SetLimits(r, h._useLimits, Rad(h._limits.min), Rad(h._limits.max));
            SetMotor(r, h._useMotor, h._motor, true);
            break;
        }
        case Joint::Kind::Target: {
            auto& t = static_cast<const TargetJoint&>(joint);
            auto& m = static_cast<b2MouseJoint&>(built);
            SetLinearSpring(m, t._frequency, t._dampingRatio);
            m.SetMaxForce(t._maxForce);
            if (t._targetSet) m.SetTarget(ToB2(t._target));
            break;
        }
        case Joint::Kind::Slider: {
            auto& s = static_cast<const SliderJoint&>(joint);
            auto& p = static_cast<b2PrismaticJoint&>(built);
            SetLimits(p, s._useLimits, s._limits.min, s._limits.max);
            SetMotor(p, s._useMotor, s._motor, false);
            break;
        }
        case Joint::Kind::Distance: {
            // A rope holds only the maximum; a rod both ends. The minimum goes first so the maximum is not held
            // below it.
            auto& d = static_cast<const DistanceJoint&>(joint);
            auto& dj = static_cast<b2DistanceJoint&>(built);
            dj.SetMinLength(0);
            dj.SetMaxLength(d._distance);
            dj.SetLength(d._distance);
            dj.SetMinLength(d._maxDistanceOnly ? 0.0f : d._distance);
            break;
        }
        case Joint::Kind::Wheel: {
            auto& w = static_cast<const WheelJoint&>(joint);
            auto& wj = static_cast<b2WheelJoint&>(built);
            SetLinearSpring(wj, w._suspension.frequency, w._suspension.dampingRatio);
            wj.EnableLimit(w._suspension.frequency <= 0);   // no spring at all means a rigid axle
            SetMotor(wj, w._useMotor, w._motor, true);
            break;
        }
        case Joint::Kind::Fixed: {
            auto& x = static_cast<const FixedJoint&>(joint);
            SetAngularSpring(static_cast<b2WeldJoint&>(built), x._frequency, x._dampingRatio);
            break;
        }
    }
}

// ---- the records ----

void World::AddJoint(Joint& j) {
    if (*j._rt) return;
    auto* r = new JointRuntime();
    r->owner = &j;
    r->xf = &j.transform();
    j.WatchTransform(true);
    j._rt = r;
    r->slot = static_cast<uint32_t>(_joints.size());
    _joints.push_back(r);
    UpdateBreakable(*r);
}

void World::ActivateJoint(Joint& j, bool on) {
    JointRuntime* r = *j._rt;
    if (!r || r->active == on) return;
    r->active = on;
    if (on) {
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

void World::RemoveJoint(Joint& j) {
    JointRuntime* r = *j._rt;
    if (!r) return;
    DestroyJoint(*r);
    SetOwn(*r, nullptr);
    _joints[r->slot] = nullptr;
    if (r->inDirtyList)
        for (JointRuntime*& e : _dirtyJoints)
            if (e == r) e = nullptr;
    if (r->inMovedList)
        for (JointRuntime*& e : _movedJoints)
            if (e == r) e = nullptr;
    if (r->waiting) std::erase(_waitingJoints, r);
    _listsDirty = true;
    j._rt = nullptr;
    j.WatchTransform(false);
    delete r;
}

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

void World::UpdateBreakable(JointRuntime& j) {
    j.breakForce = j.owner->_breakForce;
    j.breakTorque = j.owner->_breakTorque;
    j.breakable = std::isfinite(j.breakForce) || std::isfinite(j.breakTorque);
}

b2Joint* World::BuiltJoint(JointRuntime& j) {
    if ((j.dirty || !j.joint) && j.active && !locked()) Sync();
    return j.joint;
}

void World::DestroyJoint(JointRuntime& j) {
    if (!j.joint) return;
    if (locked()) {
        MarkJointDirty(j);
        return;
    }
    j.joint->GetBodyA()->SetAwake(true);
    j.joint->GetBodyB()->SetAwake(true);
    _b2->DestroyJoint(j.joint);
    j.joint = nullptr;
}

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
        RigidBody* connected = joint._connectedBody.get();
        BodyRuntime* other = connected ? *connected->_rt : nullptr;
        uint32_t otherMoves = other ? other->moves : j.connectedMovesSeen;
        if (j.moves != j.movesSeen || otherMoves != j.connectedMovesSeen) {
            j.movesSeen = j.moves;
            j.connectedMovesSeen = otherMoves;
            if (FindBody(&joint.transform()) != j.own) j.dirty = true;   // re-parented under another body
            Vector2 ownLocal, connectedLocal;
            bool mirrored = j.own->owner->transform().localToWorldMatrix().Determinant() < 0;
            if (!JointAnchors(j, ownLocal, connectedLocal) || mirrored != j.builtMirrored ||
                (ownLocal - j.ownLocal).sqrMagnitude() > 1e-10f ||
                (connectedLocal - j.connectedLocal).sqrMagnitude() > 1e-10f)
                j.dirty = true;
        }
    }
    if (j.dirty) BuildJoint(j);
}

// Where the joint goes: Box2D's order of the bodies (the connected body or the world first, except for sliders and
// wheels, whose axis lies in the joint's own body), the anchors, and the rest relation, taken at the first build.
bool World::JointFrameFor(JointRuntime& j, b2Body* own, b2Body* other, JointFrame& f) {
    Joint& joint = *j.owner;
    f.mirrored = j.own->owner->transform().localToWorldMatrix().Determinant() < 0;
    bool firstBuild = !joint._hasReference;
    if (firstBuild && joint._autoConfigureConnectedAnchor) joint.ConfigureConnectedAnchor();
    Vector2 ownLocal, connectedLocal;
    if (!JointAnchors(j, ownLocal, connectedLocal)) return false;
    bool connectedIsA = joint._kind != Joint::Kind::Slider && joint._kind != Joint::Kind::Wheel;
    f.A = connectedIsA ? other : own;
    f.B = connectedIsA ? own : other;
    f.own = own;
    f.ground = _ground;
    f.anchorA = ToB2(connectedIsA ? connectedLocal : ownLocal);
    f.anchorB = ToB2(connectedIsA ? ownLocal : connectedLocal);
    f.ownLocal = ownLocal;
    // The rest relation of the two bodies, taken once; a mirrored body turns the other way, so its rest angle
    // is mirrored too. Box2D's angle is angle(B) − angle(A) − reference.
    float rawA = f.A->GetAngle(), rawB = f.B->GetAngle();
    if (firstBuild) {
        joint._referenceAngle = Mathf::DeltaAngle(0, Deg(rawB - rawA));
        joint._referenceMirrored = f.mirrored;
        joint._hasReference = true;
    }
    float refDeg = joint._referenceMirrored != f.mirrored ? -joint._referenceAngle : joint._referenceAngle;
    float currentDeg = Mathf::DeltaAngle(0, Deg(rawB - rawA) - refDeg);
    f.reference = rawB - rawA - Rad(currentDeg);
    j.connectedIsA = connectedIsA;
    j.ownLocal = ownLocal;
    j.connectedLocal = connectedLocal;
    return true;
}

void World::BuildJoint(JointRuntime& j) {
    if (locked()) {
        MarkJointDirty(j);
        return;
    }
    DestroyJoint(j);
    j.dirty = false;
    if (!j.active) return;
    Joint& joint = *j.owner;
    SetOwn(j, FindBody(&joint.transform()));
    // Without a body of its own the joint holds nothing; it is built once a body appears above it.
    if (!j.own || !j.own->body) {
        WaitForBodies(j);
        return;
    }
    b2Body* own = j.own->body;
    b2Body* other = _ground;
    RigidBody* connected = joint._connectedBody.get();
    BodyRuntime* connectedRecord = connected ? *connected->_rt : nullptr;
    if (connected) {
        if (!connectedRecord || !connectedRecord->body) {   // built when that body joins the world
            WaitForBodies(j);
            return;
        }
        other = connectedRecord->body;
    }
    if (other == own) return;   // joined to its own body: nothing to hold
    // Springs are set from the bodies' masses, so those must be the real ones.
    if (j.own->massDirty) ApplyMass(*j.own);
    if (connectedRecord && connectedRecord->massDirty) ApplyMass(*connectedRecord);
    JointFrame frame;
    if (!JointFrameFor(j, own, other, frame)) return;
    j.joint = JointBuilder::Create(*_b2, frame, joint);
    JointBuilder::Apply(*j.joint, joint);
    j.builtMirrored = frame.mirrored;
    j.movesSeen = j.moves;
    j.connectedMovesSeen = connectedRecord ? connectedRecord->moves : 0;
    frame.A->SetAwake(true);
    frame.B->SetAwake(true);
}

void World::RefreshJoint(JointRuntime& j) {
    if (!j.joint || locked()) {
        if (j.active) MarkJointDirty(j);
        return;
    }
    JointBuilder::Apply(*j.joint, *j.owner);
    j.joint->GetBodyA()->SetAwake(true);
    j.joint->GetBodyB()->SetAwake(true);
}

}  // namespace engine::physics_detail
