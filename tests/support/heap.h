#pragma once
// The bytes the process holds on its heap just now (every thread's, large blocks included), for tests that check
// what a feature keeps stays bounded. Under AddressSanitizer its own allocator is asked.
#include <cstddef>
#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer's runtime (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace Korvane::testing {

inline size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace Korvane::testing
