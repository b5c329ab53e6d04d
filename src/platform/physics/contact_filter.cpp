// The contact filter: the layer collision matrix and the ignored collider pairs.
#include "platform/physics/contact_filter.h"

namespace engine::physics_detail {

ContactFilter::ContactFilter() {
    for (uint32_t& m : _layerMask) m = 0xffffffffu;
}

bool ContactFilter::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    ColliderRuntime* ra = FixtureRecord(fa);
    ColliderRuntime* rb = FixtureRecord(fb);
    if (!ra || !rb) return true;
    if (!LayersCollide(ra->layer, rb->layer)) return false;
    if (_ignored.contains(PairKey(ra->id, rb->id))) return false;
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
    bool present = _ignored.contains(key);
    if (ignore == present) return false;
    if (ignore) {
        _ignored.insert(key, true);
        a.ignoredWith.push_back(&b);
        b.ignoredWith.push_back(&a);
    } else {
        _ignored.erase(key);
        std::erase(a.ignoredWith, &b);
        std::erase(b.ignoredWith, &a);
    }
    return true;
}

bool ContactFilter::IsIgnored(const ColliderRuntime& a, const ColliderRuntime& b) const {
    return _ignored.contains(PairKey(a.id, b.id));
}

void ContactFilter::Forget(ColliderRuntime& c) {
    for (ColliderRuntime* other : c.ignoredWith) {
        _ignored.erase(PairKey(c.id, other->id));
        std::erase(other->ignoredWith, &c);
    }
    c.ignoredWith.clear();
}

}  // namespace engine::physics_detail
