#pragma once
// Engine-internal: where scene objects and components live. A scene is tens of thousands of small objects that
// the frame visits type by type (every body part's physics step, then every hinge, ...), so objects of one size
// are handed out side by side, in the order they are made, from blocks of their own, on large pages where the
// system offers them: a pass over one kind of component walks memory in order instead of hopping across the heap.
// Freed objects go to a free list per size and are reused first. Main thread only, like the objects themselves.
// Under AddressSanitizer every object comes from the ordinary heap, so use-after-free is still caught.
#include <cstddef>
#include <cstdint>

namespace engine::detail {

class ObjectPool {
public:
    static constexpr size_t kGrain = 16;         // sizes are rounded up to this
    static constexpr size_t kLargest = 1024;     // bigger objects come from the ordinary heap

    static bool pooling();   // false under AddressSanitizer: everything comes from the ordinary heap
    static void* Allocate(size_t size);
    static void Free(void* p, size_t size);

    struct Stats {
        size_t reserved = 0;   // bytes taken from the system for pooled objects
        size_t inUse = 0;      // bytes handed out and not freed
    };
    static Stats stats();
};

}  // namespace engine::detail
