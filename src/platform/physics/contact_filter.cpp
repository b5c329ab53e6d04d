// The contact filter: the layer collision matrix and the ignored collider pairs.
#include "platform/physics/contact_filter.h"

namespace engine::physics_detail {

ContactFilter::ContactFilter() {
    for (uint32_t& m : _layerMask) m = 0xffffffffu;
}

bool ContactFilter::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider* a = FixtureCollider(fa);
    Collider* b = FixtureCollider(fb);
    if (!a || !b) return true;
    ColliderRuntime* ra = Runtimes::Of(*a);
    ColliderRuntime* rb = Runtimes::Of(*b);
    if (!ra || !rb) return false;
    if (!LayersCollide(ra->layer, rb->layer)) return false;
    if (!_ignored.empty() && _ignored.count(PairKey(ra->id, rb->id))) return false;
    return true;
}

void ContactFilter::SetLayersCollide(int a, int b, bool collide) {
    if (collide) {
        _layerMask[a] |= 1u << b;
        _layerMask[b] |= 1u << a;
    } else {
        _layerMask[a] &= ~(1u << b);
        _layerMask[b] &= ~(1u << a);
    }
}

bool ContactFilter::SetIgnored(ColliderRuntime& a, ColliderRuntime& b, bool ignore) {
    uint64_t key = PairKey(a.id, b.id);
    bool present = _ignored.count(key) != 0;
    if (ignore == present) return false;
    if (ignore) {
        _ignored.insert(key);
        a.ignoredWith.push_back(b.id);
        b.ignoredWith.push_back(a.id);
    } else {
        _ignored.erase(key);
        std::erase(a.ignoredWith, b.id);
        std::erase(b.ignoredWith, a.id);
    }
    return true;
}

bool ContactFilter::IsIgnored(const ColliderRuntime& a, const ColliderRuntime& b) const {
    return _ignored.count(PairKey(a.id, b.id)) != 0;
}

void ContactFilter::Forget(const ColliderRuntime& c) {
    for (uint32_t other : c.ignoredWith) _ignored.erase(PairKey(c.id, other));
}

}  // namespace engine::physics_detail
