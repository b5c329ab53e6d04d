#include "platform/scene/object.h"

namespace engine {
namespace detail {

uint32_t SlotTable::Allocate() {
    uint32_t index;
    if (_freeHead != kNone) {
        index = _freeHead;
        _freeHead = _books[index].nextFree;
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
        _books.emplace_back();
    }
    _slots[index].ptr = nullptr;
    SlotBook& b = _books[index];
    b.copyStamp = 0;
    b.nextFree = kNone;
    return index;
}

void SlotTable::Release(uint32_t index) {
    Slot& s = _slots[index];
    s.ptr = nullptr;
    ++s.generation;
    SlotBook& b = _books[index];
    b.copyStamp = 0;
    b.nextFree = _freeHead;
    _freeHead = index;
}

}  // namespace detail

using detail::SlotTable;

Object::Object() : _slot(SlotTable::Allocate()) {
    SlotTable::_slots[_slot].ptr = this;
    ++SlotTable::_live;
}

Object::Object(const Object& other) {
    uint32_t target = SlotTable::Remap(other._slot);
    if (target != other._slot && SlotTable::_slots[target].ptr == nullptr) {
        _slot = target;  // reserved for this copy by the tree copier
    } else {
        _slot = SlotTable::Allocate();
    }
    SlotTable::_slots[_slot].ptr = this;
    ++SlotTable::_live;
}

Object::~Object() {
    SlotTable::Release(_slot);
    --SlotTable::_live;
}

void Object::MarkRemoved() {
    if (_removed) return;
    _removed = true;
    SlotTable::Invalidate(_slot);
    // The slot keeps pointing at us until the engine frees the object; only the generation moved on.
}

}  // namespace engine
