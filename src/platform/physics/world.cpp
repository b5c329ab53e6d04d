// The physics world: one Box2D world for the running scene (kept across reloads), the records of bodies, colliders
// and joints, the sync between transforms and bodies, the step, joint breaks and the placements drawn between steps.
#include "platform/physics/world.h"
#include "platform/physics/continuous_sweep.h"
#include "platform/physics/driven_moves.h"
#include "platform/scene/check.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <algorithm>

namespace engine::physics_detail {

namespace {
// Where Box2D may put a body for an object: Box2D aborts on a non-finite placement, so an object whose world map
// overflowed (or that sits beyond the world's range) is held at the nearest placement in range.
float InRange(float v) { return std::isfinite(v) ? std::clamp(v, -kMaxCoordinate, kMaxCoordinate) : 0.0f; }
b2Vec2 SafePosition(float x, float y) { return b2Vec2(InRange(x), InRange(y)); }
float SafeAngle(float radians) { return std::isfinite(radians) ? radians : 0.0f; }

bool NearlyEqual(const Matrix2D& x, const Matrix2D& y) {
    const float e = 1e-6f;
    return std::fabs(x.a - y.a) < e && std::fabs(x.b - y.b) < e && std::fabs(x.c - y.c) < e &&
           std::fabs(x.d - y.d) < e && std::fabs(x.tx - y.tx) < e && std::fabs(x.ty - y.ty) < e;
}
}  // namespace

// ---- the world itself ----

World& World::Get() {
    if (!_instance) _instance = new World();
    return *_instance;
}

World::World() {
    _b2 = new b2World(b2Vec2(0, -9.81f));
    // Box2D's own time-of-impact pass runs for every body against the static ones and costs several times the
    // whole step on a pile of ragdolls; the few bodies that must not tunnel are swept by SweepContinuous instead.
    _b2->SetContinuousPhysics(false);
    _b2->SetContactListener(&_book);
    _b2->SetContactFilter(&_filter);
    _b2->SetDestructionListener(this);
    b2BodyDef def;
    _ground = _b2->CreateBody(&def);
    // The layers the game's scene relies on by name.
    Layers::Add("Garbage");
    Layers::Add("Environment");
    _hookIds[0] = FrameLoop::AddHook(Stage::RestorePlacements, [] {
        if (_instance) _instance->_placements.RestoreShown(_instance->OrderedBodies());
    });
    _hookIds[1] = FrameLoop::AddHook(Stage::PhysicsStep, [] {
        if (_instance) _instance->Step();
    });
    _hookIds[2] = FrameLoop::AddHook(Stage::ShowInBetween, [] {
        if (_instance) _instance->_placements.ShowInBetween(_instance->OrderedBodies());
    });
}

// Components that outlive the world (tests throw it away) are left without their records.
template <class Record>
void World::LetGo(std::vector<Record*>& records) {
    for (Record* r : records)
        if (r) {
            r->owner->_rt = nullptr;
            r->owner->WatchTransform(false);
            delete r;
        }
}

World::~World() {
    for (int id : _hookIds) FrameLoop::RemoveHook(id);
    LetGo(_bodies);
    LetGo(_colliders);
    LetGo(_joints);
    _b2->SetDestructionListener(nullptr);
    _b2->SetContactListener(nullptr);
    _b2->SetContactFilter(nullptr);
    delete _b2;
}

void World::Reset() {
    delete _instance;
    _instance = nullptr;
}

Vector2 World::gravity() const { return FromB2(_b2->GetGravity()); }

void World::SetGravity(Vector2 g) {
    if (KV_REFUSED(!g.IsFinite(), "a value that is not finite")) return;
    _b2->SetGravity(ToB2(g));
    for (BodyRuntime* b : _bodies)
        if (b && b->body) b->body->SetAwake(true);
}

int World::bodyCount() const {
    int n = 0;
    for (BodyRuntime* b : _bodies) n += (b && b->body) ? 1 : 0;
    return n;
}

int World::awakeBodyCount() const {
    int n = 0;
    for (BodyRuntime* b : _bodies)
        n += (b && b->body && b->body->IsEnabled() && b->body->GetType() != b2_staticBody && b->body->IsAwake()) ? 1
                                                                                                                : 0;
    return n;
}

BodyRuntime* World::FindBody(const Transform* from) const {
    for (const Transform* t = from; t; t = t->parent()) {
        auto it = _bodyByObject.find(&t->gameObject());
        if (it != _bodyByObject.end()) return it->second;
    }
    return nullptr;
}

// ---- bodies ----

namespace {
b2BodyType EffectiveType(const RigidBody& rb, BodyType type, RigidbodyConstraints c) {
    if (type == BodyType::Static) return b2_staticBody;
    if (type == BodyType::Kinematic) return b2_kinematicBody;
    // Every motion frozen: nothing may push it, which is what a kinematic body is.
    return HasAll(c, RigidbodyConstraints::FreezeAll) ? b2_kinematicBody : b2_dynamicBody;
}
}  // namespace

void World::AddBody(RigidBody& rb) {
    if (*rb._rt) return;
    auto* b = new BodyRuntime();
    b->owner = &rb;
    b->go = &rb.gameObject();
    b->xf = &rb.transform();
    rb.WatchTransform(true);
    _placements.SetInterpolation(*b, rb._interpolation);
    rb._rt = b;
    b->slot = static_cast<uint32_t>(_bodies.size());
    _bodies.push_back(b);
    if (auto [it, fresh] = _bodyByObject.emplace(&rb.gameObject(), b); !fresh)
        b->sharesObject = it->second->sharesObject = true;
    _addedBodies.push_back(b);
    _orderDirty = true;
    ++_epoch;
    if (!locked())
        CreateBody(*b);
    else
        _bodiesPending = true;
}

void World::CreateBody(BodyRuntime& b) {
    KV_CHECK(!locked(), "nothing is made in Box2D while it steps");
    RigidBody& rb = *b.owner;
    Transform& t = rb.transform();
    Vector3 p = t.position();
    b2BodyDef def;
    def.type = EffectiveType(rb, rb._bodyType, rb._constraints);
    def.position = SafePosition(p.x, p.y);
    // The equivalent angle nearest zero: Box2D's angle keeps its full float precision there.
    def.angle = SafeAngle(Rad(Mathf::DeltaAngle(0, t.rotation())));
    if (def.type != b2_staticBody && !HasAll(rb._constraints, RigidbodyConstraints::FreezeAll)) {
        def.linearVelocity = rb._velocity.IsFinite() ? ToB2(rb._velocity) : b2Vec2(0, 0);
        def.angularVelocity = Finite(rb._angularVelocity) ? Rad(rb._angularVelocity) : 0;
    }
    def.linearDamping = rb._drag;
    def.angularDamping = rb._angularDrag;
    def.gravityScale = rb._gravityScale;
    def.fixedRotation = rb.freezeRotation();
    def.enabled = rb._simulated && rb.isActiveAndEnabled();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    b.body = _b2->CreateBody(&def);
    b.movesSeen = b.moves;
    b.depth = t.Depth();
    b.prevPosition = def.position;
    b.prevAngle = def.angle;
    MarkMassDirty(b);
    SetContinuousListed(b);
    LockAxes(b);
}

void World::UpdateBodyEnabled(RigidBody& rb) {
    BodyRuntime* b = *rb._rt;
    if (!b || !b->body || locked()) return;
    Scope scope(*this);
    bool on = rb._simulated && rb.isActiveAndEnabled();
    if (b->body->IsEnabled() != on) {
        if (on) {
            // Code may have moved it while it was out of the world.
            SyncBody(*b, true);
        }
        b->body->SetEnabled(on);
        if (on) b->body->SetAwake(true);
    }
}

void World::RemoveBody(RigidBody& rb) {
    BodyRuntime* b = *rb._rt;
    if (!b) return;
    Scope scope(*this);
    // Colliders hosted here look for another host (or become scenery) at the next sync, unless they go too.
    for (ColliderRuntime* c : b->colliders) {
        DestroyFixtures(*c);
        c->SetHost(nullptr);
        c->needsHost = true;
        MarkGeometryDirty(*c);
    }
    b->colliders.clear();
    if (b->body) {
        for (b2JointEdge* e = b->body->GetJointList(); e; e = e->next) {
            auto* j = reinterpret_cast<Joint*>(e->joint->GetUserData().pointer);
            if (!j || !*j->_rt) continue;
            JointRuntime& jr = **j->_rt;
            if (jr.own != b) ConvertToWorld(jr, b->body);
        }
        b->axisLock = nullptr;   // goes with the body
        _b2->DestroyBody(b->body);   // says goodbye to the remaining joints
        b->body = nullptr;
    }
    auto it = _bodyByObject.find(&rb.gameObject());
    if (it != _bodyByObject.end() && it->second == b) {
        _bodyByObject.erase(it);
        // Another body on the same object (unusual) takes over.
        if (b->sharesObject)
            for (BodyRuntime* o : _bodies)
                if (o && o != b && &o->owner->gameObject() == &rb.gameObject()) {
                    _bodyByObject.emplace(&rb.gameObject(), o);
                    break;
                }
    }
    _bodies[b->slot] = nullptr;
    if (b->continuousListed)
        for (BodyRuntime*& e : _continuous)
            if (e == b) e = nullptr;
    if (b->inMassList)
        for (BodyRuntime*& e : _massDirty)
            if (e == b) e = nullptr;
    if (b->inMovedList)
        for (BodyRuntime*& e : _movedBodies)
            if (e == b) e = nullptr;
    for (auto& list : {&_moves, &_addedBodies})
        for (BodyRuntime*& e : *list)
            if (e == b) e = nullptr;
    SetParent(*b, nullptr);
    if (!b->childBodies.empty()) {
        // The body now nearest above them: another on the same object, or the next one up.
        BodyRuntime* next = FindBody(&rb.transform());
        std::vector<BodyRuntime*> children;
        children.swap(b->childBodies);
        for (BodyRuntime* o : children) {
            o->parent = nullptr;
            SetParent(*o, next);
        }
    }
    std::vector<JointRuntime*> joints;
    joints.swap(b->ownJoints);
    for (JointRuntime* j : joints) {
        j->own = nullptr;
        MarkJointDirty(*j);
    }
    _listsDirty = true;
    ++_epoch;
    rb._rt = nullptr;
    rb.WatchTransform(false);
    _placements.SetInterpolation(*b, Interpolation::None);
    delete b;
}

// A joint whose connected body goes keeps holding on to the world point where that body's anchor was.
void World::ConvertToWorld(JointRuntime& j, b2Body* going) {
    Joint& joint = *j.owner;
    if (!j.joint) return;
    b2Vec2 anchor = j.connectedIsA ? j.joint->GetAnchorA() : j.joint->GetAnchorB();
    // Box2D's angle is angle(B) − angle(A) − reference; the world takes the going body's place at angle 0, so the
    // rest relation absorbs that body's angle and the joint angle runs on without a jump.
    float refDeg = joint._referenceMirrored != j.builtMirrored ? -joint._referenceAngle : joint._referenceAngle;
    float goingAngle = Deg(going->GetAngle());
    refDeg = j.connectedIsA ? refDeg + goingAngle : refDeg - goingAngle;
    joint._referenceAngle = Mathf::DeltaAngle(0, refDeg);
    joint._referenceMirrored = j.builtMirrored;
    joint._hasReference = true;
    joint._connectedAnchor = FromB2(anchor);
    joint._connectedToWorldPoint = true;
    joint._connectedBody = nullptr;
    DestroyJoint(j);
    MarkJointDirty(j);
}

void World::ApplyBodyType(BodyRuntime& b) {
    if (!b.body || locked()) return;
    Scope scope(*this);
    RigidBody& rb = *b.owner;
    b2BodyType type = EffectiveType(rb, rb._bodyType, rb._constraints);
    if (b.body->GetType() != type) {
        b.body->SetType(type);
        if (type != b2_dynamicBody) {
            b.body->SetLinearVelocity(b2Vec2(0, 0));
            b.body->SetAngularVelocity(0);
        }
        ApplyMass(b);
    }
    LockAxes(b);
}

void World::ApplyConstraints(BodyRuntime& b) {
    if (!b.body || locked()) return;
    RigidBody& rb = *b.owner;
    ApplyBodyType(b);
    bool fixed = rb.freezeRotation();
    if (b.body->IsFixedRotation() != fixed) {
        b.body->SetFixedRotation(fixed);
        ApplyMass(b);
    }
    if (fixed) b.body->SetAngularVelocity(0);
    LockAxes(b);
}

// Freezing only x or only y: a wheel axle without spring holds the body's centre on a line along the free axis.
// Freezing both while it may still turn: a pin through its centre holds it to the world.
void World::LockAxes(BodyRuntime& b) {
    if (!b.body || locked()) return;
    RigidbodyConstraints c = b.owner->_constraints;
    bool fx = HasAll(c, RigidbodyConstraints::FreezePositionX), fy = HasAll(c, RigidbodyConstraints::FreezePositionY);
    bool want = (fx || fy) && b.body->GetType() == b2_dynamicBody;
    if (b.axisLock) {
        _b2->DestroyJoint(b.axisLock);
        b.axisLock = nullptr;
    }
    if (!want) return;
    b2Vec2 center = b.body->GetWorldCenter();
    if (fx && fy) {
        b2RevoluteJointDef def;
        def.Initialize(_ground, b.body, center);
        def.collideConnected = true;
        b.axisLock = _b2->CreateJoint(&def);
        b.body->SetLinearVelocity(b2Vec2(0, 0));
        return;
    }
    b2WheelJointDef def;
    def.Initialize(_ground, b.body, center, fx ? b2Vec2(0, 1) : b2Vec2(1, 0));
    def.stiffness = 0;
    def.damping = 0;
    def.collideConnected = true;
    b.axisLock = _b2->CreateJoint(&def);
    if (fx) {
        b2Vec2 v = b.body->GetLinearVelocity();
        b.body->SetLinearVelocity(b2Vec2(0, v.y));
    } else {
        b2Vec2 v = b.body->GetLinearVelocity();
        b.body->SetLinearVelocity(b2Vec2(v.x, 0));
    }
}

void World::MarkMassDirty(BodyRuntime& b) {
    b.massDirty = true;
    if (!b.inMassList) {
        b.inMassList = true;
        _massDirty.push_back(&b);
    }
}

void World::ApplyMass(BodyRuntime& b) {
    b.massDirty = false;
    BodyMass m = MassOf(b);
    b.mass = static_cast<float>(m.mass);
    b.inertia = static_cast<float>(m.inertia);
    if (!b.body || b.body->GetType() != b2_dynamicBody) return;
    b2MassData md = m.ToB2();
    b.body->SetMassData(&md);
    // Springs are given as a frequency: their stiffness follows the masses they move.
    if (locked()) return;
    for (b2JointEdge* e = b.body->GetJointList(); e; e = e->next) {
        auto* joint = reinterpret_cast<Joint*>(e->joint->GetUserData().pointer);
        if (!joint || !*joint->_rt || (*joint->_rt)->joint != e->joint) continue;
        Joint::Kind kind = joint->_kind;
        if (kind == Joint::Kind::Target || kind == Joint::Kind::Wheel || kind == Joint::Kind::Fixed)
            RefreshJoint(**joint->_rt);
    }
}

void World::SetContinuousListed(BodyRuntime& b) {
    bool want = b.owner->_collisionDetection == CollisionDetectionMode::Continuous;
    if (want == b.continuousListed) return;
    b.continuousListed = want;
    if (want) {
        _continuous.push_back(&b);
    } else {
        for (BodyRuntime*& e : _continuous)
            if (e == &b) e = nullptr;
    }
}

void World::QueueMove(BodyRuntime& b) {
    if (b.moveQueued) return;
    b.moveQueued = true;
    _moves.push_back(&b);
}

// ---- colliders ----

void World::AddCollider(Collider& c) {
    if (*c._rt) return;
    auto* r = new ColliderRuntime();
    r->owner = &c;
    r->go = &c.gameObject();
    r->xf = &c.transform();
    c.WatchTransform(true);
    r->id = ++_nextColliderId;
    r->layer = c.gameObject().layer();
    c._rt = r;
    r->slot = static_cast<uint32_t>(_colliders.size());
    _colliders.push_back(r);
}

void World::ActivateCollider(Collider& c, bool on) {
    ColliderRuntime* r = *c._rt;
    if (!r || r->active == on) return;
    Scope scope(*this);
    r->active = on;
    if (on) {
        r->needsHost = true;
        r->relValid = false;
        MarkGeometryDirty(*r);
        if (!locked()) SyncCollider(*r, true);
    } else {
        DestroyFixtures(*r);
        if (r->host) {
            auto& list = r->host->colliders;
            list.erase(std::remove(list.begin(), list.end(), r), list.end());
            MarkMassDirty(*r->host);
            r->SetHost(nullptr);
        }
        if (r->staticBody) {
            _b2->DestroyBody(r->staticBody);
            r->staticBody = nullptr;
        }
    }
}

void World::RemoveCollider(Collider& c) {
    ColliderRuntime* r = *c._rt;
    if (!r) return;
    Scope scope(*this);
    ActivateCollider(c, false);
    _filter.Forget(*r);
    _colliders[r->slot] = nullptr;
    if (r->inDirtyList)
        for (ColliderRuntime*& e : _dirtyColliders)
            if (e == r) e = nullptr;
    if (r->inMovedList)
        for (ColliderRuntime*& e : _movedColliders)
            if (e == r) e = nullptr;
    _listsDirty = true;
    c._rt = nullptr;
    c.WatchTransform(false);
    delete r;
}

void World::MarkGeometryDirty(ColliderRuntime& c) {
    c.geometryDirty = true;
    if (!c.inDirtyList) {
        c.inDirtyList = true;
        _dirtyColliders.push_back(&c);
    }
}

void World::DestroyFixtures(ColliderRuntime& c) {
    if (c.fixtures.empty()) return;
    KV_CHECK(!locked(), "nothing is destroyed in Box2D while it steps");
    b2Body* body = c.fixtures.front()->GetBody();
    for (b2Fixture* f : c.fixtures) body->DestroyFixture(f);   // touching contacts end here
    c.fixtures.clear();
    c.fixtureCircle.clear();
    if (c.host) MarkMassDirty(*c.host);
}

Matrix2D World::ComputeRel(const ColliderRuntime& c) const {
    const Transform& t = c.owner->transform();
    const Transform& frame = c.host ? c.host->owner->transform() : t;
    return InverseRigid(RigidFrame(frame)) * t.localToWorldMatrix();
}

void World::BuildFixtures(ColliderRuntime& c) {
    Collider& col = *c.owner;
    b2Body* body = c.host ? c.host->body : c.staticBody;
    if (!body) return;
    std::vector<Piece> pieces;
    col.BuildLocalPieces(pieces);
    std::vector<Shape> shapes;
    MakeShapes(pieces, c.rel, shapes);
    if (shapes.empty() && !c.warnedEmpty && !pieces.empty()) {
        c.warnedEmpty = true;
        Log::Warning("collider on \"{}\" has no usable shape; it is left out of the world", col.gameObject().name());
    }
    if (shapes.empty() && pieces.empty() && !c.warnedEmpty &&
        dynamic_cast<PolygonCollider*>(&col) != nullptr) {
        c.warnedEmpty = true;
        Log::Warning("polygon collider on \"{}\" has no usable outline; it is left out of the world",
                     col.gameObject().name());
    }
    // Same number and kinds of shapes: edit them in place, so the contacts live on (shrinking debris would
    // otherwise end and begin its contacts every frame).
    bool inPlace = shapes.size() == c.fixtures.size() && !shapes.empty();
    for (size_t i = 0; inPlace && i < shapes.size(); ++i)
        if ((c.fixtureCircle[i] != 0) != shapes[i].circle) inPlace = false;
    if (inPlace) {
        for (size_t i = 0; i < shapes.size(); ++i)
            WriteB2Shape(shapes[i], b2_polygonRadius, *c.fixtures[i]->GetShape());
        // Refreshes the broad-phase boxes of the edited shapes.
        body->SetTransform(body->GetPosition(), body->GetAngle());
        body->SetAwake(true);
    } else {
        DestroyFixtures(c);
        for (const Shape& s : shapes) {
            b2CircleShape circle;
            b2PolygonShape polygon;
            b2FixtureDef def;
            def.shape = &ToB2Shape(s, b2_polygonRadius, circle, polygon);
            def.density = 0;   // the body's mass is set by ApplyMass from our own densities
            def.friction = col._friction;
            def.restitution = col._bounciness;
            def.isSensor = col._isTrigger;
            def.filter.groupIndex = static_cast<int16>(c.layer);   // see FixtureLayer
            def.userData.pointer = reinterpret_cast<uintptr_t>(&c);   // see FixtureRecord
            c.fixtures.push_back(body->CreateFixture(&def));
            c.fixtureCircle.push_back(s.circle ? 1 : 0);
        }
    }
    if (c.host) MarkMassDirty(*c.host);
}

void World::RebuildFixturesNow(ColliderRuntime& c) {
    if (locked()) {
        MarkGeometryDirty(c);
        return;
    }
    Scope scope(*this);
    DestroyFixtures(c);
    MarkGeometryDirty(c);
    if (c.active) SyncCollider(c, false);
}

void World::ApplyMaterial(ColliderRuntime& c) {
    for (b2Fixture* f : c.fixtures) {
        f->SetFriction(c.owner->_friction);
        f->SetRestitution(c.owner->_bounciness);
        for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next)
            if (e->contact->GetFixtureA() == f || e->contact->GetFixtureB() == f) {
                e->contact->ResetFriction();
                e->contact->ResetRestitution();
            }
    }
}

void World::SyncCollider(ColliderRuntime& c, bool moved) {
    if (!c.active) return;
    if (c.needsHost) {
        c.needsHost = false;
        BodyRuntime* host = FindBody(&c.owner->transform());
        if (host != c.host || (!host && !c.staticBody)) {
            DestroyFixtures(c);
            if (c.host) {
                auto& list = c.host->colliders;
                list.erase(std::remove(list.begin(), list.end(), &c), list.end());
                MarkMassDirty(*c.host);
            }
            if (host && c.staticBody) {
                _b2->DestroyBody(c.staticBody);
                c.staticBody = nullptr;
            }
            c.SetHost(host);
            if (host) {
                host->colliders.push_back(&c);
            } else {
                b2BodyDef def;
                Matrix2D f = RigidFrame(c.owner->transform());
                def.position = SafePosition(f.tx, f.ty);
                def.angle = SafeAngle(std::atan2(f.b, f.a));
                def.userData.pointer = 0;
                c.staticBody = _b2->CreateBody(&def);
            }
            c.relValid = false;
            c.geometryDirty = true;
        }
    }
    if (c.host && !c.host->body) return;   // its body is created at the next sync
    if (moved || !c.relValid) {
        const Transform& t = *c.xf;
        if (c.moves != c.movesSeen || !c.relValid) {
            c.movesSeen = c.moves;
            if (c.relValid) {
                RecheckHost(c, FindBody(c.xf));
                if (c.needsHost) {
                    SyncCollider(c, moved);
                    return;
                }
            }
            if (c.staticBody) {
                Matrix2D f = RigidFrame(t);
                b2Vec2 p = SafePosition(f.tx, f.ty);
                float a = SafeAngle(std::atan2(f.b, f.a));
                const b2Transform& xf = c.staticBody->GetTransform();
                if (b2DistanceSquared(p, xf.p) > 1e-12f || std::fabs(xf.q.GetAngle() - a) > 1e-6f)
                    c.staticBody->SetTransform(p, a);
            }
            Matrix2D rel = ComputeRel(c);
            if (!c.relValid || !NearlyEqual(rel, c.rel)) {
                c.rel = rel;
                c.relValid = true;
                c.geometryDirty = true;
            }
        }
    }
    if (c.geometryDirty) {
        c.geometryDirty = false;
        BuildFixtures(c);
    }
}

// ---- sync ----

// A body joined the world: what lies at or below its object may belong to it now (colliders, joints, bodies
// further down). Only that subtree is looked at, so adding a body costs the size of its own object tree, not of
// the world.
void World::RecomputeParents() {
    std::vector<BodyRuntime*> added;
    added.swap(_addedBodies);
    std::vector<const Transform*> stack;
    for (BodyRuntime* b : added) {
        if (!b || !b->owner) continue;
        stack.clear();
        stack.push_back(&b->owner->transform());
        while (!stack.empty()) {
            const Transform* t = stack.back();
            stack.pop_back();
            // The body this object's colliders and joints belong to, looked up once for all of them.
            bool looked = false;
            BodyRuntime* here = nullptr;
            auto bodyHere = [&] {
                if (!looked) {
                    here = FindBody(t);
                    looked = true;
                }
                return here;
            };
            for (Component* comp : t->gameObject().components()) {
                if (auto* rb = dynamic_cast<RigidBody*>(comp)) {
                    if (BodyRuntime* o = *rb->_rt) {
                        const Transform* parent = rb->transform().parent();
                        SetParent(*o, parent ? FindBody(parent) : nullptr);
                    }
                } else if (auto* col = dynamic_cast<Collider*>(comp)) {
                    ColliderRuntime* c = *col->_rt;
                    if (c && c->active && RecheckHost(*c, bodyHere())) MarkGeometryDirty(*c);
                } else if (auto* joint = dynamic_cast<Joint*>(comp)) {
                    JointRuntime* j = *joint->_rt;
                    if (j && j->active && bodyHere() != j->own) {
                        SetOwn(*j, bodyHere());
                        MarkJointDirty(*j);
                    }
                }
            }
            for (const Transform* child : t->children()) stack.push_back(child);
        }
    }
    // Joints that waited for a body (their own or the connected one) try again.
    std::vector<JointRuntime*> waiting;
    waiting.swap(_waitingJoints);
    for (JointRuntime* j : waiting) {
        j->waiting = false;
        if (j->active && !j->joint) MarkJointDirty(*j);
    }
}

// Whether the collider must move to `host`, the body now at or above it (re-parenting may have put it under another
// body, or taken it out from under one); if so it is marked to find its host and rebuild.
bool World::RecheckHost(ColliderRuntime& c, BodyRuntime* host) {
    if (host == c.host && (host || c.staticBody)) return false;
    c.needsHost = true;
    c.geometryDirty = true;
    return true;
}

// The lists are tidied where the order counts, for the passes over the placements, rather than at every sync: a
// chain of blasts syncs before each of its queries and takes bodies out between them.
const std::vector<BodyRuntime*>& World::OrderedBodies() {
    if (_listsDirty || _orderDirty) CompactLists();
    return _bodies;
}

void World::CompactLists() {
    if (_listsDirty) {
        _listsDirty = false;
        std::erase(_bodies, nullptr);
        std::erase(_colliders, nullptr);
        std::erase(_joints, nullptr);
        std::erase(_continuous, nullptr);
    }
    // Parents write their placement back before their children. Taking bodies out keeps that order; only a body
    // coming in or changing its depth can break it.
    if (_orderDirty) {
        _orderDirty = false;
        std::erase(_bodies, nullptr);
        std::stable_sort(_bodies.begin(), _bodies.end(),
                         [](const BodyRuntime* x, const BodyRuntime* y) { return x->depth < y->depth; });
    }
    Renumber(_bodies);
    Renumber(_colliders);
    Renumber(_joints);
}

template <class Record>
void World::Renumber(std::vector<Record*>& records) {
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i]) records[i]->slot = static_cast<uint32_t>(i);
}

void World::SetParent(BodyRuntime& b, BodyRuntime* parent) {
    if (b.parent == parent) return;
    if (b.parent) std::erase(b.parent->childBodies, &b);
    b.parent = parent;
    if (parent) parent->childBodies.push_back(&b);
}

void World::SetOwn(JointRuntime& j, BodyRuntime* own) {
    if (j.own == own) return;
    if (j.own) std::erase(j.own->ownJoints, &j);
    j.own = own;
    if (own) own->ownJoints.push_back(&j);
}

void World::SyncBody(BodyRuntime& b, bool moved) {
    if (!b.body) {
        CreateBody(b);
        return;
    }
    if (!moved) return;
    if (b.moves == b.movesSeen) return;
    b.movesSeen = b.moves;
    Transform& t = *b.xf;
    int depth = t.Depth();
    if (depth != b.depth) {
        b.depth = depth;
        _orderDirty = true;
    }
    const Transform* parent = t.parent();
    SetParent(b, parent ? FindBody(parent) : nullptr);
    Vector3 p = t.position();
    float deg = t.rotation();
    if (!p.IsFinite() || !Finite(deg)) return;
    b2Vec2 safe = SafePosition(p.x, p.y);
    p.x = safe.x;
    p.y = safe.y;
    b2Vec2 cur = b.body->GetPosition();
    float curDeg = Deg(b.body->GetAngle());
    if (std::fabs(cur.x - p.x) > 1e-6f || std::fabs(cur.y - p.y) > 1e-6f ||
        std::fabs(Mathf::DeltaAngle(curDeg, deg)) > 1e-4f) {
        // Moved by code: a teleport. The body keeps its velocity, as it would after being placed by hand.
        float angle = b.body->GetAngle() + Rad(Mathf::DeltaAngle(curDeg, deg));
        b.body->SetTransform(b2Vec2(p.x, p.y), angle);
        if (b.body->GetType() != b2_staticBody) b.body->SetAwake(true);
        b.prevPosition = b.body->GetPosition();
        b.prevAngle = angle;
        b.displayed = false;
        if (b.axisLock) LockAxes(b);
    }
}

// Takes each listed record off the list and hands it to `sync`; what is listed meanwhile waits for the next sync.
template <class Record, class Fn>
void World::Drain(std::vector<Record*>& list, Fn sync) {
    std::vector<Record*> taken;
    taken.swap(list);
    for (Record* r : taken)
        if (r) {
            r->inMovedList = false;
            sync(*r);
        }
    taken.clear();
    if (list.empty()) list.swap(taken);   // keeps the storage for the next sync
}

void World::Sync() {
    if (_syncing || locked()) return;
    RefreshLayers();
    // Nothing was moved by code, made, removed or changed since the last sync: nothing to do.
    if (!AnyMoved() && _epoch == _lastEpoch && !_bodiesPending && _dirtyColliders.empty() && _massDirty.empty() &&
        _dirtyJoints.empty())
        return;
    _syncing = true;
    Scope scope(*this);
    if (_bodiesPending) {
        _bodiesPending = false;
        for (size_t i = 0; i < _bodies.size(); ++i)
            if (BodyRuntime* b = _bodies[i]; b && !b->body) CreateBody(*b);
    }
    if (_epoch != _lastEpoch) {
        _lastEpoch = _epoch;
        RecomputeParents();
    }
    // What code moved, and nothing else: the bodies, with every built joint tied to one (a joint hears of its own
    // object's moves, not of the body at its other end), then the colliders.
    Drain(_movedBodies, [this](BodyRuntime& b) {
        SyncBody(b, true);
        ListJointsOf(b);
    });
    Drain(_movedColliders, [this](ColliderRuntime& c) { SyncCollider(c, true); });
    for (size_t i = 0; i < _dirtyColliders.size(); ++i)
        if (ColliderRuntime* c = _dirtyColliders[i]) {
            c->inDirtyList = false;
            SyncCollider(*c, false);
        }
    _dirtyColliders.clear();
    for (size_t i = 0; i < _massDirty.size(); ++i)
        if (BodyRuntime* b = _massDirty[i]) {
            b->inMassList = false;
            if (b->massDirty) ApplyMass(*b);
        }
    _massDirty.clear();
    Drain(_movedJoints, [this](JointRuntime& j) { SyncJoint(j, true); });
    std::vector<JointRuntime*> dirtyJoints;
    dirtyJoints.swap(_dirtyJoints);
    for (JointRuntime* j : dirtyJoints)
        if (j) {
            j->inDirtyList = false;
            SyncJoint(*j, false);
        }
    _syncing = false;
}

// A body that code moved may have been taken up already by a query on it (its moves seen), so its joints are
// listed whether or not SyncBody found anything new: each compares the moves it saw of both its bodies.
void World::ListJointsOf(BodyRuntime& b) {
    if (!b.body) return;
    for (b2JointEdge* e = b.body->GetJointList(); e; e = e->next) {
        auto* joint = reinterpret_cast<Joint*>(e->joint->GetUserData().pointer);
        JointRuntime* j = joint ? *joint->_rt : nullptr;
        if (j && j->joint == e->joint && !j->inMovedList) {
            j->inMovedList = true;
            _movedJoints.push_back(j);
        }
    }
}

void World::SyncIfMovedByCode(BodyRuntime& b) {
    if (b.moves != b.movesSeen) SyncBody(b, true);
}

void World::SyncFor(const Collider& col) {
    if (_syncing || locked()) return;
    ColliderRuntime* c = *col._rt;
    if (!c || !c->active || c->needsHost || c->geometryDirty || c->inDirtyList || !c->relValid ||
        c->fixtures.empty() || (c->host && !c->host->body) || _epoch != _lastEpoch || _bodiesPending ||
        !_addedBodies.empty()) {
        Sync();
        return;
    }
    BodyRuntime* host = c->host;
    // Neither it nor its body was moved by code since the last sync.
    if (c->moves == c->movesSeen && (!host || host->moves == host->movesSeen)) return;
    {
        _syncing = true;
        Scope scope(*this);
        if (host) SyncBody(*host, true);
        SyncCollider(*c, true);
        _syncing = false;
    }
    // It moved to another body (or off one): that body's placement may be older, so everything is brought up.
    ColliderRuntime* now = *col._rt;
    if (!now || now->host != host || now->fixtures.empty()) Sync();
}

void World::RefreshLayers() {
    // No object with a collider changed its layer: nothing to do.
    if (!_layersChanged) return;
    _layersChanged = false;
    for (ColliderRuntime* c : _colliders) {
        if (!c) continue;
        int layer = c->go->layer();
        if (layer == c->layer) continue;
        c->layer = layer;
        for (b2Fixture* f : c->fixtures) {
            b2Filter filter = f->GetFilterData();
            filter.groupIndex = static_cast<int16>(layer);
            f->SetFilterData(filter);   // and the live contacts are filtered again
        }
    }
}

// ---- the step ----

void World::Step() {
    float dt = Time::fixedDeltaTime();
    if (!(dt > 0)) return;
    Scope scope(*this);
    Sync();
    OrderedBodies();
    ApplyDrivenMoves(_moves, _b2->GetGravity(), dt);
    _placements.RememberStart(_bodies);
    _inStep = true;
    _b2->Step(dt, Physics::velocityIterations(), Physics::positionIterations());
    _inStep = false;
    SweepContinuous(*_b2, _filter, _continuous, dt);
    std::erase(_continuous, nullptr);
    RestoreDrivenMoves(_moves);
    _placements.WriteBack(_bodies);
    CheckBreaks(dt);
    _book.Deliver();
}

void World::CheckBreaks(float dt) {
    std::vector<Ref<Joint>> broken;
    float inv = 1.0f / dt;
    for (JointRuntime* j : _joints) {
        if (!j || !j->breakable || !j->joint) continue;
        float force = j->joint->GetReactionForce(inv).Length();
        float torque = std::fabs(j->joint->GetReactionTorque(inv));
        if (force > j->breakForce || torque > j->breakTorque) broken.emplace_back(j->owner);
    }
    for (auto& ref : broken) {
        Joint* joint = ref.get();
        if (!joint || !*joint->_rt) continue;
        DestroyJoint(**joint->_rt);
        (*joint->_rt)->active = false;
        GameObject& go = joint->gameObject();
        std::vector<Component*> comps = go.components();
        for (Component* c : comps) {
            if (!c->IsAlive() || !c->isActiveAndEnabled() || IsEngineComponent(c)) continue;
            if (!c->WantsHook(Hook::JointBreak)) continue;
            ComponentDispatch::JointBreak(*c, *joint);
        }
        Destroy(joint);
    }
}

// ---- what may touch, and what touches ----

void World::SetIgnore(Collider& a, Collider& b, bool ignore) {
    ColliderRuntime* ra = *a._rt;
    ColliderRuntime* rb = *b._rt;
    if (!ra || !rb || ra == rb) return;
    if (!_filter.SetIgnored(*ra, *rb, ignore)) return;
    // Live contacts are filtered again at the next step; a pair let go finds its contact again.
    for (b2Fixture* f : ra->fixtures) f->Refilter();
    for (b2Fixture* f : rb->fixtures) f->Refilter();
}

void World::SetIgnoreAmong(const std::vector<Collider*>& colliders, bool ignore) {
    std::vector<ColliderRuntime*> members;
    uint32_t mark = NextQueryMark();   // each collider once
    for (Collider* c : colliders)
        if (ColliderRuntime* r = *c->_rt; r && r->queryMark != mark) {
            r->queryMark = mark;
            members.push_back(r);
        }
    if (members.size() < 2) return;
    _filter.SetIgnoredAmong(members, ignore);
    for (ColliderRuntime* r : members)
        for (b2Fixture* f : r->fixtures) f->Refilter();
}

bool World::IsIgnored(const Collider& a, const Collider& b) const {
    ColliderRuntime* ra = *a._rt;
    ColliderRuntime* rb = *b._rt;
    return ra && rb && _filter.IsIgnored(*ra, *rb);
}

void World::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    _filter.SetLayersCollide(a, b, collide);
    for (ColliderRuntime* c : _colliders)
        if (c && (c->layer == a || c->layer == b))
            for (b2Fixture* f : c->fixtures) f->Refilter();
}

bool World::PairTouching(const Collider& a, const Collider& b) const {
    ColliderRuntime* ra = *a._rt;
    ColliderRuntime* rb = *b._rt;
    return ra && rb && _book.Touching(*ra, *rb);
}

namespace {
struct AabbCollector final : b2QueryCallback {
    std::vector<b2Fixture*>* out;
    bool ReportFixture(b2Fixture* f) override {
        out->push_back(f);
        return true;
    }
};
}  // namespace

void World::QueryFixtures(const b2AABB& box, std::vector<b2Fixture*>& out) {
    AabbCollector cb;
    cb.out = &out;
    _b2->QueryAABB(&cb, box);
}

// ---- destruction listener ----

void World::SayGoodbye(b2Joint* joint) {
    auto* j = reinterpret_cast<Joint*>(joint->GetUserData().pointer);
    if (j && *j->_rt && (*j->_rt)->joint == joint) {
        (*j->_rt)->joint = nullptr;
        MarkJointDirty(**j->_rt);
        return;
    }
    for (BodyRuntime* b : _bodies)
        if (b && b->axisLock == joint) b->axisLock = nullptr;
}

void World::SayGoodbye(b2Fixture* fixture) {
    ColliderRuntime* record = FixtureRecord(fixture);
    if (!record) return;
    ColliderRuntime& r = *record;
    for (size_t i = 0; i < r.fixtures.size(); ++i)
        if (r.fixtures[i] == fixture) {
            r.fixtures.erase(r.fixtures.begin() + static_cast<std::ptrdiff_t>(i));
            r.fixtureCircle.erase(r.fixtureCircle.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    MarkGeometryDirty(r);
}

}  // namespace engine::physics_detail
