// Work shared over the cores: every item is done exactly once, whatever the count; a call from inside a run, or
// from two threads at once, still does all its work; a short range runs on the calling thread.
#include "platform/scene/parallel_for.h"
#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using engine::ParallelFor;

TEST(ParallelFor, EveryItemIsDoneOnceWhateverTheCountAndGrain) {
    struct Case { int count, grain; };
    for (auto [count, grain] : {Case{0, 1}, Case{1, 1}, Case{7, 4}, Case{1000, 1}, Case{1001, 16}, Case{64, 64},
                                Case{100000, 100}}) {
        std::vector<std::atomic<int>> done(static_cast<size_t>(count));
        ParallelFor(count, grain, [&](int begin, int end) {
            EXPECT_LE(0, begin);
            EXPECT_LE(begin, end);
            EXPECT_LE(end, count);
            for (int i = begin; i < end; ++i) ++done[static_cast<size_t>(i)];
        });
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(done[static_cast<size_t>(i)], 1) << "item " << i << " of " << count << ", grain " << grain;
    }
}

TEST(ParallelFor, ShortRangesStayOnTheCallingThreadAndLongOnesAreShared) {
    std::set<std::thread::id> seen;
    std::mutex lock;
    auto note = [&](int, int) {
        std::lock_guard hold(lock);
        seen.insert(std::this_thread::get_id());
    };
    ParallelFor(15, 8, note);
    EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: nothing to share";
    seen.clear();
    // Runs that take a while, so the helpers wake up in time to take some.
    for (int attempt = 0; attempt < 20 && seen.size() < 2; ++attempt)
        ParallelFor(64, 1, [&](int begin, int end) {
            note(begin, end);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    EXPECT_GE(seen.size(), 2u);
}

TEST(ParallelFor, CallsFromInsideARunAndFromTwoThreadsAtOnceDoAllTheirWork) {
    std::atomic<long> total{0};
    auto nested = [&] {
        ParallelFor(200, 10, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                ParallelFor(100, 10, [&](int b, int e) { total += e - b; });
        });
    };
    std::thread other(nested);
    nested();
    other.join();
    EXPECT_EQ(total, 2 * 200 * 100);
}
