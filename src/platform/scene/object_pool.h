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

// A standard-library allocator over a pair of functions that take and give back bytes.
template <class T, void* (*Take)(size_t), void (*Give)(void*, size_t)>
struct BytesAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = BytesAllocator<U, Take, Give>;
    };
    BytesAllocator() = default;
    template <class U>
    BytesAllocator(const BytesAllocator<U, Take, Give>&) {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(Take(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) { Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BytesAllocator<U, Take, Give>&) const { return true; }
};

// Small arrays that belong to pooled objects and are read with them (a transform's children) come from the pool
// as well, so an object's array lies among those of the objects made with it.
void* AllocatePooled(size_t bytes);
void FreePooled(void* p, size_t bytes);
template <class T>
using PoolAllocator = BytesAllocator<T, AllocatePooled, FreePooled>;

// Engine-side records made and freed by the thousand along with scene objects (a body's or a collider's physics
// state) take their places from the same pool by deriving from this.
struct Pooled {
    static void* operator new(size_t size) { return ObjectPool::Allocate(size); }
    static void operator delete(void* p, size_t size) { ObjectPool::Free(p, size); }
    static void* operator new(size_t size, std::align_val_t a) { return ObjectPool::Allocate(size, a); }
    static void operator delete(void* p, size_t size, std::align_val_t a) { ObjectPool::Free(p, size, a); }
};

}  // namespace engine::detail
