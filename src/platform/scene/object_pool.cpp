#include "platform/scene/object_pool.h"
#include "platform/scene/check.h"
#include <new>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_POOL_OFF 1
#endif
#endif

namespace engine::detail {

namespace {

#ifdef KORVANE_POOL_OFF
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

constexpr size_t kClasses = ObjectPool::kLargest / ObjectPool::kGrain;
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kRegion = 4 * kHugePage;    // taken from the system at a time
constexpr size_t kBlock = 64 * 1024;         // one size's share of a region, handed out in order

struct FreeNode {
    FreeNode* next;
};

// Plain data, zero-initialised before any constructor runs: objects made during static initialisation and freed
// during static teardown find the pool in working order.
struct SizeClass {
    FreeNode* free;
    char* next;    // bump pointer in the current block
    char* end;
};
SizeClass gClasses[kClasses];
char* gRegionNext = nullptr;
char* gRegionEnd = nullptr;
size_t gReserved = 0;
size_t gInUse = 0;

size_t RoundedUp(size_t size, size_t unit) { return (size + unit - 1) / unit * unit; }
size_t ClassOf(size_t size) { return RoundedUp(size, ObjectPool::kGrain) / ObjectPool::kGrain - 1; }

// `length` bytes (a whole number of huge pages) starting on a huge-page boundary, marked for large pages; null when
// the system has no memory to give.
void* MapLargePages(size_t length) {
    // Over-ask by a huge page so the mapping can start on a boundary, then give back the ends.
    size_t asked = length + kHugePage;
    void* raw = mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    uintptr_t tail = aligned + length;
    if (tail < start + asked) munmap(reinterpret_cast<void*>(tail), start + asked - tail);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);   // a hint: refused, small pages serve
#endif
    return reinterpret_cast<void*>(aligned);
}

char* NewRegion() {
    void* region = MapLargePages(kRegion);
    if (region) gReserved += kRegion;
    return static_cast<char*>(region);
}

bool NewBlock(SizeClass& c) {
    if (gRegionNext == nullptr || gRegionEnd - gRegionNext < static_cast<ptrdiff_t>(kBlock)) {
        char* region = NewRegion();
        if (!region) return false;
        gRegionNext = region;
        gRegionEnd = region + kRegion;
    }
    c.next = gRegionNext;
    c.end = gRegionNext + kBlock;
    gRegionNext += kBlock;
    return true;
}

}  // namespace

bool ObjectPool::pooling() { return kPooling; }

void* ObjectPool::Allocate(size_t size) {
    if (!kPooling || size == 0 || size > kLargest) return ::operator new(size);
    SizeClass& c = gClasses[ClassOf(size)];
    size_t rounded = RoundedUp(size, kGrain);
    gInUse += rounded;
    if (FreeNode* n = c.free) {
        c.free = n->next;
        return n;
    }
    if (c.end - c.next < static_cast<ptrdiff_t>(rounded) && !NewBlock(c)) {
        gInUse -= rounded;
        throw std::bad_alloc();
    }
    void* p = c.next;
    c.next += rounded;
    return p;
}

void ObjectPool::Free(void* p, size_t size) {
    if (!p) return;
    if (!kPooling || size == 0 || size > kLargest) {
        ::operator delete(p);
        return;
    }
    SizeClass& c = gClasses[ClassOf(size)];
    KV_CHECK(gInUse >= RoundedUp(size, kGrain) && reinterpret_cast<uintptr_t>(p) % kGrain == 0,
             "the pool takes back only what it handed out, with the size it was asked for");
    gInUse -= RoundedUp(size, kGrain);
    auto* n = static_cast<FreeNode*>(p);
    n->next = c.free;
    c.free = n;
}

namespace {
bool PoolsAligned(size_t size, std::align_val_t align) {
    auto a = static_cast<size_t>(align);
    // Places of a class lie at multiples of the rounded size from a block start on a 64 KiB boundary.
    return kPooling && a <= 64 && RoundedUp(size, ObjectPool::kGrain) % a == 0;
}
}  // namespace

void* ObjectPool::Allocate(size_t size, std::align_val_t align) {
    return PoolsAligned(size, align) ? Allocate(size) : ::operator new(size, align);
}

void ObjectPool::Free(void* p, size_t size, std::align_val_t align) {
    if (PoolsAligned(size, align))
        Free(p, size);
    else
        ::operator delete(p, align);
}

void* AllocatePooled(size_t bytes) { return ObjectPool::Allocate(bytes); }
void FreePooled(void* p, size_t bytes) { ObjectPool::Free(p, bytes); }

ObjectPool::Stats ObjectPool::stats() { return {gReserved, gInUse}; }

}  // namespace engine::detail
