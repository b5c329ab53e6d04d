// The physics world: one Box2D world for the running scene (kept across reloads), the sync between transforms and
// bodies, the step, continuous sweeps, joint breaks and the delivery of contact callbacks.
#include "platform/physics/world.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <box2d/b2_time_of_impact.h>

namespace engine::physics_detail {

namespace {
constexpr uint32_t HookBit(Hook h) { return 1u << static_cast<unsigned>(h); }

bool IsEngineComponent(Component* c) {
    return dynamic_cast<Transform*>(c) || dynamic_cast<RigidBody*>(c) || dynamic_cast<Collider*>(c) ||
           dynamic_cast<Joint*>(c);
}

float Deg(float radians) { return radians * kRad2Deg; }
float Rad(float degrees) { return degrees * kDeg2Rad; }

// Box2D keeps its own body-pair test private: two bodies collide unless neither moves or a joint between them says not.
bool BodiesMayCollide(const b2Body* a, const b2Body* b) {
    if (a->GetType() != b2_dynamicBody && b->GetType() != b2_dynamicBody) return false;
    for (const b2JointEdge* e = a->GetJointList(); e; e = e->next)
        if (e->other == b && !e->joint->GetCollideConnected()) return false;
    return true;
}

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
    _b2->SetContactListener(this);
    _b2->SetContactFilter(this);
    _b2->SetDestructionListener(this);
    b2BodyDef def;
    _ground = _b2->CreateBody(&def);
    for (uint32_t& m : _layerMask) m = 0xffffffffu;
    // The layers the game's scene relies on by name.
    Layers::Add("Garbage");
    Layers::Add("Environment");
    _hookIds[0] = FrameLoop::AddHook(Stage::BeforePhysics, [] {
        if (_instance) _instance->RestoreShown();
    });
    _hookIds[1] = FrameLoop::AddHook(Stage::PhysicsStep, [] {
        if (_instance) _instance->Step();
    });
    _hookIds[2] = FrameLoop::AddHook(Stage::BeforeUpdate, [] {
        if (_instance) _instance->ShowInBetween();
    });
}

World::~World() {
    for (int id : _hookIds) FrameLoop::RemoveHook(id);
    for (BodyRuntime* b : _bodies)
        if (b) {
            if (b->owner) {
                b->owner->_rt = nullptr;
                b->xf->RemovePlacementWatch();
            }
            delete b;
        }
    for (ColliderRuntime* c : _colliders)
        if (c) {
            if (c->owner) {
                c->owner->_rt = nullptr;
                c->xf->RemovePlacementWatch();
            }
            delete c;
        }
    for (JointRuntime* j : _joints)
        if (j) {
            if (j->owner) {
                j->owner->_rt = nullptr;
                j->xf->RemovePlacementWatch();
            }
            delete j;
        }
    _b2->SetDestructionListener(nullptr);
    _b2->SetContactListener(nullptr);
    delete _b2;
}

void World::Reset() {
    delete _instance;
    _instance = nullptr;
}

Vector2 World::gravity() const { return FromB2(_b2->GetGravity()); }

void World::SetGravity(Vector2 g) {
    if (!g.IsFinite()) return;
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

RigidBody* World::ColliderBody(const Collider& c) {
    ColliderRuntime* rt = *c._rt;
    if (rt && rt->host) return rt->host->owner;
    return c.attachedRigidbody();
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
    rb.gameObject().WatchComponents();
    b->xf = &rb.transform();
    b->xf->AddPlacementWatch();
    SetInterpolation(*b, rb._interpolation);
    rb._rt = b;
    _bodies.push_back(b);
    _bodyByObject.emplace(&rb.gameObject(), b);
    _addedBodies.push_back(b);
    _listsDirty = true;
    ++_epoch;
    if (!locked())
        CreateBody(*b);
    else
        _bodiesPending = true;
}

void World::CreateBody(BodyRuntime& b) {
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
    b.syncStamp = Transform::changeCounter();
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
        c->host = nullptr;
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
        for (BodyRuntime* o : _bodies)
            if (o && o != b && &o->owner->gameObject() == &rb.gameObject()) {
                _bodyByObject.emplace(&rb.gameObject(), o);
                break;
            }
    }
    for (auto& list : {&_bodies, &_continuous, &_massDirty, &_moves, &_addedBodies})
        for (BodyRuntime*& e : *list)
            if (e == b) e = nullptr;
    const Transform* above = rb.transform().parent();
    for (BodyRuntime* o : _bodies)
        if (o && o->parent == b) o->parent = above ? FindBody(above) : nullptr;
    for (JointRuntime* j : _joints)
        if (j && j->own == b) {
            j->own = nullptr;
            MarkJointDirty(*j);
        }
    _listsDirty = true;
    ++_epoch;
    rb._rt = nullptr;
    b->xf->RemovePlacementWatch();
    SetInterpolation(*b, Interpolation::None);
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
    RigidBody& rb = *b.owner;
    double autoMass = 0, cx = 0, cy = 0, iOrigin = 0;
    for (ColliderRuntime* c : b.colliders) {
        if (c->owner->_isTrigger) continue;
        float density = c->owner->_density;
        for (b2Fixture* f : c->fixtures) {
            b2MassData md;
            f->GetShape()->ComputeMass(&md, density);
            autoMass += md.mass;
            cx += double(md.mass) * md.center.x;
            cy += double(md.mass) * md.center.y;
            iOrigin += md.I;
        }
    }
    double mass = rb._useAutoMass && autoMass > 0 ? autoMass : rb._mass;
    if (!(mass > 0)) mass = 1e-4;
    double centerX = autoMass > 0 ? cx / autoMass : 0, centerY = autoMass > 0 ? cy / autoMass : 0;
    double iCenter;
    if (autoMass > 0)
        iCenter = (iOrigin - autoMass * (centerX * centerX + centerY * centerY)) * (mass / autoMass);
    else
        iCenter = mass * 0.1;   // a body without shapes turns like a small disc
    if (rb._customCenterOfMass) {
        centerX = rb._centerOfMass.x;
        centerY = rb._centerOfMass.y;
    }
    if (!(iCenter > mass * 1e-8)) iCenter = std::max(mass * 1e-4, 1e-8);
    b.mass = static_cast<float>(mass);
    b.inertia = static_cast<float>(iCenter);
    if (!b.body || b.body->GetType() != b2_dynamicBody) return;
    b2MassData md;
    md.mass = static_cast<float>(mass);
    md.center = b2Vec2(static_cast<float>(centerX), static_cast<float>(centerY));
    float cc = md.center.x * md.center.x + md.center.y * md.center.y;
    md.I = static_cast<float>(iCenter) + md.mass * cc;
    // Box2D takes the inertia about the body origin back to the centre in float; make sure that stays positive.
    if (!(md.I - md.mass * cc > 0)) md.I = md.mass * cc * 1.0001f + static_cast<float>(iCenter) + 1e-6f;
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
    c.gameObject().WatchComponents();
    r->xf = &c.transform();
    r->xf->AddPlacementWatch();
    r->id = ++_nextColliderId;
    r->layer = c.gameObject().layer();
    c._rt = r;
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
            r->host = nullptr;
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
    for (uint32_t other : r->ignoredWith) _ignored.erase(PairKey(r->id, other));
    for (ColliderRuntime*& e : _colliders)
        if (e == r) e = nullptr;
    for (ColliderRuntime*& e : _dirtyColliders)
        if (e == r) e = nullptr;
    _listsDirty = true;
    c._rt = nullptr;
    r->xf->RemovePlacementWatch();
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
        for (size_t i = 0; i < shapes.size(); ++i) {
            const Shape& s = shapes[i];
            b2Shape* shape = c.fixtures[i]->GetShape();
            if (s.circle) {
                auto* cs = static_cast<b2CircleShape*>(shape);
                cs->m_p = ToB2(s.c);
                cs->m_radius = s.r;
            } else {
                auto* ps = static_cast<b2PolygonShape*>(shape);
                b2Vec2 v[b2_maxPolygonVertices];
                for (int k = 0; k < s.count; ++k) v[k] = ToB2(s.v[k]);
                ps->Set(v, s.count);
                ps->m_radius = b2_polygonRadius + s.r;
            }
        }
        // Refreshes the broad-phase boxes of the edited shapes.
        body->SetTransform(body->GetPosition(), body->GetAngle());
        body->SetAwake(true);
    } else {
        DestroyFixtures(c);
        for (const Shape& s : shapes) {
            b2FixtureDef def;
            b2CircleShape circle;
            b2PolygonShape poly;
            if (s.circle) {
                circle.m_p = ToB2(s.c);
                circle.m_radius = s.r;
                def.shape = &circle;
            } else {
                b2Vec2 v[b2_maxPolygonVertices];
                for (int k = 0; k < s.count; ++k) v[k] = ToB2(s.v[k]);
                poly.Set(v, s.count);
                poly.m_radius = b2_polygonRadius + s.r;
                def.shape = &poly;
            }
            def.density = 0;   // the body's mass is set by ApplyMass from our own densities
            def.friction = col._friction;
            def.restitution = col._bounciness;
            def.isSensor = col._isTrigger;
            def.filter.groupIndex = static_cast<int16>(c.layer);   // see FixtureLayer
            def.userData.pointer = reinterpret_cast<uintptr_t>(&col);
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
            c.host = host;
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
        uint64_t latest = t.LatestChangeUpward();
        if (latest > c.syncStamp || !c.relValid) {
            c.syncStamp = std::max(latest, c.syncStamp);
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

void World::WorldShapes(const Collider& col, std::vector<Shape>& out) {
    out.clear();
    ColliderRuntime* c = *col._rt;
    if (c && !c->fixtures.empty()) {
        for (b2Fixture* f : c->fixtures) {
            Shape s;
            ShapeFromFixture(f, s);
            out.push_back(s);
        }
        return;
    }
    std::vector<Piece> pieces;
    col.BuildLocalPieces(pieces);
    MakeShapes(pieces, col.transform().localToWorldMatrix(), out);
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
                        o->parent = parent ? FindBody(parent) : nullptr;
                    }
                } else if (auto* col = dynamic_cast<Collider*>(comp)) {
                    ColliderRuntime* c = *col->_rt;
                    if (c && c->active && RecheckHost(*c, bodyHere())) MarkGeometryDirty(*c);
                } else if (auto* joint = dynamic_cast<Joint*>(comp)) {
                    JointRuntime* j = *joint->_rt;
                    if (j && j->active && bodyHere() != j->own) {
                        j->own = bodyHere();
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

void World::CompactLists() {
    _listsDirty = false;
    std::erase(_bodies, nullptr);
    std::erase(_colliders, nullptr);
    std::erase(_joints, nullptr);
    std::erase(_continuous, nullptr);
    // Parents write their placement back before their children.
    std::stable_sort(_bodies.begin(), _bodies.end(),
                     [](const BodyRuntime* x, const BodyRuntime* y) { return x->depth < y->depth; });
}

void World::SyncBody(BodyRuntime& b, bool moved) {
    if (!b.body) {
        CreateBody(b);
        return;
    }
    if (!moved) return;
    Transform& t = *b.xf;
    uint64_t latest = t.LatestChangeUpward();
    if (latest <= b.syncStamp) return;
    b.syncStamp = latest;
    int depth = t.Depth();
    if (depth != b.depth) {
        b.depth = depth;
        _listsDirty = true;
    }
    const Transform* parent = t.parent();
    b.parent = parent ? FindBody(parent) : nullptr;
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

void World::Sync() {
    if (_syncing || locked()) return;
    RefreshLayers();
    uint64_t counter = Transform::changeCounter();
    // Something moved by code; only a move at or above a body, collider or joint needs the walks below.
    bool moved = (counter != _lastCounter && Transform::TakeWatchedMoves()) || _watchedMovePending;
    _lastCounter = counter;
    _watchedMovePending = false;
    if (!moved && _epoch == _lastEpoch && !_listsDirty && !_bodiesPending && _dirtyColliders.empty() &&
        _massDirty.empty() && _dirtyJoints.empty())
        return;
    _syncing = true;
    Scope scope(*this);
    _bodiesPending = false;
    if (_epoch != _lastEpoch) {
        _lastEpoch = _epoch;
        RecomputeParents();
    }
    if (_listsDirty) CompactLists();
    for (size_t i = 0; i < _bodies.size(); ++i)
        if (BodyRuntime* b = _bodies[i]) {
            if (!b->body)
                CreateBody(*b);
            else if (moved)
                SyncBody(*b, true);
        }
    if (_listsDirty) CompactLists();
    if (moved) {
        for (size_t i = 0; i < _colliders.size(); ++i)
            if (ColliderRuntime* c = _colliders[i]) SyncCollider(*c, true);
    }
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
    if (moved) {
        for (size_t i = 0; i < _joints.size(); ++i)
            if (JointRuntime* j = _joints[i]) SyncJoint(*j, true);
    }
    std::vector<JointRuntime*> dirtyJoints;
    dirtyJoints.swap(_dirtyJoints);
    for (JointRuntime* j : dirtyJoints)
        if (j) {
            j->inDirtyList = false;
            SyncJoint(*j, false);
        }
    _syncing = false;
}

void World::SyncIfMovedByCode(BodyRuntime& b) {
    uint64_t counter = Transform::changeCounter();
    if (counter != _movesLookedAt) {
        _movesLookedAt = counter;
        if (counter != _lastCounter && Transform::TakeWatchedMoves()) _watchedMovePending = true;
    }
    // Nothing watched moved since the last sync walked every body: this one is where its object is.
    if (!_watchedMovePending) return;
    if (b.xf->LatestChangeUpward() > b.syncStamp) SyncBody(b, true);
}

void World::SyncFor(const Collider& col) {
    if (_syncing || locked()) return;
    ColliderRuntime* c = *col._rt;
    if (!c || !c->active || c->needsHost || c->geometryDirty || c->inDirtyList || !c->relValid ||
        c->fixtures.empty() || (c->host && !c->host->body) || _epoch != _lastEpoch || _listsDirty || _bodiesPending ||
        !_addedBodies.empty()) {
        Sync();
        return;
    }
    if (Transform::changeCounter() == _lastCounter) return;   // nothing moved since the last sync
    BodyRuntime* host = c->host;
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
    // No object anywhere changed its layer: nothing to do.
    uint64_t any = GameObject::anyLayerVersion();
    if (any == _layersSeen) return;
    _layersSeen = any;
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

void World::ApplyDrivenMoves(float dt) {
    for (BodyRuntime* b : _moves) {
        if (!b) continue;
        b->moveQueued = false;
        b->restoreLinear = b->restoreAngular = false;
        b2Body* body = b->body;
        if (!body || !body->IsEnabled() || body->GetType() == b2_staticBody) {
            b->hasMovePosition = b->hasMoveRotation = false;
            continue;
        }
        bool kinematic = body->GetType() == b2_kinematicBody;
        RigidbodyConstraints c = b->owner->_constraints;
        // A dynamic body's velocity is integrated with gravity and then damped before it moves; the velocity
        // given here is the one that, after both, carries it exactly to the point (and the angle) in this step.
        if (b->hasMovePosition && !HasAll(c, RigidbodyConstraints::FreezeAll)) {
            b->savedLinear = body->GetLinearVelocity();
            Vector2 d = b->movePosition - FromB2(body->GetPosition());
            if (HasAll(c, RigidbodyConstraints::FreezePositionX)) d.x = 0;
            if (HasAll(c, RigidbodyConstraints::FreezePositionY)) d.y = 0;
            b2Vec2 v = ToB2(d / dt);
            if (!kinematic) v = (1 + dt * body->GetLinearDamping()) * v - dt * body->GetGravityScale() * _b2->GetGravity();
            body->SetLinearVelocity(v);
            b->restoreLinear = kinematic;
        }
        if (b->hasMoveRotation && !HasAll(c, RigidbodyConstraints::FreezeRotation)) {
            b->savedAngular = body->GetAngularVelocity();
            float delta = Mathf::DeltaAngle(Deg(body->GetAngle()), b->moveRotation);
            float w = Rad(delta) / dt;
            if (!kinematic) w *= 1 + dt * body->GetAngularDamping();
            body->SetAngularVelocity(w);
            b->restoreAngular = kinematic;
        }
        b->hasMovePosition = b->hasMoveRotation = false;
        body->SetAwake(true);
    }
}

void World::RestoreDrivenMoves() {
    for (BodyRuntime* b : _moves) {
        if (!b || !b->body) continue;
        // A kinematic body stops where it was moved to; a dynamic one keeps what the solver made of it.
        if (b->restoreLinear) b->body->SetLinearVelocity(b->savedLinear);
        if (b->restoreAngular) b->body->SetAngularVelocity(b->savedAngular);
        b->restoreLinear = b->restoreAngular = false;
    }
    std::erase_if(_moves, [](BodyRuntime* b) { return !b || !b->moveQueued; });
}

void World::Step() {
    float dt = Time::fixedDeltaTime();
    if (!(dt > 0)) return;
    Scope scope(*this);
    Sync();
    ApplyDrivenMoves(dt);
    if (_interpolating > 0)
        for (BodyRuntime* b : _bodies)
            if (b && b->interpolation != Interpolation::None && b->body) {
                b->prevPosition = b->body->GetPosition();
                b->prevAngle = b->body->GetAngle();
            }
    _inStep = true;
    ++_stepCount;
    _b2->Step(dt, Physics::velocityIterations(), Physics::positionIterations());
    _inStep = false;
    SweepContinuous(dt);
    RestoreDrivenMoves();
    WriteBack();
    CheckBreaks(dt);
    DeliverContacts();
}

// Bodies that must not pass through thin ones: the path of the step is checked with Box2D's time of impact
// against everything the body may touch, and the body is put back at the first touch. The solver then meets the
// contact at the start of the next step, with the body's velocity intact.
void World::SweepContinuous(float dt) {
    std::vector<b2Fixture*> candidates;
    for (size_t i = 0; i < _continuous.size(); ++i) {
        BodyRuntime* b = _continuous[i];
        if (!b || !b->body) continue;
        b2Body* body = b->body;
        if (!body->IsEnabled() || body->GetType() != b2_dynamicBody || !body->IsAwake()) continue;
        b2Vec2 v = body->GetLinearVelocity();
        float w = body->GetAngularVelocity();
        b2Sweep sweep;
        sweep.localCenter = body->GetLocalCenter();
        sweep.c = body->GetWorldCenter();
        sweep.a = body->GetAngle();
        sweep.c0 = sweep.c - dt * v;
        sweep.a0 = sweep.a - dt * w;
        sweep.alpha0 = 0;
        b2Transform xf0, xf1;
        sweep.GetTransform(&xf0, 0);
        sweep.GetTransform(&xf1, 1);
        b2AABB box;
        bool any = false;
        float minHalf = b2_maxFloat, reach = 0;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            b2AABB a0, a1;
            f->GetShape()->ComputeAABB(&a0, xf0, 0);
            f->GetShape()->ComputeAABB(&a1, xf1, 0);
            b2Vec2 ext = a1.GetExtents();
            minHalf = std::min(minHalf, std::min(ext.x, ext.y));
            reach = std::max(reach, (a1.GetCenter() - sweep.c).Length() + ext.Length());
            if (!any) {
                box = a0;
                any = true;
            }
            box.Combine(a0);
            box.Combine(a1);
        }
        if (!any) continue;
        // Motion under half the thinnest extent cannot skip over anything it would not also overlap.
        float travel = (dt * v).Length() + std::fabs(dt * w) * reach;
        if (travel < 0.5f * minHalf) continue;
        candidates.clear();
        QueryFixtures(box, candidates);
        float tMin = 1;
        for (b2Fixture* other : candidates) {
            b2Body* ob = other->GetBody();
            if (ob == body || other->IsSensor()) continue;
            if (!BodiesMayCollide(body, ob)) continue;
            b2Sweep otherSweep;
            otherSweep.localCenter = ob->GetLocalCenter();
            otherSweep.c = ob->GetWorldCenter();
            otherSweep.a = ob->GetAngle();
            otherSweep.c0 = otherSweep.c;
            otherSweep.a0 = otherSweep.a;
            if (ob->GetType() != b2_staticBody && ob->IsAwake()) {
                otherSweep.c0 = otherSweep.c - dt * ob->GetLinearVelocity();
                otherSweep.a0 = otherSweep.a - dt * ob->GetAngularVelocity();
            }
            otherSweep.alpha0 = 0;
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                if (f->IsSensor() || !ShouldCollide(f, other)) continue;
                b2TOIInput in;
                in.proxyA.Set(f->GetShape(), 0);
                in.proxyB.Set(other->GetShape(), 0);
                in.sweepA = sweep;
                in.sweepB = otherSweep;
                in.tMax = 1;
                b2TOIOutput out;
                b2TimeOfImpact(&out, &in);
                // Touching from the start is the solver's business; only a first touch inside the step counts.
                if (out.state == b2TOIOutput::e_touching && out.t > 0 && out.t < tMin) tMin = out.t;
            }
        }
        if (tMin < 1) {
            b2Transform xf;
            sweep.GetTransform(&xf, tMin);
            float angle = sweep.a0 + tMin * (sweep.a - sweep.a0);
            body->SetTransform(xf.p, angle);
        }
    }
    std::erase(_continuous, nullptr);
}

void World::SetInterpolation(BodyRuntime& b, Interpolation mode) {
    _interpolating += (mode != Interpolation::None) - (b.interpolation != Interpolation::None);
    b.interpolation = mode;
}

void World::WriteBack() {
    ++_pass;
    const size_t n = _bodies.size();
    for (size_t i = 0; i < n; ++i) {
        // Ask for a later body's runtime, then for its Box2D body and transform, ahead of their turn.
        if (i + 8 < n) __builtin_prefetch(_bodies[i + 8]);
        if (i + 4 < n)
            if (const BodyRuntime* ahead = _bodies[i + 4]) {
                __builtin_prefetch(ahead->body);
                __builtin_prefetch(ahead->xf);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead->xf) + 64);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead->xf) + 128);   // the cached world map
            }
        BodyRuntime* b = _bodies[i];
        if (!b || !b->body) continue;
        b2Body* body = b->body;
        if (!body->IsEnabled() || body->GetType() == b2_staticBody) continue;
        bool parentWritten = b->parent && b->parent->writtenPass == _pass;
        bool awake = body->IsAwake();
        bool fellAsleep = !awake && b->awakeAtWrite;
        b->awakeAtWrite = awake;
        if (!awake && !fellAsleep && !parentWritten) continue;
        b2Vec2 p = body->GetPosition();
        float a = body->GetAngle();
        b2Vec2 v = body->GetLinearVelocity();
        Transform& t = *b->xf;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(a) || !std::isfinite(v.x) ||
            !std::isfinite(v.y) || !std::isfinite(body->GetAngularVelocity())) {
            // Something fed the solver an impossible value: put the body back where it was drawn, at rest,
            // rather than let the NaN spread through its contacts.
            Vector3 tp = t.position();
            body->SetTransform(b2Vec2(tp.x, tp.y), Rad(t.rotation()));
            body->SetLinearVelocity(b2Vec2(0, 0));
            body->SetAngularVelocity(0);
            // Said once: a gravity of 3e38 sends every body out in every step.
            if (!_saidOutOfRange)
                Log::Warning("body on \"{}\" left the world's range and was put back (any more that do are put back "
                             "without a word)",
                             Printable(b->owner->gameObject().name()));
            _saidOutOfRange = true;
            continue;
        }
        t.SetWorldFromPhysics({p.x, p.y}, Deg(a));
        b->writtenPass = _pass;
        b->displayed = false;
    }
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

// ---- drawing between steps ----

void World::ShowInBetween() {
    // Every frame shows the same in-between placements, drawn or not: the camera follows them smoothly, and game
    // code must see the same world whether a frame is drawn (a window, a screenshot) or not (a headless run).
    if (_interpolating == 0) return;
    float dt = Time::fixedDeltaTime();
    if (!(dt > 0)) return;
    float leftover = static_cast<float>(Time::time() - Time::fixedTime());
    float alpha = std::clamp(leftover / dt, 0.0f, 1.0f);
    ++_pass;
    _anyDisplayed = false;
    for (BodyRuntime* b : _bodies) {
        if (!b || !b->body) continue;
        b2Body* body = b->body;
        if (!body->IsEnabled() || body->GetType() == b2_staticBody) continue;
        Interpolation mode = b->interpolation;
        bool parentShown = b->parent && b->parent->writtenPass == _pass;
        bool own = mode != Interpolation::None && body->IsAwake();
        if (!own && !parentShown) continue;
        Transform& t = *b->xf;
        if (t.LatestChangeUpward() > b->syncStamp) continue;   // moved by code: the next sync takes it
        b2Vec2 p = body->GetPosition();
        float a = body->GetAngle();
        if (own && mode == Interpolation::Interpolate) {
            p = b->prevPosition + alpha * (p - b->prevPosition);
            a = b->prevAngle + alpha * (a - b->prevAngle);
        } else if (own) {
            p = p + leftover * body->GetLinearVelocity();
            a = a + leftover * body->GetAngularVelocity();
        }
        t.SetWorldFromPhysics({p.x, p.y}, Deg(a));
        b->writtenPass = _pass;
        b->displayed = true;
        _anyDisplayed = true;
    }
}

void World::RestoreShown() {
    if (!_anyDisplayed) return;
    _anyDisplayed = false;
    ++_pass;
    for (BodyRuntime* b : _bodies) {
        if (!b || !b->body) continue;
        bool parentRestored = b->parent && b->parent->writtenPass == _pass;
        if (!b->displayed && !parentRestored) continue;
        b->displayed = false;
        Transform& t = *b->xf;
        if (t.LatestChangeUpward() > b->syncStamp) continue;
        b2Vec2 p = b->body->GetPosition();
        t.SetWorldFromPhysics({p.x, p.y}, Deg(b->body->GetAngle()));
        b->writtenPass = _pass;
    }
}

// ---- filtering, ignored pairs ----

bool World::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider* a = FixtureCollider(fa);
    Collider* b = FixtureCollider(fb);
    if (!a || !b) return true;
    ColliderRuntime* ra = *a->_rt;
    ColliderRuntime* rb = *b->_rt;
    if (!ra || !rb) return false;
    if (!LayersCollide(ra->layer, rb->layer)) return false;
    if (!_ignored.empty() && _ignored.count(PairKey(ra->id, rb->id))) return false;
    return true;
}

void World::SetIgnore(Collider& a, Collider& b, bool ignore) {
    ColliderRuntime* ra = *a._rt;
    ColliderRuntime* rb = *b._rt;
    if (!ra || !rb || ra == rb) return;
    uint64_t key = PairKey(ra->id, rb->id);
    bool present = _ignored.count(key) != 0;
    if (ignore == present) return;
    if (ignore) {
        _ignored.insert(key);
        ra->ignoredWith.push_back(rb->id);
        rb->ignoredWith.push_back(ra->id);
    } else {
        _ignored.erase(key);
        std::erase(ra->ignoredWith, rb->id);
        std::erase(rb->ignoredWith, ra->id);
    }
    // Live contacts are filtered again at the next step; a pair let go finds its contact again.
    for (b2Fixture* f : ra->fixtures) f->Refilter();
    for (b2Fixture* f : rb->fixtures) f->Refilter();
}

bool World::IsIgnored(const Collider& a, const Collider& b) const {
    ColliderRuntime* ra = *a._rt;
    ColliderRuntime* rb = *b._rt;
    if (!ra || !rb) return false;
    return _ignored.count(PairKey(ra->id, rb->id)) != 0;
}

void World::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (collide) {
        _layerMask[a] |= 1u << b;
        _layerMask[b] |= 1u << a;
    } else {
        _layerMask[a] &= ~(1u << b);
        _layerMask[b] &= ~(1u << a);
    }
    for (ColliderRuntime* c : _colliders)
        if (c && (c->layer == a || c->layer == b))
            for (b2Fixture* f : c->fixtures) f->Refilter();
}

bool World::PairTouching(const Collider& a, const Collider& b) const {
    ColliderRuntime* ra = *a._rt;
    ColliderRuntime* rb = *b._rt;
    if (!ra || !rb) return false;
    return FindPair(PairKey(ra->id, rb->id)) != UINT32_MAX;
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
    Collider* c = FixtureCollider(fixture);
    if (!c || !*c->_rt) return;
    ColliderRuntime& r = **c->_rt;
    for (size_t i = 0; i < r.fixtures.size(); ++i)
        if (r.fixtures[i] == fixture) {
            r.fixtures.erase(r.fixtures.begin() + static_cast<std::ptrdiff_t>(i));
            r.fixtureCircle.erase(r.fixtureCircle.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    MarkGeometryDirty(r);
}

// ---- contacts ----

uint32_t World::FindPair(uint64_t key) const {
    auto it = _pairByKey.find(key);
    return it == _pairByKey.end() ? UINT32_MAX : it->second;
}

uint32_t World::NewPair(uint64_t key) {
    uint32_t index;
    if (!_freePairs.empty()) {
        index = _freePairs.back();
        _freePairs.pop_back();
    } else {
        index = static_cast<uint32_t>(_pairs.size());
        _pairs.emplace_back();
    }
    Pair& p = _pairs[index];
    p.key = key;
    p.live = true;
    p.serial = ++_pairSerial;
    p.contacts.clear();
    p.enterPending = false;
    if (_livePairs.size() <= index / 64) _livePairs.resize(index / 64 + 1, 0);
    _livePairs[index / 64] |= uint64_t{1} << (index % 64);
    _pairByKey.emplace(key, index);
    return index;
}

void World::FreePair(uint32_t index) {
    Pair& p = _pairs[index];
    if (!p.live) return;
    ResolveDeferred(index);
    if (ColliderRuntime* ra = p.a && *p.a->_rt ? *p.a->_rt : nullptr) --ra->touching;
    if (ColliderRuntime* rb = p.b && *p.b->_rt ? *p.b->_rt : nullptr) --rb->touching;
    p.live = false;
    p.contacts.clear();
    _livePairs[index / 64] &= ~(uint64_t{1} << (index % 64));
    _pairByKey.erase(p.key);
    _freePairs.push_back(index);
}

void World::BeginContact(b2Contact* contact) {
    Collider* ca = FixtureCollider(contact->GetFixtureA());
    Collider* cb = FixtureCollider(contact->GetFixtureB());
    if (!ca || !cb || !*ca->_rt || !*cb->_rt) return;
    ColliderRuntime* ra = *ca->_rt;
    ColliderRuntime* rb = *cb->_rt;
    if (ra->id > rb->id) {
        std::swap(ca, cb);
        std::swap(ra, rb);
    }
    uint64_t key = PairKey(ra->id, rb->id);
    uint32_t index = FindPair(key);
    if (index == UINT32_MAX) {
        index = NewPair(key);
        Pair& p = _pairs[index];
        p.a = ca;
        p.b = cb;
        p.ra = ra;
        p.rb = rb;
        ++ra->touching;
        ++rb->touching;
    }
    Pair& p = _pairs[index];
    p.contacts.push_back(contact);
    if (p.contacts.size() == 1) {
        p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        p.enterPending = true;
        p.beganStep = _stepCount;
        // Contacts begin before the solver runs, so the velocities here are those of the first touch.
        b2Body* ba = contact->GetFixtureA()->GetBody();
        b2Body* bb = contact->GetFixtureB()->GetBody();
        if (FixtureCollider(contact->GetFixtureA()) != ca) std::swap(ba, bb);
        p.relVel = FromB2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
        p.b2A = ba;
        p.b2B = bb;
        p.bodyA = ra->host ? ra->host->owner : nullptr;
        p.bodyB = rb->host ? rb->host->owner : nullptr;
        _enters.push_back({index, p.serial});
    }
}

void World::EndContact(b2Contact* contact) {
    Collider* ca = FixtureCollider(contact->GetFixtureA());
    Collider* cb = FixtureCollider(contact->GetFixtureB());
    if (!ca || !cb || !*ca->_rt || !*cb->_rt) return;
    uint32_t index = FindPair(PairKey((*ca->_rt)->id, (*cb->_rt)->id));
    if (index == UINT32_MAX) return;
    ResolveDeferred(index);   // a callback being delivered for this pair may still read the contact going now
    Pair& p = _pairs[index];
    p.contacts.erase(contact);
    if (!p.contacts.empty()) return;
    if (!p.enterPending) {
        // A pair whose first touch was never reported (both ends inside one step, or removed before the
        // callbacks ran) reports nothing at all: a removed projectile never hits anything.
        RigidBody* bodyA = ColliderBody(*p.a);
        RigidBody* bodyB = ColliderBody(*p.b);
        Vector2 va = bodyA && *bodyA->_rt && (*bodyA->_rt)->body ? FromB2((*bodyA->_rt)->body->GetLinearVelocity())
                                                                 : Vector2{};
        Vector2 vb = bodyB && *bodyB->_rt && (*bodyB->_rt)->body ? FromB2((*bodyB->_rt)->body->GetLinearVelocity())
                                                                 : Vector2{};
        _exits.push_back({p.a, p.b, bodyA, bodyB, p.trigger, vb - va});
    }
    FreePair(index);
}

ReceiverCache& World::Receivers(ColliderRuntime& c) {
    ReceiverCache& r = c.receivers;
    // Checked once per delivery round: components added during a round hear from the next one on (removed ones
    // are skipped as they go, since removal waits for the end of the frame).
    if (r.checked == _receiverRound) return r;
    r.checked = _receiverRound;
    // No object with a body or collider gained or lost a component, and the collider has the same body: the list
    // stands.
    uint64_t any = GameObject::watchedComponentsVersion();
    if (r.anySeen == any && r.hostSeen == c.host) return r;
    r.anySeen = any;
    r.hostSeen = c.host;
    const GameObject& own = *c.go;
    const GameObject* bodyObject = c.host ? c.host->go : nullptr;
    if (bodyObject == &own) bodyObject = nullptr;
    uint32_t vb = bodyObject ? bodyObject->componentsVersion() : 0;
    if (r.versionOwn == own.componentsVersion() && r.bodyObject == bodyObject && r.versionBody == vb) return r;
    r.versionOwn = own.componentsVersion();
    r.bodyObject = bodyObject;
    r.versionBody = vb;
    r.clear();
    r.wants = 0;
    for (const GameObject* go : {&own, bodyObject}) {
        if (!go) continue;
        for (Component* comp : go->components()) {
            if (IsEngineComponent(comp)) continue;
            uint32_t bits = 0;
            for (unsigned h = 0; h < static_cast<unsigned>(Hook::Count); ++h)
                if (comp->WantsHook(static_cast<Hook>(h))) bits |= 1u << h;
            r.push_back(comp, bits);
            r.wants |= bits;
        }
    }
    return r;
}

void World::Dispatch(Collider& receiver, Hook hook, const Collision* col, Collider* other) {
    if (!receiver.IsAlive()) return;
    ColliderRuntime* rt = *receiver._rt;
    if (!rt) return;
    Dispatch(*rt, hook, col, other);
}

void World::Dispatch(ColliderRuntime& runtime, Hook hook, const Collision* col, Collider* other) {
    ColliderRuntime* rt = &runtime;
    Collider& receiver = *rt->owner;
    ReceiverCache& cache = Receivers(*rt);
    if (!(cache.wants & HookBit(hook))) return;
    // The receivers may add or remove components while they run: call a copy of the list of those that listen.
    const uint32_t bit = HookBit(hook);
    Component* local[16];
    std::vector<Component*> more;
    Component* const* from = cache.data();
    const uint32_t* hooks = cache.hooks();
    size_t n = 0;
    for (size_t i = 0; i < cache.count; ++i) {
        if (!(hooks[i] & bit)) continue;
        if (n < 16) {
            local[n++] = from[i];
        } else {
            if (more.empty()) more.assign(local, local + 16);
            more.push_back(from[i]);
            ++n;
        }
    }
    Component** list = n > 16 ? more.data() : local;
    bool anyWants = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c->IsAlive() || !c->WantsHook(hook)) continue;
        if (!c->isActiveAndEnabled()) {
            anyWants = true;
            continue;
        }
        switch (hook) {
            case Hook::CollisionEnter: ComponentDispatch::CollisionEnter(*c, *col); break;
            case Hook::CollisionStay: ComponentDispatch::CollisionStay(*c, *col); break;
            case Hook::CollisionExit: ComponentDispatch::CollisionExit(*c, *col); break;
            case Hook::TriggerEnter: ComponentDispatch::TriggerEnter(*c, *other); break;
            case Hook::TriggerStay: ComponentDispatch::TriggerStay(*c, *other); break;
            case Hook::TriggerExit: ComponentDispatch::TriggerExit(*c, *other); break;
            default: break;
        }
        if (c->WantsHook(hook)) anyWants = true;
    }
    // Components that turned out not to listen are skipped from now on. (The runtime may have gone with its
    // collider inside a callback: the collider's handle says, and is read only when it matters.)
    if (!anyWants && *receiver._rt == rt && &rt->receivers == &cache) cache.wants &= ~HookBit(hook);
}


// Both sides of a pair at once. The contact count is known from the manifolds; the points (a world manifold per
// contact) are worked out only for a receiver that reads them.
void World::BuildCollisions(uint32_t pairIndex, bool atFirstTouch, Collision* forA, Collision* forB) {
    const Pair& p = _pairs[pairIndex];
    RigidBody* bodyA = p.bodyA;
    RigidBody* bodyB = p.bodyB;
    Vector2 rel = atFirstTouch ? p.relVel : FromB2(p.b2B->GetLinearVelocity() - p.b2A->GetLinearVelocity());
    int count = 0;
    for (size_t k = 0; k < p.contacts.size() && count < Collision::kMaxContacts; ++k) {
        b2Contact* c = p.contacts[k];
        if (c->IsTouching()) count += c->GetManifold()->pointCount;
    }
    count = std::min(count, Collision::kMaxContacts);
    _deferredPair = pairIndex;
    for (int side = 0; side < 2; ++side) {
        Collision* out = side == 0 ? forA : forB;
        _deferred[side] = out;
        if (!out) continue;
        out->ownCollider = side == 0 ? p.a : p.b;
        out->otherCollider = side == 0 ? p.b : p.a;
        out->ownBody = side == 0 ? bodyA : bodyB;
        out->otherBody = side == 0 ? bodyB : bodyA;
        out->otherObject = side == 0 ? p.rb->go : p.ra->go;
        out->relativeVelocity = side == 0 ? rel : -rel;
        out->contactCount = count;
        out->contacts.Defer(&World::FillContacts, this, pairIndex, (p.serial << 1) | static_cast<uint32_t>(side));
    }
}

void World::FillContacts(const void* world, uint32_t pairIndex, uint32_t tag, ContactPoint* out, bool geometry) {
    const World& w = *static_cast<const World*>(world);
    if (pairIndex >= w._pairs.size()) return;
    const Pair& p = w._pairs[pairIndex];
    if (!p.live || (p.serial << 1) != (tag & ~1u)) return;
    const bool sideB = tag & 1u;
    int count = 0;
    for (size_t k = 0; k < p.contacts.size() && count < Collision::kMaxContacts; ++k) {
        b2Contact* c = p.contacts[k];
        if (!c->IsTouching()) continue;
        const b2Manifold* m = c->GetManifold();
        if (m->pointCount == 0) continue;
        if (!geometry) {
            for (int i = 0; i < m->pointCount && count < Collision::kMaxContacts; ++i, ++count) {
                out[count].normalImpulse = m->points[i].normalImpulse;
                out[count].tangentImpulse = m->points[i].tangentImpulse;
            }
            continue;
        }
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        // Box2D's normal points from its fixture A to its fixture B; n points from the pair's a toward its b, and
        // each receiver's normal points out of the other collider toward itself.
        Vector2 n = FromB2(wm.normal);
        if (FixtureCollider(c->GetFixtureA()) != p.a) n = -n;
        for (int i = 0; i < m->pointCount && count < Collision::kMaxContacts; ++i, ++count) {
            ContactPoint& cp = out[count];
            cp.point = FromB2(wm.points[i]);
            cp.normal = sideB ? n : -n;
            cp.normalImpulse = m->points[i].normalImpulse;
            cp.tangentImpulse = m->points[i].tangentImpulse;
            cp.separation = wm.separations[i];
        }
    }
}

void World::ResolveDeferred(uint32_t pairIndex) {
    if (pairIndex != _deferredPair) return;
    for (Collision* c : _deferred)
        if (c) c->contacts.Resolve();
}

void World::DeliverContacts() {
    ++_receiverRound;
    // First touches.
    std::vector<EnterEvent> enters;
    enters.swap(_enters);
    for (const EnterEvent& e : enters) {
        if (e.pair >= _pairs.size()) continue;
        Pair& p = _pairs[e.pair];
        if (!p.live || p.serial != e.serial || !p.enterPending) continue;
        p.enterPending = false;
        Collider* a = p.a;
        Collider* b = p.b;
        if (p.trigger) {
            Dispatch(*a, Hook::TriggerEnter, nullptr, b);
            if (b->IsAlive() && a->IsAlive()) Dispatch(*b, Hook::TriggerEnter, nullptr, a);
        } else {
            Collision ca, cb;
            BuildCollisions(e.pair, true, &ca, &cb);
            Dispatch(*a, Hook::CollisionEnter, &ca, b);
            if (b->IsAlive() && a->IsAlive()) Dispatch(*b, Hook::CollisionEnter, &cb, a);
            _deferredPair = UINT32_MAX;
        }
    }
    // While touching: only pairs that touched before this step, and only for receivers that listen.
    // The two records are filled afresh for every pair (no clearing of the unused contact slots).
    Collision ca, cb;
    // The live pairs in the order they lie in memory, skipping the free entries.
    _stayRound.clear();
    for (size_t w = 0; w < _livePairs.size(); ++w)
        for (uint64_t bits = _livePairs[w]; bits; bits &= bits - 1)
            _stayRound.push_back(static_cast<uint32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(bits))));
    const uint32_t* live = _stayRound.data();
    const size_t liveCount = _stayRound.size();
    constexpr size_t kPairAhead = 24, kContactAhead = 14, kSpillAhead = 9, kReceiverAhead = 5;
    for (size_t k = 0; k < liveCount; ++k) {
        const uint32_t i = live[k];
        // The pairs are spread over memory, and so is what they point to: each stage asks for what the next
        // stage of a later pair will read, so it is at hand when that pair's turn comes. First the pair itself,
        // then its contact, runtimes and bodies, then the receiving components.
        if (k + kPairAhead < liveCount) {
            const char* pair = reinterpret_cast<const char*>(&_pairs[live[k + kPairAhead]]);
            __builtin_prefetch(pair);
            __builtin_prefetch(pair + 64);
            __builtin_prefetch(pair + sizeof(Pair) - 1);
        }
        if (k + kContactAhead < liveCount) {
            const Pair& ahead = _pairs[live[k + kContactAhead]];
            if (ahead.live && !ahead.contacts.empty()) {
                // The contact's flags and manifold; the receivers' caches; the bodies' velocities (second line).
                const char* c = reinterpret_cast<const char*>(ahead.contacts.front());
                __builtin_prefetch(c);
                __builtin_prefetch(c + 128);
                __builtin_prefetch(c + 184);
                for (const ColliderRuntime* r : {ahead.ra, ahead.rb}) {
                    // The receivers' cache spans the runtime's first three lines.
                    const char* line = reinterpret_cast<const char*>(r);
                    __builtin_prefetch(line);
                    __builtin_prefetch(line + 64);
                    __builtin_prefetch(line + 128);
                }
                __builtin_prefetch(reinterpret_cast<const char*>(ahead.b2A) + 64);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead.b2B) + 64);
            }
        }
        if (k + kSpillAhead < liveCount) {
            // Receivers too many to sit in the runtime keep their list on the heap.
            const Pair& ahead = _pairs[live[k + kSpillAhead]];
            for (const ColliderRuntime* r : {ahead.ra, ahead.rb}) {
                const ReceiverCache& rc = r->receivers;
                if (rc.count <= ReceiverCache::kInline) continue;
                __builtin_prefetch(rc.spill.data());
                __builtin_prefetch(rc.spillHooks.data());
            }
        }
        if (k + kReceiverAhead < liveCount) {
            const Pair& ahead = _pairs[live[k + kReceiverAhead]];
            if (ahead.live && !ahead.contacts.empty()) {
                const uint32_t stay = HookBit(ahead.trigger ? Hook::TriggerStay : Hook::CollisionStay);
                for (const ColliderRuntime* r : {ahead.ra, ahead.rb}) {
                    const ReceiverCache& rc = r->receivers;
                    if (!(rc.wants & stay)) continue;
                    const uint32_t* hooks = rc.hooks();
                    Component* const* listeners = rc.data();
                    // A listener's header (and the fields a touching callback reads first) may straddle lines.
                    for (uint32_t n = 0; n < rc.count; ++n)
                        if (hooks[n] & stay) {
                            const char* l = reinterpret_cast<const char*>(listeners[n]);
                            __builtin_prefetch(l);
                            __builtin_prefetch(l + 64);
                            __builtin_prefetch(l + 128);
                        }
                }
            }
        }
        Pair& p = _pairs[i];
        if (!p.live || p.enterPending || p.beganStep == _stepCount) continue;
        uint32_t serial = p.serial;
        Collider* a = p.a;
        Collider* b = p.b;
        Hook hook = p.trigger ? Hook::TriggerStay : Hook::CollisionStay;
        bool wantA = Receivers(*p.ra).wants & HookBit(hook);
        bool wantB = Receivers(*p.rb).wants & HookBit(hook);
        if (!wantA && !wantB) continue;
        if (p.trigger) {
            if (wantA) Dispatch(*a, hook, nullptr, b);
            if (wantB && _pairs[i].live && _pairs[i].serial == serial) Dispatch(*b, hook, nullptr, a);
        } else {
            BuildCollisions(i, false, wantA ? &ca : nullptr, wantB ? &cb : nullptr);
            if (wantA) Dispatch(*p.ra, hook, &ca, b);
            // The first receiver may have ended the pair (removing or switching off either side).
            if (wantB && _pairs[i].live && _pairs[i].serial == serial) Dispatch(*p.rb, hook, &cb, a);
            _deferredPair = UINT32_MAX;
        }
    }
    FlushExits();
}

void World::FlushExits() {
    if (_flushing || _inStep) return;
    if (_exits.empty()) return;
    _flushing = true;
    ++_receiverRound;
    for (size_t i = 0; i < _exits.size(); ++i) {
        ExitEvent e = _exits[i];
        for (int side = 0; side < 2; ++side) {
            Collider* own = side == 0 ? e.a : e.b;
            Collider* other = side == 0 ? e.b : e.a;
            if (!own->IsAlive()) continue;
            if (e.trigger) {
                Dispatch(*own, Hook::TriggerExit, nullptr, other);
            } else {
                Collision col;
                col.ownCollider = own;
                col.otherCollider = other;
                col.ownBody = side == 0 ? e.bodyA : e.bodyB;
                col.otherBody = side == 0 ? e.bodyB : e.bodyA;
                col.otherObject = &other->gameObject();
                col.relativeVelocity = side == 0 ? e.relVel : -e.relVel;
                col.contactCount = 0;
                Dispatch(*own, Hook::CollisionExit, &col, other);
            }
        }
    }
    _exits.clear();
    _flushing = false;
}

}  // namespace engine::physics_detail
