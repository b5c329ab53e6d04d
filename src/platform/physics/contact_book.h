#pragma once
// Inside the physics module only: who touches whom, and who hears of it. Box2D reports each of its contacts as it
// begins and ends to touch, during the step; the book keeps them by collider pair. After the step it delivers, from
// three flat lists, the first touches, the touching and the ends to the components of each collider's object and of
// its body's object. The touching pairs are worked out in one pass right after the step (who listens, how many
// contact points, the relative velocity) and delivered from that list. Nothing here runs game code while Box2D is
// inside its step.
#include "platform/physics/pair_table.h"
#include "platform/physics/records.h"

namespace engine::physics_detail {

// Two colliders that touch (or overlap, for triggers), over all their Box2D contacts.
struct Pair {
    Collider* a = nullptr;           // the lower id
    Collider* b = nullptr;
    ColliderRuntime* ra = nullptr;   // their runtimes, which outlive the pair (removing a collider ends its pairs)
    ColliderRuntime* rb = nullptr;
    GameObject* objectA = nullptr;   // their objects
    GameObject* objectB = nullptr;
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
    bool contactEnded = false;       // one of its contacts ended since the touching pass was worked out
    Vector2 relVel;                  // b's velocity relative to a at first touch
    InlineList<b2Contact*, 2> contacts;   // in the order they began: one or two for plain shapes
};

class ContactBook final : public b2ContactListener {
public:
    // Box2D's side, while it steps or destroys fixtures.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    // After a step: first touches, then the touching pairs that began before this step, then the ends.
    void Deliver();
    // Ends that happened outside a step (a collider removed, switched off or moved to another body); the world
    // calls it when the outermost change returns.
    void DeliverEnds();
    bool Touching(const ColliderRuntime& a, const ColliderRuntime& b) const;

private:
    // One end of a contact, kept until it is delivered; it names colliders that still exist then unless removed.
    struct End {
        Collider* a;
        Collider* b;
        RigidBody* bodyA;
        RigidBody* bodyB;
        bool trigger;
        Vector2 relVel;
    };
    struct Begin {
        uint32_t pair, serial;
    };
    // A touching pair to deliver, worked out right after the step.
    struct Stay {
        uint32_t pair, serial;
        Vector2 relVel;              // b's velocity relative to a after the step
        int count;                   // contact points
        uint32_t listeners;          // where its listeners start in _stayListeners: a's side first, then b's
        uint16_t toA, toB;           // how many listen on each side
    };

    uint32_t FindPair(uint64_t key) const;
    uint32_t NewPair(uint64_t key);
    void FreePair(uint32_t index);
    bool Current(uint32_t index, uint32_t serial) const {
        return index < _pairs.size() && _pairs[index].live && _pairs[index].serial == serial;
    }
    void DeliverBegin(uint32_t index);
    void ListStays();
    void DeliverStay(const Stay& stay, Collision& forA, Collision& forB);
    static int PointCount(const Pair& p);
    // The records of both sides of a pair (either may be null). The points are worked out only when a receiver
    // reads them (see ContactPoints).
    void BuildCollisions(uint32_t index, Vector2 relVel, int count, Collision* forA, Collision* forB);
    static void FillContacts(const void* book, uint32_t index, uint32_t tag, ContactPoint* out, bool geometry);
    // The records whose points are still owed for the pair being delivered: worked out before the pair changes.
    void ResolveDeferred(uint32_t index);
    Receivers& ReceiversOf(ColliderRuntime& c);
    void Dispatch(ColliderRuntime& receiver, Hook hook, const Collision* col, Collider* other);
    static bool Call(Component* const* list, size_t n, Hook hook, const Collision* col, Collider* other);
    static void Forget(ColliderRuntime& runtime, Collider& receiver, Hook hook);

    std::vector<Pair> _pairs;              // by index; free entries are reused
    std::vector<uint32_t> _freePairs;
    std::vector<uint64_t> _livePairs;      // bit per entry of _pairs: live
    PairTable<uint32_t> _pairByKey;
    uint32_t _pairSerial = 0;
    uint32_t _step = 1;                    // counts deliveries: pairs that began in this step are not yet touching
    uint32_t _round = 1;                   // counts delivery rounds, for the receivers' lists
    bool _delivering = false;
    std::vector<Begin> _begins;
    std::vector<Stay> _stays;              // this step's touching pairs (callbacks may end pairs as they go)
    std::vector<Component*> _stayListeners;
    std::vector<End> _ends;
    uint32_t _deferredPair = UINT32_MAX;
    Collision* _deferred[2] = {nullptr, nullptr};
};

}  // namespace engine::physics_detail
