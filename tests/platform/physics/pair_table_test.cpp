#include "platform/physics/pair_table.h"
#include <gtest/gtest.h>
#include <map>
#include <random>

using engine::physics_detail::PairTable;

// The world's pair tables take and drop keys by the thousand every step, in runs that wrap round the end of the
// table; whatever the order, they must answer as a plain map does.
TEST(PairTable, AnswersAsAMapThroughGrowthAndRemovalsInAnyOrder) {
    std::mt19937_64 random(7);
    for (int keySpace : {40, 5000}) {   // few keys, taken and dropped again and again; and many, through growth
        PairTable<uint32_t> table;
        std::map<uint64_t, uint32_t> expected;
        for (int round = 0; round < 20000; ++round) {
            uint64_t key = 1 + random() % static_cast<uint64_t>(keySpace);
            if (random() % 3 == 0) {
                EXPECT_EQ(table.erase(key), expected.erase(key) == 1) << "erase " << key;
            } else {
                auto value = static_cast<uint32_t>(round);
                bool fresh = expected.emplace(key, value).second;
                EXPECT_EQ(table.insert(key, value), fresh) << "insert " << key;
            }
            ASSERT_EQ(table.size(), expected.size()) << "round " << round;
        }
        for (uint64_t key = 1; key <= static_cast<uint64_t>(keySpace); ++key) {
            auto it = expected.find(key);
            const uint32_t* got = table.find(key);
            ASSERT_EQ(got != nullptr, it != expected.end()) << "key " << key << " of " << keySpace;
            if (got) {
                EXPECT_EQ(*got, it->second) << "key " << key;
            }
        }
    }
}
