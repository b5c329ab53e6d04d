#pragma once
// Inside the physics module only (it includes Box2D): the world that owns the Box2D objects. It keeps the records
// of bodies, colliders and joints through their life, brings Box2D up to date with the transforms (and the
// transforms with Box2D after each step), steps, and answers queries. Who touches whom is the contact book's;
// what may touch is the contact filter's.
#include "platform/physics/contact_book.h"
#include "platform/physics/contact_filter.h"
#include "platform/physics/placements.h"
#include <unordered_map>
#include <vector>

namespace engine::physics_detail {

struct JointFrame;

class World final : public b2DestructionListener {
public:
    static World& Get();
    static World* Existing() { return _instance; }
    static void Reset();

    b2World* b2() { return _b2; }
    bool locked() const { return _b2->IsLocked(); }
    Vector2 gravity() const;
    void SetGravity(Vector2 g);
    int bodyCount() const;
    int awakeBodyCount() const;

    // Bodies.
    void AddBody(RigidBody& rb);
    void RemoveBody(RigidBody& rb);
    void UpdateBodyEnabled(RigidBody& rb);
    void ApplyBodyType(BodyRuntime& b);
    void ApplyConstraints(BodyRuntime& b);
    void MarkMassDirty(BodyRuntime& b);
    void ApplyMass(BodyRuntime& b);
    void SetContinuousListed(BodyRuntime& b);
    void SetInterpolation(BodyRuntime& b, Interpolation mode) { _placements.SetInterpolation(b, mode); }
    void QueueMove(BodyRuntime& b);
    void SyncBody(BodyRuntime& b, bool moved);
    // A body read by code takes a placement its object was given by code since the last sync.
    void SyncIfMovedByCode(BodyRuntime& b);

    // What the scene tells the components: code moved one (it counts its own moves, and the next sync looks at
    // the moved ones alone), an object with a collider changed its layer, a body's object gained or lost a
    // component (its colliders' receivers are listed anew).
    template <class Record>
    void Moved(Record& r) {
        ++r.moves;
        if (r.inMovedList) return;
        r.inMovedList = true;
        MovedList(r).push_back(&r);
    }
    void LayerChanged() { _layersChanged = true; }
    void ReceiversChanged(BodyRuntime& b) {
        for (ColliderRuntime* c : b.colliders) c->receivers.stale = true;
    }

    // Colliders.
    void AddCollider(Collider& c);
    void ActivateCollider(Collider& c, bool on);
    void RemoveCollider(Collider& c);
    void MarkGeometryDirty(ColliderRuntime& c);
    void RebuildFixturesNow(ColliderRuntime& c);   // trigger flag and the like: contacts end and begin again
    void ApplyMaterial(ColliderRuntime& c);

    // Joints (built in joint_build.cpp).
    void AddJoint(Joint& j);
    void ActivateJoint(Joint& j, bool on);
    void RemoveJoint(Joint& j);
    void MarkJointDirty(JointRuntime& j);
    void RefreshJoint(JointRuntime& j);            // live settings onto the Box2D joint
    void UpdateBreakable(JointRuntime& j);
    b2Joint* BuiltJoint(JointRuntime& j);          // syncs first

    // Applies pending transform and component changes.
    void Sync();
    // Brings one collider's placement up to date for a query on that collider alone (its closest point, bounds):
    // only its body and itself are looked at, and the rest of the world follows at the next full sync. Anything
    // that could change more than its placement (a new body, a new host, rebuilt geometry) syncs everything.
    void SyncFor(const Collider& col);
    void Step();

    // What may touch, and what touches.
    void SetIgnore(Collider& a, Collider& b, bool ignore);
    void SetIgnoreAmong(const std::vector<Collider*>& colliders, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return _filter.LayersCollide(a, b); }
    bool PairTouching(const Collider& a, const Collider& b) const;

    // Queries.
    void QueryFixtures(const b2AABB& box, std::vector<b2Fixture*>& out);
    uint32_t NextQueryMark() { return ++_queryMark; }

    // Contact ends that happen outside a step are delivered when the outermost change returns.
    struct Scope {
        explicit Scope(World& w) : world(w) { ++world._scopeDepth; }
        ~Scope() {
            if (--world._scopeDepth == 0 && !world._inStep) world._book.DeliverEnds();
        }
        World& world;
    };

private:
    World();
    ~World() override;

    // b2DestructionListener
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    template <class Record>
    static void LetGo(std::vector<Record*>& records);
    void CreateBody(BodyRuntime& b);
    void LockAxes(BodyRuntime& b);
    void ConvertToWorld(JointRuntime& j, b2Body* going);
    BodyRuntime* FindBody(const Transform* from) const;
    void SyncCollider(ColliderRuntime& c, bool moved);
    void TakeHost(ColliderRuntime& c);
    void DestroyFixtures(ColliderRuntime& c);
    void BuildFixtures(ColliderRuntime& c);
    Matrix2D ComputeRel(const ColliderRuntime& c) const;
    void SyncJoint(JointRuntime& j, bool moved);
    void BuildJoint(JointRuntime& j);
    void DestroyJoint(JointRuntime& j);
    void WaitForBodies(JointRuntime& j);
    bool JointFrameFor(JointRuntime& j, b2Body* own, b2Body* other, JointFrame& f);
    // Anchors of a joint in its own body's frame and in the connected body's frame (the world's when none).
    bool JointAnchors(const JointRuntime& j, Vector2& ownLocal, Vector2& connectedLocal) const;
    void RecomputeParents();
    // The links between records, each kept on both ends: a body that goes finds its children and its joints
    // in its own lists.
    static void SetParent(BodyRuntime& b, BodyRuntime* parent);
    static void SetOwn(JointRuntime& j, BodyRuntime* own);
    template <class Record>
    static void Renumber(std::vector<Record*>& records);
    bool RecheckHost(ColliderRuntime& c, BodyRuntime* host);
    void CompactLists();
    const std::vector<BodyRuntime*>& OrderedBodies();   // parents before children, without nulls
    void RefreshLayers();
    template <class Record, class Fn>
    static void Drain(std::vector<Record*>& list, Fn sync);
    void ListJointsOf(BodyRuntime& b);
    void CheckBreaks(float dt);
    std::vector<BodyRuntime*>& MovedList(BodyRuntime&) { return _movedBodies; }
    std::vector<ColliderRuntime*>& MovedList(ColliderRuntime&) { return _movedColliders; }
    std::vector<JointRuntime*>& MovedList(JointRuntime&) { return _movedJoints; }
    bool AnyMoved() const { return !_movedBodies.empty() || !_movedColliders.empty() || !_movedJoints.empty(); }

    static inline World* _instance = nullptr;
    b2World* _b2 = nullptr;
    b2Body* _ground = nullptr;
    int _hookIds[3] = {0, 0, 0};
    ContactBook _book;
    ContactFilter _filter;
    Placements _placements;

    // Each record knows its place in its list (its slot), so taking one out is a write, not a search.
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
    // Moved by code since the last sync (a joint also when a body it joins moved); may hold nulls.
    std::vector<BodyRuntime*> _movedBodies;
    std::vector<ColliderRuntime*> _movedColliders;
    std::vector<JointRuntime*> _movedJoints;
    std::unordered_map<const GameObject*, BodyRuntime*> _bodyByObject;
    bool _listsDirty = false;        // the lists of records hold nulls
    bool _orderDirty = false;        // the bodies may no longer lie parents before children
    bool _bodiesPending = false;     // bodies waiting to be created (added while the world was locked)
    bool _layersChanged = false;     // an object with a collider changed its layer since the last sync
    uint32_t _epoch = 1, _lastEpoch = 0;
    uint32_t _nextColliderId = 0;
    uint32_t _queryMark = 0;
    bool _syncing = false;
    bool _inStep = false;
    int _scopeDepth = 0;

    friend struct Scope;
};

}  // namespace engine::physics_detail
