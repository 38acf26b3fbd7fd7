#include "platform/table/TextStore.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using velor::table::TextStore;

// Guards stored texts through in-place rewrites, moves to the end, empties, long values and
// the compactions that many edits cause: every row must read back what was last written.
TEST(TextStore, ValuesSurviveRewritesAndCompaction) {
    TextStore store;
    std::vector<std::string> expected(500);
    for (std::size_t r = 0; r < expected.size(); ++r)
        store.appendRow();
    std::mt19937 rng(11);
    for (int round = 0; round < 40000; ++round) {
        const std::size_t row = rng() % expected.size();
        const std::size_t length = rng() % 5 == 0 ? 0 : rng() % 400; // past one varint byte
        std::string value(length, '\0');
        for (char& c : value)
            c = char('A' + rng() % 26);
        store.set(row, value);
        expected[row] = value;
        if (round % 997 == 0) {
            for (std::size_t r = 0; r < expected.size(); ++r)
                ASSERT_EQ(store.view(r), expected[r]) << "round " << round << " row " << r;
        }
    }
    for (std::size_t r = 0; r < expected.size(); ++r)
        ASSERT_EQ(store.view(r), expected[r]);
    // Live bytes are about 500 * 200; without compaction the buffer would hold all 8 MB.
    EXPECT_LT(store.memoryBytes(), std::size_t(1) << 22);

    store.truncateRows(10);
    store.shrinkToFit();
    EXPECT_EQ(store.rows(), 10u);
    EXPECT_EQ(store.view(9), expected[9]);
    store.clear();
    store.appendRow();
    EXPECT_TRUE(store.view(0).empty());
}
