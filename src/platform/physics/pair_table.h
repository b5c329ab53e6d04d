#pragma once
// Inside the physics module only: a table from collider-pair keys (never 0) to a small value, in one flat array with
// open addressing. Box2D asks about pairs for every contact it makes, filters and ends, so the lookup stays in one
// or two cache lines instead of walking a chain of nodes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::physics_detail {

template <class V>
class PairTable {
public:
    size_t size() const { return _count; }
    bool empty() const { return _count == 0; }

    const V* find(uint64_t key) const {
        if (_count == 0) return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & _mask) {
            if (_slots[i].key == key) return &_slots[i].value;
            if (_slots[i].key == 0) return nullptr;
        }
    }
    bool contains(uint64_t key) const { return find(key) != nullptr; }
    // False (and nothing changed) when the key is there already.
    bool insert(uint64_t key, V value) {
        if ((_count + 1) * 4 > _slots.size() * 3) Grow();
        size_t i = Home(key);
        for (; _slots[i].key != 0; i = (i + 1) & _mask)
            if (_slots[i].key == key) return false;
        _slots[i] = {key, value};
        ++_count;
        return true;
    }
    // False when the key is not there. The entries after it in its run move back, so no marks of removed entries
    // are left to lengthen later lookups.
    bool erase(uint64_t key) {
        if (_count == 0) return false;
        size_t i = Home(key);
        while (_slots[i].key != key) {
            if (_slots[i].key == 0) return false;
            i = (i + 1) & _mask;
        }
        for (size_t j = (i + 1) & _mask; _slots[j].key != 0; j = (j + 1) & _mask) {
            // An entry may fill the hole when its home does not lie in the cyclic range (i, j].
            size_t home = Home(_slots[j].key);
            bool homeInRange = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (homeInRange) continue;
            _slots[i] = _slots[j];
            i = j;
        }
        _slots[i] = {};
        --_count;
        return true;
    }

private:
    struct Slot {
        uint64_t key = 0;
        V value{};
    };
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> _shift); }
    void Grow() {
        std::vector<Slot> old;
        old.swap(_slots);
        size_t capacity = old.empty() ? 64 : old.size() * 2;
        _slots.assign(capacity, Slot{});
        _mask = capacity - 1;
        _shift = 64;
        for (size_t c = capacity; c > 1; c >>= 1) --_shift;
        _count = 0;
        for (const Slot& s : old)
            if (s.key != 0) insert(s.key, s.value);
    }
    std::vector<Slot> _slots;
    size_t _mask = 0;
    unsigned _shift = 64;
    size_t _count = 0;
};

}  // namespace engine::physics_detail
