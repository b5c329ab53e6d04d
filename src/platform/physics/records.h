#pragma once
// Inside the physics module only: the engine-side records of bodies, colliders and joints that the world and the
// contact book share. A record is made when its component first joins the world and goes with it; the component
// holds it in an EngineState, so a copy of the component starts without one.
#include "platform/physics/collider.h"
#include "platform/physics/geometry.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include <limits>
#include <vector>

namespace engine::physics_detail {

// A list whose first few entries sit in the record that holds it: most colliders have one to three listeners and
// most pairs one or two Box2D contacts, so reading them costs no further memory. Past that, all of them move to
// the heap.
template <class T, uint32_t N>
class InlineList {
public:
    uint32_t size() const { return _n; }
    bool empty() const { return _n == 0; }
    const T* data() const { return _n <= N ? _inline : _spill.data(); }
    const T& operator[](uint32_t i) const { return data()[i]; }
    const T& front() const { return data()[0]; }
    void push_back(const T& v) {
        if (_n < N) {
            _inline[_n++] = v;
            return;
        }
        if (_n == N) _spill.assign(_inline, _inline + N);
        _spill.push_back(v);
        ++_n;
    }
    // Removes the first entry equal to `v`, keeping the order of the rest.
    void erase(const T& v) {
        T* d = _n <= N ? _inline : _spill.data();
        uint32_t i = 0;
        while (i < _n && !(d[i] == v)) ++i;
        if (i == _n) return;
        if (_n <= N) {
            for (; i + 1 < _n; ++i) d[i] = d[i + 1];
            --_n;
            return;
        }
        _spill.erase(_spill.begin() + i);
        if (--_n == N) {
            for (uint32_t k = 0; k < N; ++k) _inline[k] = _spill[k];
            _spill.clear();
        }
    }
    void clear() {
        _n = 0;
        _spill.clear();
    }

private:
    uint32_t _n = 0;
    T _inline[N] = {};
    std::vector<T> _spill;
};

struct ColliderRuntime;
struct JointRuntime;

struct BodyRuntime : detail::Pooled {
    RigidBody* owner = nullptr;
    const GameObject* go = nullptr;  // the owner's object
    Interpolation interpolation = Interpolation::None;   // the owner's, kept here for the per-step passes
    Transform* xf = nullptr;         // the owner's transform, kept at hand for the per-step passes
    b2Body* body = nullptr;
    uint32_t moves = 0;              // moves by code of its transform or one above it...
    uint32_t movesSeen = 0;          // ...and how many of them the world has taken
    bool inMovedList = false;        // listed to be looked at by the next sync
    int depth = 0;
    BodyRuntime* parent = nullptr;   // nearest body above the object (set through World::SetParent)
    uint32_t slot = 0;               // its place in the world's list of bodies
    std::vector<BodyRuntime*> childBodies;   // the bodies that have this one as their parent
    std::vector<JointRuntime*> ownJoints;    // the joints that have this one as their own body
    bool sharesObject = false;       // another body was once on the same object
    uint32_t writtenPass = 0;
    std::vector<ColliderRuntime*> colliders;
    bool massDirty = true;
    bool inMassList = false;
    float mass = 1;
    float inertia = 0;
    b2Joint* axisLock = nullptr;     // holds one position axis when only x or y is frozen
    // Driven moves for the next step.
    bool moveQueued = false, hasMovePosition = false, hasMoveRotation = false;
    Vector2 movePosition;
    float moveRotation = 0;
    bool restoreLinear = false, restoreAngular = false;
    b2Vec2 savedLinear{0, 0};
    float savedAngular = 0;
    // Drawing between steps.
    b2Vec2 prevPosition{0, 0};
    float prevAngle = 0;
    bool displayed = false;          // the transform shows an in-between placement
    bool awakeAtWrite = true;        // awake at the last write-back (a body that falls asleep moved in that step)
    bool continuousListed = false;
};

// The components that hear a collider's callbacks: those of its object and of its body's object, each with the
// hooks it listened to when the list was made (bit per Hook), so a callback skips the others without touching them.
// A component only ever learns that it does not listen (or goes), so the bits may be too many, never too few: each
// call still asks the component, and a component found not to listen loses its bit. The first three (most colliders
// have one to three) sit in the record, all of them on the heap past that.
class Receivers {
public:
    static constexpr uint32_t kInline = 3;
    uint32_t checked = 0;    // the delivery round that last checked the list
    uint16_t wants = 0;      // bit per Hook: some receiver listens
    // A component came or went on either object, or the collider moved to another body, since the list was made.
    bool stale = true;

    uint32_t size() const { return _count; }
    Component* component(uint32_t i) const { return _count <= kInline ? _inline[i] : _spill[i].first; }
    uint16_t hooks(uint32_t i) const { return _count <= kInline ? _inlineHooks[i] : _spill[i].second; }
    void clear() {
        _count = 0;
        _spill.clear();
    }
    void DropHook(uint32_t i, uint16_t bit) {
        if (_count <= kInline)
            _inlineHooks[i] &= static_cast<uint16_t>(~bit);
        else
            _spill[i].second &= static_cast<uint16_t>(~bit);
    }
    void push_back(Component* c, uint16_t hooks) {
        if (_count < kInline) {
            _inline[_count] = c;
            _inlineHooks[_count++] = hooks;
            return;
        }
        if (_count == kInline)
            for (uint32_t i = 0; i < kInline; ++i) _spill.emplace_back(_inline[i], _inlineHooks[i]);
        _spill.emplace_back(c, hooks);
        ++_count;
    }

private:
    uint16_t _count = 0;
    uint16_t _inlineHooks[kInline] = {0, 0, 0};
    Component* _inline[kInline] = {nullptr, nullptr, nullptr};
    std::vector<std::pair<Component*, uint16_t>> _spill;
};

// Starting on a cache line of its own, which holds what filtering a contact and the touching pass read of it: its
// body, id, layer and ignore group, and the head of its receivers.
struct alignas(64) ColliderRuntime : detail::Pooled {
    BodyRuntime* host = nullptr;     // null: static scenery on its own static body
    uint32_t id = 0;
    int touching = 0;                // live pairs
    int layer = 0;
    uint32_t ignoreGroup = 0;        // colliders of one group all ignore each other (0: in none)
    Receivers receivers;
    Collider* owner = nullptr;
    GameObject* go = nullptr;        // the owner's object
    const Transform* xf = nullptr;   // the owner's transform
    bool active = false;             // enabled and on an active object
    bool needsHost = true;
    bool geometryDirty = true;
    bool inDirtyList = false;
    b2Body* staticBody = nullptr;
    std::vector<b2Fixture*> fixtures;
    std::vector<uint8_t> fixtureCircle;   // per fixture: 1 circle, 0 polygon (for in-place edits)
    Matrix2D rel;                    // host frame ← object local
    bool relValid = false;
    uint32_t moves = 0;              // moves by code of its transform or one above it...
    uint32_t movesSeen = 0;          // ...and how many of them the world has taken
    bool inMovedList = false;        // listed to be looked at by the next sync
    uint32_t queryMark = 0;
    uint32_t slot = 0;               // its place in the world's list of colliders
    bool warnedEmpty = false;
    // The colliders this one ignores, each listing this one in turn; a collider leaving the world is taken out of
    // its partners' lists, so the list of one that ignores every shot it fires does not grow with the shots.
    std::vector<ColliderRuntime*> ignoredWith;

    void SetHost(BodyRuntime* body) {
        host = body;
        receivers.stale = true;
    }
};

struct JointRuntime : detail::Pooled {
    Joint* owner = nullptr;
    const Transform* xf = nullptr;   // the owner's transform
    b2Joint* joint = nullptr;
    bool active = false;
    bool dirty = true;
    bool inDirtyList = false;
    bool breakable = false;
    float breakForce = std::numeric_limits<float>::infinity();   // the owner's, kept for the after-step check
    float breakTorque = std::numeric_limits<float>::infinity();
    bool waiting = false;            // listed to be built once the bodies it needs exist
    bool connectedIsA = true;        // which Box2D side the connected body (or the world) is
    bool builtMirrored = false;      // the joint's body was mirrored when the joint was built
    BodyRuntime* own = nullptr;      // set through World::SetOwn, which keeps the bodies' counts
    uint32_t slot = 0;               // its place in the world's list of joints
    uint32_t moves = 0, movesSeen = 0;  // as a body's, for the joint's own transform
    bool inMovedList = false;           // listed to be looked at by the next sync (it or a body it joins moved)
    uint32_t connectedMovesSeen = 0;    // the connected body's moves when the joint was last looked at
    Vector2 ownLocal, connectedLocal;   // anchors in their bodies' frames as built
};

// The mass a body has: the set mass or, with useAutoMass, its colliders' density × area, spread as their shapes are;
// its centre (the shapes' unless one was set) and its turning inertia about that centre.
struct BodyMass {
    double mass = 1, centerX = 0, centerY = 0, inertia = 0;
    // As Box2D takes it: the inertia about the body's origin, kept positive when Box2D takes it back in float.
    b2MassData ToB2() const;
};
BodyMass MassOf(const BodyRuntime& b);

// The engine side of a component (null while it is not in the world).
struct Runtimes {
    static BodyRuntime* Of(const RigidBody& rb) { return *rb._rt; }
    static ColliderRuntime* Of(const Collider& c) { return *c._rt; }
    static JointRuntime* Of(const Joint& j) { return *j._rt; }
};

// A fixture carries its collider's record, so what Box2D reports (contacts, filtering, queries) leads to our own
// record at once; the record outlives its fixtures.
inline ColliderRuntime* FixtureRecord(const b2Fixture* f) {
    return reinterpret_cast<ColliderRuntime*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}
inline Collider* FixtureCollider(const b2Fixture* f) {
    ColliderRuntime* r = FixtureRecord(f);
    return r ? r->owner : nullptr;
}
// The collider's layer, carried by the fixture itself: the world decides what collides on its own, so Box2D's
// filter bits are free, and a query can pass over a shape on a layer it ignores without reading the collider.
// Current as of the last sync (every query syncs first).
inline int FixtureLayer(const b2Fixture* f) { return f->GetFilterData().groupIndex & 31; }
// The body a collider belongs to: its host in the world, or the nearest body above it while it is not in the world.
inline RigidBody* ColliderBody(const Collider& c) {
    ColliderRuntime* rt = Runtimes::Of(c);
    if (rt && rt->host) return rt->host->owner;
    return c.attachedRigidbody();
}
// The engine's own components on an object, which never hear physics callbacks.
bool IsEngineComponent(const Component* c);

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

}  // namespace engine::physics_detail
