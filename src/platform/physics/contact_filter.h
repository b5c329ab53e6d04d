#pragma once
// Inside the physics module only: which colliders may touch. The layer collision matrix and the pairs the game set
// to ignore each other decide it; Box2D asks before it makes a contact, and again after a fixture is refiltered.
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
    bool IsIgnored(const ColliderRuntime& a, const ColliderRuntime& b) const;
    // A collider leaving the world takes its ignored pairs with it, from both sides.
    void Forget(ColliderRuntime& c);

private:
    PairTable<bool> _ignored;
    uint32_t _layerMask[32];
};

}  // namespace engine::physics_detail
