#pragma once
// Inside the physics module only: which colliders may touch. The layer collision matrix and the pairs the game set
// to ignore each other decide it; Box2D asks before it makes a contact, and again after a fixture is refiltered.
// Colliders that all ignore each other (a human's segments) form a group instead of a pair each: Box2D asks about
// them every time their boxes are brought up to date in a pile, and the answer is then two numbers compared.
#include "platform/physics/pair_table.h"
#include "platform/physics/records.h"

namespace engine::physics_detail {

class ContactFilter final : public b2ContactFilter {
public:
    ContactFilter();
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    bool LayersCollide(int a, int b) const { return (_layerMask[a & 31] >> (b & 31)) & 1u; }
    void SetLayersCollide(int a, int b, bool collide);
    // Returns whether the pair changed; the caller refilters the two colliders' live contacts.
    bool SetIgnored(ColliderRuntime& a, ColliderRuntime& b, bool ignore);
    // Every pair of `members` ignores each other (they become one group), or none does any more. The caller
    // refilters their live contacts.
    void SetIgnoredAmong(const std::vector<ColliderRuntime*>& members, bool ignore);
    bool IsIgnored(const ColliderRuntime& a, const ColliderRuntime& b) const {
        return (a.ignoreGroup != 0 && a.ignoreGroup == b.ignoreGroup) || _ignored.contains(PairKey(a.id, b.id));
    }
    // A collider leaving the world takes its ignored pairs with it, from both sides.
    void Forget(ColliderRuntime& c);

private:
    void AddPair(ColliderRuntime& a, ColliderRuntime& b);
    // A pair in a group is let go: the group becomes its pairs, one by one.
    void Dissolve(uint32_t group);

    PairTable<bool> _ignored;
    std::vector<std::vector<ColliderRuntime*>> _groups;   // members by group number - 1; empty ones are free
    std::vector<uint32_t> _freeGroups;
    uint32_t _layerMask[32];
};

}  // namespace engine::physics_detail
