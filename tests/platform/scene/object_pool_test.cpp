/*
 * Exercises the object pool on two levels: through bare Allocate and Free calls with explicit
 * sizes, and through components, Pooled records and a vector's allocator that draw on it. The
 * checks on packing and on page placement depend on pooling() and are left out where objects come
 * from the ordinary heap, while those on contents and alignment run either way. Whatever the first
 * test takes it gives back with a size of the same class, so the inUse count must return to its
 * starting point.
 */
#include "scene_fixture.h"
#include "platform/scene/object_pool.h"
#include <algorithm>
#include <cstring>

using namespace scene_test;
using engine::detail::ObjectPool;

namespace {

struct Small : Component {
    int value = 7;
};
struct Large : Component {
    char payload[2000] = {};
};

}  // namespace

TEST(ObjectPool, ObjectsOfOneSizeLieSideBySideAndFreedPlacesAreReused) {
    if (!ObjectPool::pooling()) GTEST_SKIP() << "objects come from the ordinary heap in this build";
    // Sizes of one grain share a class; every block is handed out in order.
    std::vector<void*> got;
    // A request of 40 bytes takes 48, the next multiple of 16, and so does any size from 33 to 48.
    for (int i = 0; i < 64; ++i) got.push_back(ObjectPool::Allocate(40));
    std::vector<char*> sorted;
    for (void* p : got) sorted.push_back(static_cast<char*>(p));
    std::sort(sorted.begin(), sorted.end());
    int adjacent = 0;
    for (size_t i = 1; i < sorted.size(); ++i) {
        ASSERT_GE(sorted[i] - sorted[i - 1], 48) << "two objects overlap";
        adjacent += sorted[i] - sorted[i - 1] == 48;
    }
    // 64 places have 63 gaps between neighbours. Asking for 60 leaves room for three wider ones,
    // as where the places run on into another block.
    EXPECT_GE(adjacent, 60) << "objects of one size should be packed at the rounded size";
    for (void* p : got) EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);

    // Only differences from this reading are compared, since other live objects may be counted in
    // it. The count is in rounded bytes: freeing a 40 byte object lowers it by 48.
    size_t before = ObjectPool::stats().inUse;
    ObjectPool::Free(got[10], 40);
    EXPECT_EQ(ObjectPool::stats().inUse, before - 48);
    EXPECT_EQ(ObjectPool::Allocate(33), got[10]) << "a freed place serves the next object of its class first";
    EXPECT_EQ(ObjectPool::stats().inUse, before);
    // got[10] is live again, because Allocate(33) returned that same address, so each of the 64
    // places is freed exactly once. Sizes 33 and 40 both round to 48, so freeing it as 40 names
    // the right class.
    for (void* p : got) ObjectPool::Free(p, 40);
    EXPECT_EQ(ObjectPool::stats().inUse, before - 64 * 48);
}

TEST(ObjectPool, ComponentsAndObjectsOfEverySizeSurviveChurn) {
    SceneFixture f;
    // Objects made and removed in waves keep their own contents: a reused place is never shared.
    std::vector<Ref<Small>> smalls;
    std::vector<Ref<Large>> larges;
    for (int wave = 0; wave < 4; ++wave) {
        for (int i = 0; i < 200; ++i) {
            GameObject* go = GameObject::Create("G");
            auto* s = go->AddComponent<Small>();
            s->value = wave * 1000 + i;
            smalls.emplace_back(s);
            if (i % 10 == 0) {
                auto* l = go->AddComponent<Large>();
                std::memset(l->payload, wave + 1, sizeof l->payload);
                larges.emplace_back(l);
            }
        }
        for (size_t i = 0; i < smalls.size(); i += 2)
            if (smalls[i]) Destroy(&smalls[i]->gameObject());
        // The objects passed to Destroy are gone after this frame, which leaves their places for
        // the next wave to fill.
        f.Frame();
    }
    int alive = 0;
    for (size_t i = 0; i < smalls.size(); ++i) {
        if (!smalls[i]) continue;
        ++alive;
        // Each wave adds 200 entries, so entry 405 is wave 2, index 5, and must still hold 2005.
        int wave = static_cast<int>(i / 200), index = static_cast<int>(i % 200);
        EXPECT_EQ(smalls[i]->value, wave * 1000 + index);
    }
    // 800 objects were made and those at even entries were destroyed, which leaves 400.
    EXPECT_EQ(alive, 400);
    for (const Ref<Large>& l : larges) {
        if (!l) continue;
        char expected = l->payload[0];
        EXPECT_TRUE(std::all_of(std::begin(l->payload), std::end(l->payload), [&](char c) { return c == expected; }));
    }
}

TEST(ObjectPool, OverAlignedRecordsKeepTheirAlignment) {
    struct alignas(64) Line : engine::detail::Pooled {
        char bytes[100];
    };
    // The alignment pads both records to 128 bytes, Line from 100 and Wide from 40, so they
    // compete for places of one size while needing different alignments.
    struct alignas(128) Wide : engine::detail::Pooled {
        char bytes[40];
    };
    std::vector<Line*> lines;
    std::vector<Wide*> wides;
    for (int i = 0; i < 50; ++i) {
        lines.push_back(new Line());
        wides.push_back(new Wide());
        // Interleaved with plain objects of the same rounded size, whose freed places a line may take.
        ObjectPool::Free(ObjectPool::Allocate(128), 128);
    }
    for (Line* l : lines) EXPECT_EQ(reinterpret_cast<uintptr_t>(l) % 64, 0u);
    for (Wide* w : wides) EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 128, 0u);
    for (Line* l : lines) delete l;
    for (Wide* w : wides) delete w;
}

TEST(ObjectPool, TablesKeepTheirEntriesAsTheyGrowOntoLargePages) {
    std::vector<uint64_t, engine::detail::TableAllocator<uint64_t>> table;
    // The multiplier is odd, so no two entries are equal and one copied to the wrong index during
    // growth would show. 600000 entries of 8 bytes make 4.8 million bytes.
    for (uint64_t i = 0; i < 600000; ++i) table.push_back(i * 2654435761u);   // past several megabytes
    for (uint64_t i = 0; i < table.size(); i += 997) ASSERT_EQ(table[i], i * 2654435761u);
    if (ObjectPool::pooling()) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(table.data()) % (2u << 20), 0u) << "a big table starts on a large page";
    }
    // resize alone keeps the big allocation; it is shrink_to_fit that moves the ten remaining
    // entries.
    table.resize(10);
    table.shrink_to_fit();   // back to the ordinary heap
    EXPECT_EQ(table[9], uint64_t{9} * 2654435761u);
}
