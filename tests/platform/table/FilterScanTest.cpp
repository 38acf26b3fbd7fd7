// Filtering a table a slice at a time: the same rows as a filter applied at once, going on
// from a broader filter's rows, and no result from a table that changed meanwhile.

#include "TableFixture.h"

#include "platform/table/FilterScan.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace velor::table;
using namespace velor::table::test;

namespace {

const char* const Words[] = {"KURU", "GIDA", "ışık", "İNŞAAT", "çelik", "Kurucu"};

// 103 records in an order unlike their ids, so that the scan's order is the table's.
std::unique_ptr<RecordTable> manyCards() {
    std::vector<Row> rows;
    for (int i = 1; i <= 103; ++i)
        rows.push_back({.id = i,
                        .unvan = QString::fromUtf8(Words[i % 6]) + u' ' +
                                 QString::fromUtf8(Words[(i / 6) % 6]) + u' ' +
                                 QString::number(i)});
    auto t = makeTable(rows);
    t->setIndexFieldNames(QStringLiteral("UNVAN DESC"));
    return t;
}

// The ids a filter applied at once shows, in order.
std::vector<int> filteredAtOnce(RecordTable& t, const QString& filter) {
    t.setFilter(filter);
    t.setFiltered(true);
    std::vector<int> out = shownIds(t);
    t.setFiltered(false);
    return out;
}

std::vector<int> idsOf(const RecordTable& t, const std::vector<RecordId>& rows) {
    std::vector<int> out;
    for (const RecordId id : rows)
        out.push_back(t.integer(id, ID));
    return out;
}

// Runs the scan to its end, counting its slices.
int runOut(FilterScan& scan, std::size_t rows) {
    int slices = 1;
    while (!scan.step(rows))
        ++slices;
    return slices;
}

const QString Kuru = QStringLiteral("UNVAN like '*KURU*'");
const QString KuruGida = QStringLiteral("(UNVAN like '*KURU*') and (UNVAN like '*GIDA*')");

// Guards the slices: every record tested once, in the table's order, the same rows as a filter
// applied at once whatever the slice, and the result put back as the table's filter.
TEST(FilterScan, SlicesFindWhatTheFilterFinds) {
    auto t = manyCards();
    const std::vector<int> expected = filteredAtOnce(*t, Kuru);
    ASSERT_GT(expected.size(), 10u);
    for (const std::size_t slice :
         {std::size_t(1), std::size_t(10), std::size_t(103), std::size_t(1000)}) {
        SCOPED_TRACE(slice);
        FilterScan scan(*t, Kuru, true);
        EXPECT_EQ(runOut(scan, slice), int((103 + slice - 1) / slice));
        EXPECT_TRUE(scan.done());
        EXPECT_EQ(scan.tested(), 103u);
        const FilterResult result = scan.takeResult();
        EXPECT_EQ(idsOf(*t, result.rows), expected);
        ASSERT_TRUE(t->restoreFilter(result));
        EXPECT_EQ(shownIds(*t), expected);
        EXPECT_EQ(t->filter(), Kuru);
        t->setFiltered(false);
    }
}

// Guards the narrowing: a narrower filter over a finished scan's rows, or over what a scan
// stopped half-way has left (rows passed, then rows untested), finds what it finds over all.
TEST(FilterScan, NarrowerFilterGoesOnFromWhatIsLeft) {
    auto t = manyCards();
    const std::vector<int> expected = filteredAtOnce(*t, KuruGida);
    ASSERT_FALSE(expected.empty());

    FilterScan broad(*t, Kuru, true);
    ASSERT_FALSE(broad.step(40));
    FilterScan narrow(*t, KuruGida, true, broad.remaining());
    EXPECT_LT(narrow.candidateCount(), 103u); // the first 40 were thinned out
    // Stopped again while still among the rows the first scan passed.
    ASSERT_FALSE(narrow.step(3));
    const QString narrowest = KuruGida + QStringLiteral(" and (ID>50)");
    FilterScan last(*t, narrowest, true, narrow.remaining());
    runOut(last, 5);
    EXPECT_EQ(idsOf(*t, last.takeResult().rows), filteredAtOnce(*t, narrowest));
    runOut(narrow, 7);
    EXPECT_EQ(idsOf(*t, narrow.takeResult().rows), expected);

    FilterScan whole(*t, Kuru, true);
    runOut(whole, 1000);
    const std::vector<RecordId> kept = whole.takeResult().rows;
    FilterScan fromKept(*t, KuruGida, true, FilterScan::Candidates{kept});
    EXPECT_EQ(fromKept.candidateCount(), kept.size());
    runOut(fromKept, 1000);
    EXPECT_EQ(idsOf(*t, fromKept.takeResult().rows), expected);
}

// Guards against a result taken from a table that changed during the scan: a post, a new
// record, a new order and an emptied table each make the scan stale, and its result is refused.
TEST(FilterScan, AnyChangeOfTheTableMakesTheScanStale) {
    const std::vector<std::pair<const char*, std::function<void(RecordTable&)>>> changes = {
        {"edit",
         [](RecordTable& t) {
             t.first();
             t.edit();
             t.field(UNVAN).setString(QStringLiteral("KURU YENİ"));
             t.post();
         }},
        {"append",
         [](RecordTable& t) {
             t.append();
             t.field(ID).setInteger(500);
             t.field(UNVAN).setString(QStringLiteral("KURU GIDA 500"));
             t.post();
         }},
        {"order",
         [](RecordTable& t) {
             t.setIndexFieldNames(QStringLiteral("ID"));
         }},
        {"empty",
         [](RecordTable& t) {
             t.emptyTable();
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        auto t = manyCards();
        FilterScan scan(*t, Kuru, true);
        ASSERT_FALSE(scan.step(10));
        EXPECT_FALSE(scan.stale());
        change(*t);
        EXPECT_TRUE(scan.stale());
        EXPECT_FALSE(t->restoreFilter(scan.takeResult()));
        EXPECT_FALSE(t->isFiltered());
    }
}

} // namespace
