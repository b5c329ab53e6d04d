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

struct BodyRuntime : detail::Pooled {
    RigidBody* owner = nullptr;
    const GameObject* go = nullptr;  // the owner's object
    Interpolation interpolation = Interpolation::None;   // the owner's, kept here for the per-step passes
    Transform* xf = nullptr;         // the owner's transform, kept at hand for the per-step passes
    b2Body* body = nullptr;
    uint64_t syncStamp = 0;          // transform change counter at the last sync
    int depth = 0;
    BodyRuntime* parent = nullptr;   // nearest body above the object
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

// One component that hears a collider's callbacks, with the hooks it listened to when the list was made (bit per
// Hook): a callback skips the others without touching them. A component only ever learns that it does not
// listen, so the bits may be too many, never too few; each call still asks the component.
struct Receiver {
    Component* component = nullptr;
    uint32_t hooks = 0;
};

// The components that hear a collider's callbacks: those of its object and of its body's object. What every
// delivery reads comes first.
struct Receivers {
    uint32_t checked = 0;            // the delivery round that last checked the list
    uint32_t wants = 0;              // bit per Hook: some receiver listens
    InlineList<Receiver, 3> list;
    const BodyRuntime* hostSeen = nullptr;
    uint64_t anySeen = ~0ull;        // the watched objects' component counter when last checked
    uint32_t versionOwn = 0xffffffffu, versionBody = 0xffffffffu;
    const GameObject* bodyObject = nullptr;
};

// Starting on a cache line of its own, which holds what the touching pass reads of it: its body and its receivers.
struct alignas(64) ColliderRuntime : detail::Pooled {
    BodyRuntime* host = nullptr;     // null: static scenery on its own static body
    Receivers receivers;
    Collider* owner = nullptr;
    GameObject* go = nullptr;        // the owner's object
    const Transform* xf = nullptr;   // the owner's transform
    uint32_t id = 0;
    bool active = false;             // enabled and on an active object
    bool needsHost = true;
    bool geometryDirty = true;
    bool inDirtyList = false;
    b2Body* staticBody = nullptr;
    std::vector<b2Fixture*> fixtures;
    std::vector<uint8_t> fixtureCircle;   // per fixture: 1 circle, 0 polygon (for in-place edits)
    Matrix2D rel;                    // host frame ← object local
    bool relValid = false;
    uint64_t syncStamp = 0;
    int layer = 0;
    int touching = 0;                // live pairs
    uint32_t queryMark = 0;
    bool warnedEmpty = false;
    std::vector<uint32_t> ignoredWith;
};

struct JointRuntime : detail::Pooled {
    Joint* owner = nullptr;
    const Transform* xf = nullptr;   // the owner's transform
    const Transform* connectedXf = nullptr;   // the connected body's transform while the joint is built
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
    BodyRuntime* own = nullptr;
    uint64_t syncStamp = 0;
    Vector2 ownLocal, connectedLocal;   // anchors in their bodies' frames as built
};

// The engine side of a component (null while it is not in the world).
struct Runtimes {
    static BodyRuntime* Of(const RigidBody& rb) { return *rb._rt; }
    static ColliderRuntime* Of(const Collider& c) { return *c._rt; }
    static JointRuntime* Of(const Joint& j) { return *j._rt; }
};

inline Collider* FixtureCollider(const b2Fixture* f) {
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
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
