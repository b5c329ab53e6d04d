#pragma once
// Every scene object and component owns a slot in one process-wide table. A slot holds the live pointer and a
// generation; a Ref<T> is (slot, generation) and reads null once its object is removed, because removal bumps the
// slot's generation. Copies of object trees remap the references inside the copied tree through copy stamps.
#include "platform/scene/object_pool.h"
#include <cstdint>
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

namespace detail {
// What every lookup reads, packed four to a cache line; the rest of a slot's bookkeeping lies in a table beside it.
struct Slot {
    Object* ptr = nullptr;
    uint32_t generation = 1;
};
struct SlotBook {
    uint32_t copyStamp = 0;   // number of the copy in progress that maps this slot...
    uint32_t copyTarget = 0;  // ...onto this slot of the copy
    uint32_t nextFree = 0;
};

class SlotTable {
public:
    static constexpr uint32_t kNone = 0xffffffffu;
    static std::vector<Slot>& slots() { return _slots; }
    static SlotBook& book(uint32_t index) { return _books[index]; }
    static uint32_t Allocate();                    // a fresh slot, no pointer yet
    static void Release(uint32_t index);           // slot back to the free list; refs to it read null
    static void Invalidate(uint32_t index) { ++_slots[index].generation; }
    static Object* Get(uint32_t index, uint32_t generation) {
        if (index >= _slots.size()) return nullptr;
        const Slot& s = _slots[index];
        return s.generation == generation ? s.ptr : nullptr;
    }
    // Copy context: while a copy is being built, references to stamped slots are redirected to the copy.
    static uint32_t activeCopy() { return _activeCopy; }
    static uint32_t BeginCopy() { _activeCopy = ++_copyCounter; return _activeCopy; }
    static void EndCopy() { _activeCopy = 0; }
    // The slot a reference to `index` should take while copying, or `index` itself.
    static uint32_t Remap(uint32_t index) {
        if (_activeCopy == 0 || index >= _slots.size()) return index;
        const SlotBook& b = _books[index];
        return b.copyStamp == _activeCopy ? b.copyTarget : index;
    }
    static size_t LiveCount() { return _live; }

private:
    static inline std::vector<Slot> _slots;
    static inline std::vector<SlotBook> _books;   // same indices as _slots
    static inline uint32_t _freeHead = kNone;
    static inline uint32_t _activeCopy = 0;
    static inline uint32_t _copyCounter = 0;
    static inline size_t _live = 0;
    friend class engine::Object;
};
}  // namespace detail

// Base of scene objects and components: identity, and the removed mark that nulls every Ref to it.
// Objects live in the engine's object pool (see object_pool.h).
class Object : public detail::Pooled {
public:
    Object();
    Object(const Object& other);  // inside a tree copy, takes the slot reserved for the copy
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // False from the moment the object (or the object a component sits on) is removed, even before the engine
    // frees it at the end of the frame.
    bool IsAlive() const { return !_removed; }
    uint32_t slot() const { return _slot; }
    uint32_t generation() const { return detail::SlotTable::slots()[_slot].generation; }

protected:
    void MarkRemoved();

private:
    uint32_t _slot;
    bool _removed = false;
};

// A handle to an object or component that reads as null once its target is removed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Assign(p); }
    Ref(T& p) { Assign(&p); }
    Ref(const Ref& o) { CopyFrom(o._index, o._generation); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) { Assign(o.get()); }
    Ref& operator=(const Ref& o) {
        CopyFrom(o._index, o._generation);
        return *this;
    }
    Ref& operator=(T* p) { Assign(p); return *this; }
    Ref& operator=(std::nullptr_t) { _index = detail::SlotTable::kNone; _generation = 0; return *this; }

    T* get() const {
        if (_index == detail::SlotTable::kNone) return nullptr;
        Object* o = detail::SlotTable::Get(_index, _generation);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    void Assign(T* p) {
        if (p) {
            const Object* o = p;
            _index = o->slot();
            _generation = o->generation();
            if (!o->IsAlive()) { _index = detail::SlotTable::kNone; _generation = 0; }
        } else {
            _index = detail::SlotTable::kNone;
            _generation = 0;
        }
    }
    void CopyFrom(uint32_t index, uint32_t generation) {
        uint32_t target = detail::SlotTable::Remap(index);
        if (target != index && detail::SlotTable::Get(index, generation) != nullptr) {
            _index = target;
            _generation = detail::SlotTable::slots()[target].generation;
        } else {
            _index = index;
            _generation = generation;
        }
    }
    uint32_t _index = detail::SlotTable::kNone;
    uint32_t _generation = 0;
    template <class U> friend class Ref;
};

// Engine-side state (library handles, subscriptions) that a component copy must not share: copying yields a
// default value, so the copy rebuilds its own when it is enabled.
template <class T>
class EngineState {
public:
    EngineState() = default;
    EngineState(const EngineState&) : value{} {}
    EngineState& operator=(const EngineState&) { return *this; }
    EngineState& operator=(const T& v) { value = v; return *this; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
    T value{};
};

}  // namespace engine
