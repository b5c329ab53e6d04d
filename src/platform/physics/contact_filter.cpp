// The contact filter: the layer collision matrix and the ignored collider pairs.
#include "platform/physics/contact_filter.h"

namespace engine::physics_detail {

// Starts with every bit set, so all 32 layers collide with each other until SetLayersCollide
// clears a bit.
ContactFilter::ContactFilter() {
    for (uint32_t& m : _layerMask) m = 0xffffffffu;
}

bool ContactFilter::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    ColliderRuntime* ra = FixtureRecord(fa);
    ColliderRuntime* rb = FixtureRecord(fb);
    if (!ra || !rb) return true;
    return LayersCollide(ra->layer, rb->layer) && !IsIgnored(*ra, *rb);
}

// Row a holds bit b and row b holds bit a: for layers 3 and 5, bit 5 of row 3 and bit 3 of row 5
// change together. LayersCollide reads only one row, so both must agree. Layers here must be 0 to
// 31.
void ContactFilter::SetLayersCollide(int a, int b, bool collide) {
    if (collide) {
        _layerMask[a] |= 1u << b;
        _layerMask[b] |= 1u << a;
    } else {
        _layerMask[a] &= ~(1u << b);
        _layerMask[b] &= ~(1u << a);
    }
}

void ContactFilter::AddPair(ColliderRuntime& a, ColliderRuntime& b) {
    // Dissolve can offer a pair that was already ignored singly; stopping here keeps duplicates
    // out of both ignoredWith lists.
    if (!_ignored.insert(PairKey(a.id, b.id), true)) return;
    a.ignoredWith.push_back(&b);
    b.ignoredWith.push_back(&a);
}

bool ContactFilter::SetIgnored(ColliderRuntime& a, ColliderRuntime& b, bool ignore) {
    if (ignore == IsIgnored(a, b)) return false;
    if (ignore) {
        AddPair(a, b);
        return true;
    }
    // A group cannot leave out one pair, so it is first spelled out as pairs, this one included,
    // and the erasing must follow. Four members give six pairs, of which five stay.
    if (a.ignoreGroup != 0 && a.ignoreGroup == b.ignoreGroup) Dissolve(a.ignoreGroup);
    _ignored.erase(PairKey(a.id, b.id));
    std::erase(a.ignoredWith, &b);
    std::erase(b.ignoredWith, &a);
    return true;
}

void ContactFilter::SetIgnoredAmong(const std::vector<ColliderRuntime*>& members, bool ignore) {
    if (!ignore) {
        for (size_t i = 0; i < members.size(); ++i)
            for (size_t j = i + 1; j < members.size(); ++j) SetIgnored(*members[i], *members[j], false);
        return;
    }
    // A collider is in one group at most: the groups the members were in keep their pairs as pairs.
    for (ColliderRuntime* m : members)
        if (m->ignoreGroup != 0) Dissolve(m->ignoreGroup);
    uint32_t group;
    if (!_freeGroups.empty()) {
        group = _freeGroups.back();
        _freeGroups.pop_back();
    } else {
        _groups.emplace_back();
        // The size after growing is the new index plus one, so numbers start at 1 and 0 can mean
        // no group.
        group = static_cast<uint32_t>(_groups.size());
    }
    std::vector<ColliderRuntime*>& list = _groups[group - 1];
    for (ColliderRuntime* m : members)
        if (m->ignoreGroup != group) {
            m->ignoreGroup = group;
            list.push_back(m);
        }
}

void ContactFilter::Dissolve(uint32_t group) {
    std::vector<ColliderRuntime*> members;
    // The swap leaves the slot empty, ready for reuse under the same number.
    members.swap(_groups[group - 1]);
    _freeGroups.push_back(group);
    for (ColliderRuntime* m : members) m->ignoreGroup = 0;
    for (size_t i = 0; i < members.size(); ++i)
        for (size_t j = i + 1; j < members.size(); ++j) AddPair(*members[i], *members[j]);
}

void ContactFilter::Forget(ColliderRuntime& c) {
    if (c.ignoreGroup != 0) {
        std::vector<ColliderRuntime*>& list = _groups[c.ignoreGroup - 1];
        std::erase(list, &c);
        if (list.empty()) _freeGroups.push_back(c.ignoreGroup);
        c.ignoreGroup = 0;
    }
    for (ColliderRuntime* other : c.ignoredWith) {
        _ignored.erase(PairKey(c.id, other->id));
        // Only the other side's list shrinks here; c's own is being walked and is cleared
        // afterwards.
        std::erase(other->ignoredWith, &c);
    }
    c.ignoredWith.clear();
}

}  // namespace engine::physics_detail
