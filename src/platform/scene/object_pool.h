#pragma once
// Engine-internal: where scene objects and components live. A scene is tens of thousands of small objects that
// the frame visits type by type (every body part's physics step, then every hinge, ...), so objects of one size
// are handed out side by side, in the order they are made, from blocks of their own, on large pages where the
// system offers them: a pass over one kind of component walks memory in order instead of hopping across the heap.
// Freed objects go to a free list per size and are reused first. Main thread only, like the objects themselves.
// Under AddressSanitizer every object comes from the ordinary heap, so use-after-free is still caught.
#include <cstddef>
#include <cstdint>
#include <new>

namespace engine::detail {

class ObjectPool {
public:
    static constexpr size_t kGrain = 16;         // sizes are rounded up to this
    static constexpr size_t kLargest = 1024;     // bigger objects come from the ordinary heap

    static bool pooling();   // false under AddressSanitizer: everything comes from the ordinary heap
    static void* Allocate(size_t size);
    static void Free(void* p, size_t size);
    // Over-aligned types: pooled when every place of their size class keeps the alignment (up to a cache line).
    static void* Allocate(size_t size, std::align_val_t align);
    static void Free(void* p, size_t size, std::align_val_t align);

    struct Stats {
        size_t reserved = 0;   // bytes taken from the system for pooled objects
        size_t inUse = 0;      // bytes handed out and not freed
    };
    static Stats stats();
};

// Big tables walked every step (a world's contact pairs) lie on large pages where the system offers them, so a
// walk over them does not miss the address cache at every few entries; small ones come from the ordinary heap.
void* AllocateTable(size_t bytes);
void FreeTable(void* p, size_t bytes);

template <class T>
struct TableAllocator {
    using value_type = T;
    TableAllocator() = default;
    template <class U>
    TableAllocator(const TableAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AllocateTable(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) { FreeTable(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const TableAllocator<U>&) const { return true; }
};

// Small arrays that belong to pooled objects and are read with them (a transform's children) come from the pool
// as well, so an object's array lies among those of the objects made with it.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(ObjectPool::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) { ObjectPool::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const { return true; }
};

// Engine-side records made and freed by the thousand along with scene objects (a body's or a collider's physics
// state) take their places from the same pool by deriving from this.
struct Pooled {
    static void* operator new(size_t size) { return ObjectPool::Allocate(size); }
    static void operator delete(void* p, size_t size) { ObjectPool::Free(p, size); }
    static void* operator new(size_t size, std::align_val_t a) { return ObjectPool::Allocate(size, a); }
    static void operator delete(void* p, size_t size, std::align_val_t a) { ObjectPool::Free(p, size, a); }
};

}  // namespace engine::detail
