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

// Repeated short values share one slot; changing one row must never change the rows that
// shared its value, through in-place-sized rewrites, empties and the compactions that follow.
TEST(TextStore, SharedValuesStayApartWhenRowsChange) {
    TextStore store;
    const std::vector<std::string> cities = {"İstanbul", "Ankara", "İzmir", "Bursa", "Muş"};
    constexpr std::size_t Rows = 200000;
    std::vector<std::string> expected(Rows);
    for (std::size_t r = 0; r < Rows; ++r) {
        store.appendRow();
        expected[r] = cities[r % cities.size()];
        store.set(r, expected[r]);
    }
    // Kept once each instead of about ten bytes a row.
    store.shrinkToFit();
    EXPECT_LT(store.memoryBytes(), Rows * sizeof(std::uint32_t) + 64 * 1024);

    std::mt19937 rng(5);
    for (int round = 0; round < 300000; ++round) {
        const std::size_t row = rng() % Rows;
        // Shorter than the shared value (would fit in its slot), longer, empty or another city.
        std::string value;
        switch (rng() % 4) {
        case 0:
            value = "K";
            break;
        case 1:
            value = "Kahramanmaraş Merkez " + std::to_string(round % 50);
            break;
        case 2:
            break;
        default:
            value = cities[rng() % cities.size()];
            break;
        }
        store.set(row, value);
        expected[row] = value;
    }
    for (std::size_t r = 0; r < Rows; ++r)
        ASSERT_EQ(store.view(r), expected[r]) << "row " << r;
    // The compactions kept the shared slots shared: a copy a row would be over 2 MB.
    store.shrinkToFit();
    EXPECT_LT(store.memoryBytes(), Rows * sizeof(std::uint32_t) + (std::size_t(1) << 20));
}

// Rows dropped from the end and appended again read as empty, whatever they held, and a store
// of values that never repeat reads back every one of them.
TEST(TextStore, TruncatedRowsComeBackEmpty) {
    TextStore store;
    constexpr std::size_t Rows = 600000; // past the size at which buffers are mapped pages
    for (std::size_t r = 0; r < Rows; ++r) {
        store.appendRow();
        if (r % 3 == 0)
            store.set(r, "kod-" + std::to_string(r));
    }
    store.truncateRows(1000);
    store.shrinkToFit();
    for (std::size_t r = 1000; r < Rows; ++r)
        store.appendRow();
    for (std::size_t r = 0; r < Rows; ++r) {
        const std::string want = r < 1000 && r % 3 == 0 ? "kod-" + std::to_string(r) : "";
        ASSERT_EQ(store.view(r), want) << "row " << r;
    }
}
