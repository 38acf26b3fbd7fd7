/*
 * Compares RecordList with a std::vector that gets the same random mix of front inserts, appends,
 * inserts at random places and erases. The two sequences must match at checkpoints and at the end.
 * clear, push_back and indexing are then checked on the emptied list.
 */
#include "platform/table/RecordList.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using velor::table::RecordId;
using velor::table::RecordList;

// Guards the ordered id list against a plain vector: inserts and removals at the front, the
// back and anywhere between must leave the same sequence.
TEST(RecordList, BehavesLikeAVector) {
    RecordList list;
    std::vector<RecordId> expected;
    // A fixed seed makes every run replay the same operations.
    std::mt19937 rng(3);
    for (int step = 0; step < 20000; ++step) {
        // Out of 10 draws, 3 insert at the front, 2 append, 3 insert anywhere and 2 erase.
        const unsigned what = rng() % 10;
        const RecordId id = RecordId(step);
        if (what < 3) {
            list.insert(0, id);
            expected.insert(expected.begin(), id);
        } else if (what < 5) {
            list.push_back(id);
            expected.push_back(id);
        } else if (what < 8 || expected.empty()) {
            // pos can equal the size, which covers inserting just past the end.
            const std::size_t pos = rng() % (expected.size() + 1);
            list.insert(pos, id);
            expected.insert(expected.begin() + std::ptrdiff_t(pos), id);
        } else {
            const std::size_t pos = rng() % expected.size();
            list.erase(pos);
            expected.erase(expected.begin() + std::ptrdiff_t(pos));
        }
        // Comparing every 1000 steps catches drift early without making the test quadratic.
        if (step % 1000 == 0) {
            ASSERT_TRUE(std::equal(list.begin(), list.end(), expected.begin(), expected.end()));
        }
    }
    ASSERT_TRUE(std::equal(list.begin(), list.end(), expected.begin(), expected.end()));
    // The list must stay usable after clear.
    list.clear();
    EXPECT_TRUE(list.empty());
    list.push_back(7);
    EXPECT_EQ(list[0], 7u);
}
