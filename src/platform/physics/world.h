#pragma once
// Inside the physics module only (it includes Box2D): the world that owns the Box2D objects, the engine-side state
// of bodies, colliders and joints, shape building, contact bookkeeping and the step.
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include <box2d/box2d.h>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine::physics_detail {

constexpr float kMinHalfExtent = 0.005f;   // smallest half size of a box (Box2D's linear slop)
constexpr float kMinRadius = 0.005f;
constexpr float kWeldDistance = 0.0035f;   // polygon corners nearer than this are one corner (Box2D welds at 0.0025)
constexpr float kMinPolygonArea = 2e-6f;
constexpr float kMaxRayLength = 1e5f;
constexpr float kMaxCoordinate = 1e7f;

// A shape in an object's local space, before the object's placement is applied.
struct Piece {
    enum Type : uint8_t { Circle, Box, Polygon };
    Type type = Circle;
    Vector2 center;           // circle centre or box centre
    float radius = 0;         // circle radius, or a box's edge radius
    uint8_t radiusAxis = 0;   // circles: which scale sizes the radius (0 the larger, 1 x, 2 y)
    Vector2 half;             // box half extents
    int count = 0;            // polygon corners
    Vector2 v[b2_maxPolygonVertices];
};

// A shape ready for Box2D or for exact queries, in body or world space.
struct Shape {
    bool circle = true;
    Vector2 c;                // circle centre
    float r = 0;              // circle radius; for polygons the rounding radius
    int count = 0;
    Vector2 v[b2_maxPolygonVertices];   // convex, counter-clockwise
};

// Builds Box2D-safe shapes from pieces under the map `m` (body frame ← object local). Returns false (and leaves
// the piece out) for anything that cannot make a valid shape.
void MakeShapes(const std::vector<Piece>& pieces, const Matrix2D& m, std::vector<Shape>& out);
bool ValidConvex(const Vector2* pts, int n, Shape& out);
// Splits an outline into convex pieces of at most 8 corners; false when nothing usable is left.
bool DecomposePolygon(const std::vector<Vector2>& outline, std::vector<std::vector<Vector2>>& out);
// Exact tests on world-space shapes.
bool PointInShape(const Shape& s, Vector2 p);
Vector2 ClosestOnShape(const Shape& s, Vector2 p, float& distance);   // distance 0 inside
bool ShapesOverlap(const Shape& a, const Shape& b);
Bounds2 ShapeBounds(const Shape& s);
void ShapeFromFixture(const b2Fixture* f, Shape& out);

struct ColliderRuntime;
struct JointRuntime;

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

// The components that hear a collider's callbacks: those of its object and of its body's object. The few of the
// usual collider sit in the cache itself.
struct ReceiverCache {
    static constexpr uint32_t kInline = 3;
    // What every delivery round reads comes first, in the runtime's first cache line.
    uint32_t checked = 0;            // the delivery round that last checked the versions
    uint32_t wants = 0;              // bit per Hook
    uint32_t count = 0;
    uint64_t anySeen = ~0ull;        // the watched objects' component counter when last checked
    const BodyRuntime* hostSeen = nullptr;
    Component* inlineList[kInline] = {nullptr, nullptr, nullptr};
    // Per receiver, the hooks it listened to when the list was made (bit per Hook): a callback skips the others
    // without touching them. A component only ever learns that it does not listen, so the bits may be too many,
    // never too few; each call still asks the component.
    uint32_t inlineHooks[kInline] = {0, 0, 0};
    uint32_t versionOwn = 0xffffffffu, versionBody = 0xffffffffu;
    const GameObject* bodyObject = nullptr;
    std::vector<Component*> spill;   // all of them, when there are more than kInline
    std::vector<uint32_t> spillHooks;

    Component* const* data() const { return count <= kInline ? inlineList : spill.data(); }
    const uint32_t* hooks() const { return count <= kInline ? inlineHooks : spillHooks.data(); }
    void clear() {
        count = 0;
        spill.clear();
        spillHooks.clear();
    }
    void push_back(Component* c, uint32_t hookBits) {
        if (count < kInline) {
            inlineHooks[count] = hookBits;
            inlineList[count++] = c;
            return;
        }
        if (count == kInline) {
            spill.assign(inlineList, inlineList + kInline);
            spillHooks.assign(inlineHooks, inlineHooks + kInline);
        }
        spill.push_back(c);
        spillHooks.push_back(hookBits);
        ++count;
    }
};

// Aligned to a cache line, so what the touching-contact pass reads for every pair (which comes first) is one line.
struct alignas(64) ColliderRuntime : detail::Pooled {
    Collider* owner = nullptr;
    GameObject* go = nullptr;        // the owner's object
    BodyRuntime* host = nullptr;     // null: static scenery on its own static body
    ReceiverCache receivers;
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

// The Box2D contacts of one pair in the order they began: nearly always one or two (plain shapes), more for
// capsules and split polygons. The first two sit in the pair itself, so walking the touching pairs reads no
// further memory to find them.
class PairContacts {
public:
    size_t size() const { return _n; }
    bool empty() const { return _n == 0; }
    b2Contact* operator[](size_t i) const { return i < kInline ? _inline[i] : _spill[i - kInline]; }
    b2Contact* front() const { return _inline[0]; }
    void push_back(b2Contact* c) {
        if (_n < kInline)
            _inline[_n] = c;
        else
            _spill.push_back(c);
        ++_n;
    }
    void erase(b2Contact* c) {
        size_t i = 0;
        while (i < _n && (*this)[i] != c) ++i;
        if (i == _n) return;
        for (; i + 1 < _n; ++i) Set(i, (*this)[i + 1]);
        --_n;
        if (_n >= kInline) _spill.pop_back();
    }
    void clear() {
        _n = 0;
        _spill.clear();
    }

private:
    static constexpr size_t kInline = 2;
    void Set(size_t i, b2Contact* c) {
        if (i < kInline)
            _inline[i] = c;
        else
            _spill[i - kInline] = c;
    }
    b2Contact* _inline[kInline] = {nullptr, nullptr};
    uint32_t _n = 0;
    std::vector<b2Contact*> _spill;
};

// Two colliders that touch (or overlap, for triggers), over all their Box2D contacts.
struct Pair {
    Collider* a = nullptr;           // the lower id
    Collider* b = nullptr;
    ColliderRuntime* ra = nullptr;   // their runtimes, which outlive the pair (removing a collider ends its pairs)
    ColliderRuntime* rb = nullptr;
    RigidBody* bodyA = nullptr;      // their bodies (none for scenery) and Box2D bodies, fixed for the pair's life
    RigidBody* bodyB = nullptr;
    b2Body* b2A = nullptr;
    b2Body* b2B = nullptr;
    uint64_t key = 0;
    uint32_t serial = 0;
    uint32_t beganStep = 0;
    bool live = false;
    bool trigger = false;
    bool enterPending = false;
    Vector2 relVel;                  // b's velocity relative to a at first touch
    PairContacts contacts;
};

struct ExitEvent {
    Collider* a;
    Collider* b;
    RigidBody* bodyA;
    RigidBody* bodyB;
    bool trigger;
    Vector2 relVel;
};

class World final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
public:
    static World& Get();
    static World* Existing() { return _instance; }
    static void Reset();

    b2World* b2() { return _b2; }
    b2Body* ground() { return _ground; }
    bool locked() const { return _b2->IsLocked(); }

    // Lifecycle of the components' engine side.
    void AddBody(RigidBody& rb);
    void RemoveBody(RigidBody& rb);
    void UpdateBodyEnabled(RigidBody& rb);
    void ApplyBodyType(BodyRuntime& b);
    void ApplyConstraints(BodyRuntime& b);
    void MarkMassDirty(BodyRuntime& b);
    void ApplyMass(BodyRuntime& b);
    void SetContinuousListed(BodyRuntime& b);
    void QueueMove(BodyRuntime& b);

    void AddCollider(Collider& c);
    void ActivateCollider(Collider& c, bool on);
    void RemoveCollider(Collider& c);
    void MarkGeometryDirty(ColliderRuntime& c);
    void RebuildFixturesNow(ColliderRuntime& c);   // trigger flag and the like: contacts end and begin again
    void ApplyMaterial(ColliderRuntime& c);
    // World-space shapes of a collider (from its fixtures when it is in the world, else from its transform).
    void WorldShapes(const Collider& c, std::vector<Shape>& out);

    void AddJoint(Joint& j);
    void ActivateJoint(Joint& j, bool on);
    void RemoveJoint(Joint& j);
    void MarkJointDirty(JointRuntime& j);
    void RefreshJoint(JointRuntime& j);            // live settings onto the Box2D joint
    void UpdateBreakable(JointRuntime& j);
    void WaitForBodies(JointRuntime& j);
    b2Joint* BuiltJoint(JointRuntime& j);          // syncs first

    // Applies pending transform and component changes.
    void Sync();
    // Brings one collider's placement up to date for a query on that collider alone (its closest point, bounds):
    // only its body and itself are looked at, and the rest of the world follows at the next full sync. Anything
    // that could change more than its placement (a new body, a new host, rebuilt geometry) syncs everything.
    void SyncFor(const Collider& col);
    void Step();

    // Ignored pairs and the layer matrix.
    void SetIgnore(Collider& a, Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (_layerMask[a & 31] >> (b & 31)) & 1u; }
    bool PairTouching(const Collider& a, const Collider& b) const;

    // Queries.
    void QueryFixtures(const b2AABB& box, std::vector<b2Fixture*>& out);
    uint32_t NextQueryMark() { return ++_queryMark; }

    // Contact end events that happen outside a step are delivered when the outermost change returns.
    struct Scope {
        explicit Scope(World& w) : world(w) { ++world._scopeDepth; }
        ~Scope() {
            if (--world._scopeDepth == 0 && !world._inStep) world.FlushExits();
        }
        World& world;
    };

    Vector2 gravity() const;
    void SetGravity(Vector2 g);
    int bodyCount() const;
    int awakeBodyCount() const;
    static Collider* FixtureCollider(const b2Fixture* f) {
        return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    }
    // The collider's layer, carried by the fixture itself: the world decides what collides on its own, so Box2D's
    // filter bits are free, and a query can pass over a shape on a layer it ignores without reading the collider.
    // Current as of the last sync (every query syncs first).
    static int FixtureLayer(const b2Fixture* f) { return f->GetFilterData().groupIndex & 31; }
    static RigidBody* ColliderBody(const Collider& c);
    static ColliderRuntime* RuntimeOf(const Collider& c) { return *c._rt; }
    static BodyRuntime* BodyOf(const RigidBody& rb) { return *rb._rt; }

private:
    World();
    ~World() override;

    // b2ContactListener / b2ContactFilter / b2DestructionListener
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    void CreateBody(BodyRuntime& b);
    void SyncBody(BodyRuntime& b, bool moved);
    void SyncCollider(ColliderRuntime& c, bool moved);
    void SyncJoint(JointRuntime& j, bool moved);
    void BuildJoint(JointRuntime& j);
    void DestroyJoint(JointRuntime& j);
    void DestroyFixtures(ColliderRuntime& c);
    void BuildFixtures(ColliderRuntime& c);
    Matrix2D ComputeRel(const ColliderRuntime& c) const;
    BodyRuntime* FindBody(const Transform* from) const;
    void RecomputeParents();
    bool RecheckHost(ColliderRuntime& c, BodyRuntime* host);
    void CompactLists();
    void RefreshLayers();
    void ApplyDrivenMoves(float dt);
    void RestoreDrivenMoves();
    void SweepContinuous(float dt);
    void WriteBack();
    void CheckBreaks(float dt);
    void DeliverContacts();
    void FlushExits();
    void ShowInBetween();      // drawing: in-between placements before the frame's updates
    void SetInterpolation(BodyRuntime& b, Interpolation mode);   // keeps the count of interpolated bodies
public:
    // A body read by code takes a placement its object was given by code since the last sync. Cheap while no
    // body, collider or joint has been moved by code since then (the usual case between steps).
    void SyncIfMovedByCode(BodyRuntime& b);
private:
    void RestoreShown();       // the real placements before the steps
    void LockAxes(BodyRuntime& b);
    void ConvertToWorld(JointRuntime& j, b2Body* going);
    // Anchors of a joint in its own body's frame and in the connected body's frame (the world's when none).
    bool JointAnchors(const JointRuntime& j, Vector2& ownLocal, Vector2& connectedLocal) const;

    // Contact pairs.
    uint32_t FindPair(uint64_t key) const;
    uint32_t NewPair(uint64_t key);
    void FreePair(uint32_t index);
    void BuildCollisions(uint32_t pairIndex, bool atFirstTouch, Collision* forA, Collision* forB);
    // Works out the contact points of one side of a pair for a record that reads them (see ContactPoints).
    static void FillContacts(const void* world, uint32_t pairIndex, uint32_t tag, ContactPoint* out, bool geometry);
    // The records whose points are still owed for the pair being delivered; worked out before the pair changes.
    void ResolveDeferred(uint32_t pairIndex);
    uint32_t _deferredPair = UINT32_MAX;
    Collision* _deferred[2] = {nullptr, nullptr};
    void Dispatch(Collider& receiver, Hook hook, const Collision* col, Collider* other);
    void Dispatch(ColliderRuntime& receiver, Hook hook, const Collision* col, Collider* other);
    ReceiverCache& Receivers(ColliderRuntime& c);

    static inline World* _instance = nullptr;
    b2World* _b2 = nullptr;
    b2Body* _ground = nullptr;
    int _hookIds[3] = {0, 0, 0};

    std::vector<BodyRuntime*> _bodies;          // by hierarchy depth (parents before children); may hold nulls
    std::vector<ColliderRuntime*> _colliders;   // may hold nulls
    std::vector<JointRuntime*> _joints;         // may hold nulls
    std::vector<BodyRuntime*> _continuous;
    std::vector<BodyRuntime*> _massDirty;
    std::vector<BodyRuntime*> _moves;
    std::vector<ColliderRuntime*> _dirtyColliders;
    std::vector<JointRuntime*> _dirtyJoints;
    std::vector<BodyRuntime*> _addedBodies;     // their object trees are looked at in the next sync
    std::vector<JointRuntime*> _waitingJoints;  // built as soon as the bodies they need are in the world
    std::unordered_map<const GameObject*, BodyRuntime*> _bodyByObject;
    bool _listsDirty = false;
    bool _bodiesPending = false;     // bodies waiting to be created (added while the world was locked)
    uint64_t _lastCounter = ~0ull;
    int _interpolating = 0;     // bodies whose drawn placement is in between steps
    // SyncIfMovedByCode looked at the moved list at this change counter; it found a watched move there that the
    // next sync must still walk for.
    uint64_t _movesLookedAt = ~0ull;
    bool _watchedMovePending = false;
    uint32_t _epoch = 1, _lastEpoch = 0;
    uint32_t _nextColliderId = 0;
    uint32_t _queryMark = 0;
    uint32_t _pass = 0;
    uint32_t _stepCount = 0;
    bool _saidOutOfRange = false;   // a body has left the world's range, and the log has said so
    bool _syncing = false;
    bool _inStep = false;
    bool _flushing = false;
    bool _anyDisplayed = false;
    int _scopeDepth = 0;

    std::vector<Pair, detail::TableAllocator<Pair>> _pairs;
    std::vector<uint32_t> _freePairs;
    std::vector<uint64_t> _livePairs;      // bit per entry of _pairs: live
    std::vector<uint32_t> _stayRound;      // the live entries in order, for this touching pass (callbacks may end
                                           // pairs as it goes)
    std::unordered_map<uint64_t, uint32_t> _pairByKey;
    uint32_t _pairSerial = 0;
    uint32_t _receiverRound = 1;
    uint64_t _layersSeen = ~0ull;    // the objects' layer counter at the last layer refresh
    struct EnterEvent { uint32_t pair, serial; };
    std::vector<EnterEvent> _enters;
    std::vector<ExitEvent> _exits;

    std::unordered_set<uint64_t> _ignored;
    uint32_t _layerMask[32];

    friend class engine::RigidBody;
    friend class engine::Collider;
    friend class engine::Joint;
    friend struct Scope;
};

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}
inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
inline bool Finite(float v) { return std::isfinite(v); }
// Rotation and translation of an object's world map (its body frame), without scale.
Matrix2D RigidFrame(const Transform& t);
Matrix2D InverseRigid(const Matrix2D& rigid);

}  // namespace engine::physics_detail
