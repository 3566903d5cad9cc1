/*
 * Checks a sort that leaves the keys alone and returns their indexes, smallest key first and equal
 * keys in their original order. Fixed cases cover the edges, and random lists are compared with
 * the standard library's stable sort.
 */
#include "engine/core/stable_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/core/random.h"

namespace {

TEST(StableOrder, SortsByKeyKeepingEqualKeysInTheirOrder) {
    struct Case {
        std::vector<std::int64_t> keys;
        std::vector<std::size_t> order;
    };
    // In the fifth case -5 stands at index 6 and 0 at index 5; the two 1s follow as 1 then 3, and
    // the two 3s as 0 then 4.
    const Case cases[] = {
        {{}, {}},
        {{7}, {0}},
        {{2, 1}, {1, 0}},
        {{1, 1, 1}, {0, 1, 2}},
        {{3, 1, 2, 1, 3, 0, -5}, {6, 5, 1, 3, 2, 0, 4}},
        {{5, 4, 3, 2, 1}, {4, 3, 2, 1, 0}},
    };
    for (const Case& each : cases) EXPECT_EQ(engine::StableOrder(each.keys), each.order) << ::testing::PrintToString(each.keys);
}

// Lengths around the merge's run widths, with few distinct keys so that most compare equal.
TEST(StableOrder, MatchesAStableSortForManyLengths) {
    engine::Random random(17);
    for (std::size_t count : {3u, 8u, 9u, 31u, 64u, 100u, 1000u}) {
        std::vector<std::int64_t> keys(count);
        // The maximum is excluded, so the keys are 0 to 4.
        for (std::int64_t& key : keys) key = random.Range(0, 5);
        std::vector<std::size_t> expected(count);
        std::iota(expected.begin(), expected.end(), std::size_t{0});
        std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        EXPECT_EQ(engine::StableOrder(keys), expected) << count;
    }
}

}  // namespace
