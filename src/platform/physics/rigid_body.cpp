// Rigid bodies: the component side of a body. Settings are plain fields that survive copies; the Box2D body lives in
// the world's runtime record and is rebuilt from them whenever the body joins the world.
#include "platform/physics/world.h"
#include "platform/scene/check.h"
#include "platform/scene/log.h"
#include <algorithm>

namespace engine {

using physics_detail::BodyRuntime;
using physics_detail::Finite;
using physics_detail::FromB2;
using physics_detail::ToB2;
using physics_detail::World;

using physics_detail::Deg;
using physics_detail::Rad;

namespace {

// The live Box2D body, after pending changes of this body's transform were applied.
b2Body* LiveBody(const RigidBody& rb, BodyRuntime* b) {
    // There are two causes of null: the component has no runtime record, or the record holds no
    // Box2D body. Callers then rely on the plain fields, which the setters write before they ask
    // for the body.
    if (!b || !b->body) return nullptr;
    return b->body;
}
}  // namespace

namespace physics_detail {

BodyMass MassOf(const BodyRuntime& b) {
    const RigidBody& rb = *b.owner;
    double autoMass = 0, cx = 0, cy = 0, iOrigin = 0;
    for (const ColliderRuntime* c : b.colliders) {
        if (c->owner->isTrigger()) continue;
        float density = c->owner->density();
        for (b2Fixture* f : c->fixtures) {
            b2MassData md;
            f->GetShape()->ComputeMass(&md, density);
            autoMass += md.mass;
            cx += double(md.mass) * md.center.x;
            cy += double(md.mass) * md.center.y;
            iOrigin += md.I;
        }
    }
    BodyMass m;
    m.mass = rb._useAutoMass && autoMass > 0 ? autoMass : rb._mass;
    if (!(m.mass > 0)) m.mass = 1e-4;
    m.centerX = autoMass > 0 ? cx / autoMass : 0;
    m.centerY = autoMass > 0 ? cy / autoMass : 0;
    if (autoMass > 0)
        m.inertia = (iOrigin - autoMass * (m.centerX * m.centerX + m.centerY * m.centerY)) * (m.mass / autoMass);
    else
        m.inertia = m.mass * 0.1;   // a body without shapes turns like a small disc
    if (rb._customCenterOfMass) {
        m.centerX = rb._centerOfMass.x;
        m.centerY = rb._centerOfMass.y;
    }
    if (!(m.inertia > m.mass * 1e-8)) m.inertia = std::max(m.mass * 1e-4, 1e-8);
    return m;
}

b2MassData BodyMass::ToB2() const {
    b2MassData md;
    md.mass = static_cast<float>(mass);
    md.center = b2Vec2(static_cast<float>(centerX), static_cast<float>(centerY));
    float cc = md.center.x * md.center.x + md.center.y * md.center.y;
    md.I = static_cast<float>(inertia) + md.mass * cc;
    // Box2D takes the inertia about the body origin back to the centre in float; make sure that stays positive.
    if (!(md.I - md.mass * cc > 0)) md.I = md.mass * cc * 1.0001f + static_cast<float>(inertia) + 1e-6f;
    return md;
}

}  // namespace physics_detail

// The velocities go through the getters, so a moving original hands over its current motion and
// not the last value set. The runtime record is left out of the list, because two components must
// not share one Box2D body.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      _bodyType(other._bodyType),
      _simulated(other._simulated),
      _useAutoMass(other._useAutoMass),
      _customCenterOfMass(other._customCenterOfMass),
      _mass(other._mass),
      _centerOfMass(other._centerOfMass),
      _gravityScale(other._gravityScale),
      _drag(other._drag),
      _angularDrag(other._angularDrag),
      _velocity(other.velocity()),
      _angularVelocity(other.angularVelocity()),
      _constraints(other._constraints),
      _collisionDetection(other._collisionDetection),
      _interpolation(other._interpolation) {}

RigidBody::~RigidBody() {
    // The world can be gone before the component is, for example after ResetWorld, so it is looked
    // up with Existing() and there is then nothing to leave.
    if (*_rt && World::Existing()) World::Existing()->RemoveBody(*this);
}

void RigidBody::SetInterpolation(Interpolation mode) {
    _interpolation = mode;
    if (physics_detail::BodyRuntime* b = *_rt) World::Get().SetInterpolation(*b, mode);
}

void RigidBody::Awake() {
    // Templates stay out of the world. Their setters still store the fields, and copies take those
    // over.
    if (gameObject().isTemplate()) return;
    World::Get().AddBody(*this);
}

void RigidBody::OnEnable() {
    // Enabling, disabling and SetSimulated all end in this same call without passing a state, so
    // the world has to work out the result from the component itself.
    if (*_rt) World::Get().UpdateBodyEnabled(*this);
}

void RigidBody::OnDisable() {
    if (*_rt) World::Get().UpdateBodyEnabled(*this);
}

void RigidBody::OnRemovalRequested() {
    // The body leaves at the removal request instead of waiting for the destructor, so queries and
    // contacts stop seeing it at once.
    if (*_rt) World::Get().RemoveBody(*this);
}

void RigidBody::OnTransformChanged() {
    if (BodyRuntime* b = *_rt) World::Get().Moved(*b);
}

void RigidBody::OnComponentsChanged() {
    if (BodyRuntime* b = *_rt) World::Get().ReceiversChanged(*b);
}

void RigidBody::SetBodyType(BodyType type) {
    if (type == _bodyType) return;
    // The field is written first because ApplyBodyType receives the runtime record and not the new
    // type.
    _bodyType = type;
    if (BodyRuntime* b = *_rt) World::Get().ApplyBodyType(*b);
}

void RigidBody::SetSimulated(bool on) {
    if (on == _simulated) return;
    _simulated = on;
    if (*_rt) World::Get().UpdateBodyEnabled(*this);
}

// ---- mass ----

float RigidBody::mass() const {
    BodyRuntime* b = *_rt;
    // Without a record there are no shapes to weigh, so even a body with auto mass reports its set
    // mass here.
    if (!b) return _mass;
    World& w = World::Get();
    // A mass set by hand does not follow the shapes, so nothing else waiting in the world can change it.
    if (_useAutoMass || !b->body) w.Sync();
    // While the world is locked the mass cannot be recomputed, so a dirty body reports its
    // previous value until a later call.
    if (b->massDirty && !w.locked()) w.ApplyMass(*b);
    return b->mass;
}

void RigidBody::SetMass(float m) {
    if (KV_REFUSED(!Finite(m), "a value that is not finite")) return;
    _mass = std::max(m, 0.0001f);
    if (BodyRuntime* b = *_rt) {
        World& w = World::Get();
        if (w.locked())
            w.MarkMassDirty(*b);
        else
            w.ApplyMass(*b);
    }
}

void RigidBody::SetUseAutoMass(bool on) {
    if (on == _useAutoMass) return;
    _useAutoMass = on;
    if (BodyRuntime* b = *_rt) World::Get().MarkMassDirty(*b);
}

float RigidBody::inertia() const {
    BodyRuntime* b = *_rt;
    // Without a record this is a rough figure taken from the set mass: a mass of 2 gives 0.2.
    if (!b) return _mass * 0.1f;
    World& w = World::Get();
    // Inertia depends on the shapes even when the mass was set by hand, so this sync has no
    // condition, unlike the one in mass().
    w.Sync();
    if (b->massDirty && !w.locked()) w.ApplyMass(*b);
    return b->inertia;
}

Vector2 RigidBody::centerOfMass() const {
    BodyRuntime* b = *_rt;
    if (b && b->body) {
        World& w = World::Get();
        w.Sync();
        if (b->massDirty && !w.locked()) w.ApplyMass(*b);
        // Box2D keeps a real centre of mass for dynamic bodies alone. Static and kinematic ones
        // fall through to the custom centre, or to the body's origin if none was set.
        if (b->body->GetType() == b2_dynamicBody) return FromB2(b->body->GetLocalCenter());
    }
    return _customCenterOfMass ? _centerOfMass : Vector2{};
}

void RigidBody::SetCenterOfMass(Vector2 local) {
    // A centre far outside any body would leave Box2D an inertia about the origin it cannot take back in floats.
    constexpr float kMaxCenterOffset = 1e5f;
    if (KV_REFUSED(!local.IsFinite() || std::fabs(local.x) > kMaxCenterOffset || std::fabs(local.y) > kMaxCenterOffset,
                   "a centre of mass that is not finite or far outside any body"))
        return;
    _customCenterOfMass = true;
    _centerOfMass = local;
    if (BodyRuntime* b = *_rt) World::Get().MarkMassDirty(*b);
}

void RigidBody::ResetCenterOfMass() {
    _customCenterOfMass = false;
    _centerOfMass = {};
    if (BodyRuntime* b = *_rt) World::Get().MarkMassDirty(*b);
}

Vector2 RigidBody::worldCenterOfMass() const {
    Vector2 local = centerOfMass();
    return GetRelativePoint(local);
}

// ---- simple settings ----

void RigidBody::SetGravityScale(float scale) {
    if (KV_REFUSED(!Finite(scale), "a value that is not finite")) return;
    scale = std::clamp(scale, -1e6f, 1e6f);   // beyond this, one step's fall overflows
    _gravityScale = scale;
    if (b2Body* body = LiveBody(*this, *_rt)) {
        body->SetGravityScale(scale);
        body->SetAwake(true);
    }
}

void RigidBody::SetDrag(float drag) {
    if (KV_REFUSED(!Finite(drag), "a value that is not finite")) return;
    _drag = std::max(drag, 0.0f);
    if (b2Body* body = LiveBody(*this, *_rt)) body->SetLinearDamping(_drag);
}

void RigidBody::SetAngularDrag(float drag) {
    if (KV_REFUSED(!Finite(drag), "a value that is not finite")) return;
    _angularDrag = std::max(drag, 0.0f);
    if (b2Body* body = LiveBody(*this, *_rt)) body->SetAngularDamping(_angularDrag);
}

// ---- velocities ----

Vector2 RigidBody::velocity() const {
    if (b2Body* body = LiveBody(*this, *_rt)) return FromB2(body->GetLinearVelocity());
    return _velocity;
}

void RigidBody::SetVelocity(Vector2 v) {
    if (KV_REFUSED(!v.IsFinite(), "a value that is not finite")) return;
    if (HasAll(_constraints, RigidbodyConstraints::FreezePositionX)) v.x = 0;
    if (HasAll(_constraints, RigidbodyConstraints::FreezePositionY)) v.y = 0;
    if (_bodyType == BodyType::Static) v = {};
    _velocity = v;
    if (b2Body* body = LiveBody(*this, *_rt)) {
        if (body->GetType() == b2_staticBody) return;
        body->SetLinearVelocity(ToB2(v));
        if (v != Vector2{}) body->SetAwake(true);
    }
}

float RigidBody::angularVelocity() const {
    // Box2D works in radians per second, the component in degrees per second.
    if (b2Body* body = LiveBody(*this, *_rt)) return Deg(body->GetAngularVelocity());
    return _angularVelocity;
}

void RigidBody::SetAngularVelocity(float degreesPerSecond) {
    if (KV_REFUSED(!Finite(degreesPerSecond), "a value that is not finite")) return;
    if (freezeRotation() || _bodyType == BodyType::Static) degreesPerSecond = 0;
    _angularVelocity = degreesPerSecond;
    if (b2Body* body = LiveBody(*this, *_rt)) {
        if (body->GetType() == b2_staticBody) return;
        body->SetAngularVelocity(Rad(degreesPerSecond));
        if (degreesPerSecond != 0) body->SetAwake(true);
    }
}

// ---- constraints and modes ----

void RigidBody::SetConstraints(RigidbodyConstraints c) {
    // Unknown bits are dropped before the comparison, so they cannot pass for a change: 12 & 7
    // leaves 4, which is FreezeRotation.
    c = c & RigidbodyConstraints::FreezeAll;
    if (c == _constraints) return;
    _constraints = c;
    // Clearing the stored velocity keeps a body that joins the world later from starting out along
    // a frozen axis.
    if (HasAll(c, RigidbodyConstraints::FreezePositionX)) _velocity.x = 0;
    if (HasAll(c, RigidbodyConstraints::FreezePositionY)) _velocity.y = 0;
    if (BodyRuntime* b = *_rt) World::Get().ApplyConstraints(*b);
}

void RigidBody::SetFreezeRotation(bool on) {
    // The position flags are kept either way. With X and rotation frozen (5), switching off gives
    // 5 & 3 = 1, so X stays frozen.
    SetConstraints(on ? (_constraints | RigidbodyConstraints::FreezeRotation)
                      : (_constraints & ~RigidbodyConstraints::FreezeRotation));
}

void RigidBody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    if (mode == _collisionDetection) return;
    _collisionDetection = mode;
    if (BodyRuntime* b = *_rt) World::Get().SetContinuousListed(*b);
}

// ---- placement ----

Vector2 RigidBody::position() const {
    BodyRuntime* b = *_rt;
    if (b && b->body) {
        // Moved by code since the last sync: the body takes the new placement first.
        World::Get().SyncIfMovedByCode(*b);
        return FromB2(b->body->GetPosition());
    }
    return Vector2(transform().position());
}

float RigidBody::rotation() const {
    BodyRuntime* b = *_rt;
    if (b && b->body) {
        World::Get().SyncIfMovedByCode(*b);
        // Box2D's angle keeps counting past full turns, so it is brought back into one turn: 370
        // reads as 10 and -90 as 270.
        return Mathf::NormalizeAngle(Deg(b->body->GetAngle()));
    }
    return transform().rotation();
}

void RigidBody::SetPosition(Vector2 p) {
    if (!p.IsFinite() || std::fabs(p.x) > physics_detail::kMaxCoordinate ||
        std::fabs(p.y) > physics_detail::kMaxCoordinate)
        return;
    Transform& t = transform();
    // Physics is flat, so the object keeps its own z.
    t.SetPosition(Vector3(p, t.position().z));
    if (BodyRuntime* b = *_rt) {
        World& w = World::Get();
        // The body takes the new placement at once. In a locked world Box2D cannot move bodies, so
        // the transform alone carries the change until the next sync.
        if (!w.locked()) w.SyncBody(*b, true);
    }
}

void RigidBody::SetRotation(float degrees) {
    if (KV_REFUSED(!Finite(degrees), "a value that is not finite")) return;
    transform().SetRotation(degrees);
    if (BodyRuntime* b = *_rt) {
        World& w = World::Get();
        if (!w.locked()) w.SyncBody(*b, true);
    }
}

void RigidBody::MovePosition(Vector2 p) {
    if (!p.IsFinite() || std::fabs(p.x) > physics_detail::kMaxCoordinate ||
        std::fabs(p.y) > physics_detail::kMaxCoordinate)
        return;
    BodyRuntime* b = *_rt;
    // With no body to drive there is no step to wait for, so the move becomes a teleport.
    if (!b) {
        SetPosition(p);
        return;
    }
    // This stores a target and moves nothing yet. A second call before the step replaces the
    // first, and the separate flags let a move and a turn wait together.
    b->movePosition = p;
    b->hasMovePosition = true;
    World::Get().QueueMove(*b);
}

void RigidBody::MoveRotation(float degrees) {
    if (KV_REFUSED(!Finite(degrees), "a value that is not finite")) return;
    BodyRuntime* b = *_rt;
    if (!b) {
        SetRotation(degrees);
        return;
    }
    b->moveRotation = degrees;
    b->hasMoveRotation = true;
    World::Get().QueueMove(*b);
}

// ---- forces ----

namespace {
bool Pushable(b2Body* body) { return body && body->GetType() == b2_dynamicBody && body->IsEnabled(); }
// The body to push, with its mass in place: a body made a moment ago (a bullet) gets its mass at the next sync,
// and until then Box2D would take any push as one on a body without mass and drop it.
b2Body* PushedBody(const RigidBody& rb, BodyRuntime* b) {
    b2Body* body = LiveBody(rb, b);
    if (Pushable(body) && b->massDirty && !World::Get().locked()) World::Get().ApplyMass(*b);
    return body;
}
// A force beyond this is a mistake somewhere; it would only throw the body out of the world.
constexpr float kMaxForce = 1e12f;
bool SaneForce(Vector2 f) { return f.IsFinite() && std::fabs(f.x) < kMaxForce && std::fabs(f.y) < kMaxForce; }
}  // namespace

void RigidBody::AddForce(Vector2 force, ForceMode mode) {
    if (KV_REFUSED(!SaneForce(force), "a force that is not finite or far beyond any real one")) return;
    b2Body* body = PushedBody(*this, *_rt);
    if (!Pushable(body)) return;
    if (mode == ForceMode::Impulse)
        body->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        body->ApplyForceToCenter(ToB2(force), true);
}

void RigidBody::AddRelativeForce(Vector2 localForce, ForceMode mode) {
    if (KV_REFUSED(!SaneForce(localForce), "a force that is not finite or far beyond any real one")) return;
    b2Body* body = LiveBody(*this, *_rt);
    if (!Pushable(body)) return;
    AddForce(FromB2(body->GetWorldVector(ToB2(localForce))), mode);
}

void RigidBody::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode mode) {
    if (KV_REFUSED(!SaneForce(force) || !SaneForce(worldPoint),
                   "a force that is not finite or far beyond any real one"))
        return;
    b2Body* body = PushedBody(*this, *_rt);
    if (!Pushable(body)) return;
    if (mode == ForceMode::Impulse)
        body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    else
        body->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void RigidBody::AddTorque(float torque, ForceMode mode) {
    if (KV_REFUSED(!Finite(torque) || std::fabs(torque) > kMaxForce,
                   "a force that is not finite or far beyond any real one"))
        return;
    b2Body* body = PushedBody(*this, *_rt);
    if (!Pushable(body) || body->IsFixedRotation()) return;
    if (mode == ForceMode::Impulse)
        body->ApplyAngularImpulse(torque, true);
    else
        body->ApplyTorque(torque, true);
}

Vector2 RigidBody::GetPointVelocity(Vector2 worldPoint) const {
    if (KV_REFUSED(!worldPoint.IsFinite(), "a value that is not finite")) return {};
    if (b2Body* body = LiveBody(*this, *_rt)) return FromB2(body->GetLinearVelocityFromWorldPoint(ToB2(worldPoint)));
    return _velocity;
}

Vector2 RigidBody::GetRelativePointVelocity(Vector2 localPoint) const {
    if (KV_REFUSED(!localPoint.IsFinite(), "a value that is not finite")) return {};
    if (b2Body* body = LiveBody(*this, *_rt)) return FromB2(body->GetLinearVelocityFromLocalPoint(ToB2(localPoint)));
    return _velocity;
}

Vector2 RigidBody::GetPoint(Vector2 worldPoint) const {
    Vector2 p = position();
    float r = Rad(rotation());
    Vector2 d = worldPoint - p;
    float c = std::cos(r), s = std::sin(r);
    // This is the inverse rotation, without scale. For a body at (1, 0) turned by 90 degrees,
    // world point (1, 2) gives d = (0, 2) and the result (2, 0).
    return {c * d.x + s * d.y, -s * d.x + c * d.y};
}

Vector2 RigidBody::GetRelativePoint(Vector2 localPoint) const {
    Vector2 p = position();
    float r = Rad(rotation());
    float c = std::cos(r), s = std::sin(r);
    // This undoes GetPoint: with the same body, (2, 0) goes back to (1, 2).
    return {p.x + c * localPoint.x - s * localPoint.y, p.y + s * localPoint.x + c * localPoint.y};
}

// ---- sleep and touching ----

bool RigidBody::IsAwake() const {
    b2Body* body = LiveBody(*this, *_rt);
    // A missing or disabled body counts as not awake, so IsSleeping() is true for it.
    return body && body->IsEnabled() && body->IsAwake();
}

void RigidBody::WakeUp() {
    if (b2Body* body = LiveBody(*this, *_rt)) body->SetAwake(true);
}

void RigidBody::Sleep() {
    // Box2D also clears velocities and pending forces when it puts a body to sleep, so velocity()
    // reads zero afterwards.
    if (b2Body* body = LiveBody(*this, *_rt)) body->SetAwake(false);
}

bool RigidBody::IsTouching(const Collider& other) const {
    BodyRuntime* b = *_rt;
    if (!b) return false;
    World& w = World::Get();
    // One touching collider is enough, and a body without colliders touches nothing.
    for (auto* c : b->colliders)
        if (w.PairTouching(*c->owner, other)) return true;
    return false;
}

bool RigidBody::IsTouchingAnything() const {
    BodyRuntime* b = *_rt;
    if (!b) return false;
    for (auto* c : b->colliders)
        if (c->touching > 0) return true;
    return false;
}

int RigidBody::attachedColliderCount() const {
    BodyRuntime* b = *_rt;
    if (!b) return 0;
    // Colliders added or re-parented since the last step are attached first, so that they are
    // counted.
    World::Get().Sync();
    return static_cast<int>(b->colliders.size());
}

}  // namespace engine
