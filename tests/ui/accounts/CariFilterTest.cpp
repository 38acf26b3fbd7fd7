// The search conditions of the account page, applied to a small card table.

#include "ui/accounts/CariFilter.h"

#include "platform/table/RecordTable.h"

#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDate>

#include <functional>

using velor::Amount;
using velor::table::FieldType;
using velor::table::RecordTable;
namespace acc = velor::accounts;

namespace {

// Handles events until the run's running search has been applied.
bool settle(const acc::CardSearchRun& run) {
    return velor::test::WaitUntil([&] { return !run.scanning(); });
}

// ID, DURUM, UNVAN, TEL, BAKIYE: the fields the conditions read.
class CardTable : public ::testing::Test {
protected:
    void SetUp() override {
        m_t.addField("ID", FieldType::Integer);
        m_t.addField("DURUM", FieldType::Integer);
        m_t.addField("KID", FieldType::Integer);
        m_t.addField("PBIRIM", FieldType::Text, 3);
        m_t.addField("KOD", FieldType::Text, 25);
        m_t.addField("UNVAN", FieldType::Text, 250);
        m_t.addField("TEL", FieldType::Text, 50);
        m_t.addField("BAKIYE", FieldType::Amount);
        add(1, 1, "GIDA KURU TİCARET", "0212 555", 1000);
        add(2, 1, "KURU GIDA PAZARI", "", -1000);
        add(3, 0, "ışık elektrik", "", 999.99);
        add(4, 1, "DEMİR ÇELİK", "", -999.99);
        add(5, 1, "SIFIR", "", 0);
        add(6, 1, "ÜSTÜN", "", 1500);
        add(7, 1, "ALT", "", -2500);
    }
    void add(int id, int durum, const char* unvan, const char* tel, double bakiye) {
        m_t.append();
        m_t.field(0).setInteger(id);
        m_t.field(1).setInteger(durum);
        m_t.field(2).setInteger(id % 2 ? 7 : 8);
        m_t.field(3).setString("TL");
        m_t.field(4).setString(QStringLiteral("K%1").arg(id));
        m_t.field(5).setString(QString::fromUtf8(unvan));
        m_t.field(6).setString(QString::fromUtf8(tel));
        m_t.field(7).setAmount(Amount::fromDouble(bakiye));
        m_t.post();
    }
    std::vector<int> ids(const QString& condition) {
        m_t.setFilterCaseInsensitive(true);
        m_t.setFilter(condition);
        m_t.setFiltered(true);
        std::vector<int> out;
        for (auto rec : m_t.rows())
            out.push_back(m_t.integer(rec, 0));
        std::sort(out.begin(), out.end());
        return out;
    }
    RecordTable m_t;
};

acc::SearchSlots slots(std::initializer_list<std::pair<int, const char*>> values) {
    acc::SearchSlots s;
    for (const auto& [slot, text] : values)
        s[std::size_t(slot)] = QString::fromUtf8(text);
    return s;
}

// Guards against a wrong side or bound of the balance conditions of the detailed search.
TEST_F(CardTable, DetailedBalanceConditions) {
    struct Case {
        const char* side;
        const char* compare;
        const char* amount;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"3", "", "1000", {1, 2, 6, 7}}, // at least 1000 or at most -1000
        {"3", "1", "1000", {1, 2, 6, 7}},
        {"3", "2", "1000", {1, 2, 3, 4}}, // between -1000 and 1000, zero excluded
        {"1", "", "1000", {1, 6}},
        {"1", "2", "1000", {1, 3}},
        {"2", "", "1000", {2, 7}},
        {"2", "2", "1000", {2, 4}},
        {"", "", "1000", {1, 2, 6, 7}}, // no side counts as both
        {"1", "", "", {1, 3, 6}},
        {"2", "", "", {2, 4, 7}},
        {"3", "", "", {1, 2, 3, 4, 6, 7}},
        {"3", "2", "999.99", {3, 4}},
    };
    for (const Case& c : cases) {
        const auto s = slots({{acc::SlotTaraf, c.side},
                              {acc::SlotKarsilastir, c.compare},
                              {acc::SlotTutar, c.amount}});
        EXPECT_EQ(ids(acc::DetailedCardFilter(s, false)), c.expected)
            << c.side << "/" << c.compare << "/" << c.amount;
    }
}

// Guards against title words matched in order only, or the starts-with setting ignored, and
// against the placeholder being searched for as text.
TEST_F(CardTable, QuickTitleSearch) {
    acc::CardQuickSearch s;
    s.placeholder = QStringLiteral("Unvan ile Hızlı Ara");
    s.text = QStringLiteral("kuru gıda");
    EXPECT_EQ(ids(acc::QuickCardFilter(s)), (std::vector<int>{1, 2}));
    s.startsWith = true;
    EXPECT_EQ(ids(acc::QuickCardFilter(s)), (std::vector<int>{2}));
    s.startsWith = false;
    s.text = s.placeholder;
    EXPECT_EQ(ids(acc::QuickCardFilter(s)).size(), 7u);
    // Lower-case Turkish letters find their upper-case forms.
    s.text = QStringLiteral("IŞIK");
    EXPECT_EQ(ids(acc::QuickCardFilter(s)), (std::vector<int>{3}));
    s.text = QStringLiteral("demir'");
    EXPECT_TRUE(ids(acc::QuickCardFilter(s)).empty());
}

// Guards the narrowing of a quick search while it is typed: each keystroke that only adds text
// finds exactly what a fresh filter finds, a card posted between keystrokes included, and
// anything else (deleting, another field or box, the placeholder) is not taken for narrowing.
TEST_F(CardTable, TypedSearchNarrowsToWhatAFreshFilterFinds) {
    for (const bool startsWith : {false, true}) {
        SCOPED_TRACE(startsWith);
        acc::CardQuickSearch last;
        last.placeholder = QStringLiteral("Unvan ile Hızlı Ara");
        last.startsWith = startsWith;
        QString lastFilter;
        const QString typed = QStringLiteral("kuru gıda");
        for (qsizetype n = 1; n <= typed.size(); ++n) {
            acc::CardQuickSearch now = last;
            now.text = typed.left(n);
            const QString filter = acc::QuickCardFilter(now);
            if (n > 1 && acc::NarrowsCardSearch(last, now)) {
                m_t.setFilter(lastFilter);
                m_t.setFiltered(true);
                if (n == 4) // a card saved while the search is shown
                    add(8 + int(startsWith), 1, "KURU GIDA YENİ", "", 10);
                m_t.narrowFilter(filter);
                std::vector<int> narrowed;
                for (auto rec : m_t.rows())
                    narrowed.push_back(m_t.integer(rec, 0));
                std::sort(narrowed.begin(), narrowed.end());
                EXPECT_EQ(narrowed, ids(filter)) << now.text.toStdString();
            }
            last = now;
            lastFilter = filter;
        }
    }

    acc::CardQuickSearch before;
    before.placeholder = QStringLiteral("Unvan ile Hızlı Ara");
    before.text = QStringLiteral("kur");
    const auto narrows = [&](auto change) {
        acc::CardQuickSearch now = before;
        now.text = QStringLiteral("kuru");
        change(now);
        return acc::NarrowsCardSearch(before, now);
    };
    EXPECT_TRUE(narrows([](acc::CardQuickSearch&) {}));
    EXPECT_TRUE(narrows([](acc::CardQuickSearch& s) { s.text = QStringLiteral(" kur g"); }));
    EXPECT_FALSE(narrows([](acc::CardQuickSearch& s) { s.text = QStringLiteral("ku"); }));
    EXPECT_FALSE(narrows([](acc::CardQuickSearch& s) { s.text = QStringLiteral("akur"); }));
    EXPECT_FALSE(narrows([](acc::CardQuickSearch& s) { s.field = 0; }));
    EXPECT_FALSE(narrows([](acc::CardQuickSearch& s) { s.balance = 1; }));
    EXPECT_FALSE(narrows([](acc::CardQuickSearch& s) { s.categoryId = 7; }));
    EXPECT_FALSE(narrows([](acc::CardQuickSearch& s) { s.hidePassive = true; }));
    EXPECT_FALSE(narrows([](acc::CardQuickSearch& s) { s.startsWith = true; }));
    EXPECT_FALSE(narrows([&](acc::CardQuickSearch& s) { s.text = before.placeholder; }));
    before.text = QString();
    EXPECT_FALSE(narrows([](acc::CardQuickSearch&) {}));
}

// Guards the reuse of a run of typing: typing, deleting back (the cards of an earlier text
// shown again), typing something else, a card saved or renamed between keystrokes and a
// changed box each show exactly what a fresh filter of the same search finds, whether each
// search is applied at once or takes several slices.
class SearchRunSlices : public CardTable, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SearchRunSlices, SearchRunShowsWhatAFreshFilterFinds) {
    acc::CardSearchRun run;
    run.setSliceRows(GetParam());
    acc::CardQuickSearch s;
    s.placeholder = QStringLiteral("Unvan ile Hızlı Ara");
    const QString typed = QStringLiteral("kuru gıda");
    std::vector<std::function<void()>> steps;
    for (qsizetype n = 1; n <= typed.size(); ++n)
        steps.push_back([&s, text = typed.left(n)] { s.text = text; });
    for (qsizetype n = typed.size() - 1; n >= 0; --n) {
        steps.push_back([&s, text = typed.left(n)] { s.text = text; });
        if (n == 6) // a card renamed while the deleting goes on
            steps.push_back([this] {
                m_t.setFiltered(false);
                ASSERT_TRUE(m_t.locate(u"ID", 2));
                m_t.edit();
                m_t.field(5).setString(QStringLiteral("PAZAR"));
                m_t.post();
            });
        if (n == 3)
            steps.push_back([this] { add(9, 1, "KURUCU GIDA", "", 5); });
    }
    for (const char* text : {"k", "ku", "kuş", "ku", "kur"})
        steps.push_back([&s, text] { s.text = QString::fromUtf8(text); });
    steps.push_back([&s] { s.balance = 1; });
    steps.push_back([&s] { s.text = QStringLiteral("ku"); });
    steps.push_back([&s] { s.balance = 0; });

    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        SCOPED_TRACE(std::to_string(i) + ": " + s.text.toStdString());
        run.apply(m_t, s);
        ASSERT_TRUE(settle(run));
        std::vector<int> shown;
        for (auto rec : m_t.rows())
            shown.push_back(m_t.integer(rec, 0));
        std::sort(shown.begin(), shown.end());
        const QString filter = acc::QuickCardFilter(s);
        EXPECT_EQ(m_t.filter(), filter);
        EXPECT_EQ(shown, ids(filter));
        run.apply(m_t, s); // ids() set the filter afresh; the run takes it back
        ASSERT_TRUE(settle(run));
    }
}

INSTANTIATE_TEST_SUITE_P(AtOnceAndSliced, SearchRunSlices,
                         ::testing::Values(acc::CardSearchRun::DefaultSliceRows, 2));

// The ids the table shows, sorted.
std::vector<int> shownIds(const RecordTable& t) {
    std::vector<int> out;
    for (auto rec : t.rows())
        out.push_back(t.integer(rec, 0));
    std::sort(out.begin(), out.end());
    return out;
}

acc::CardQuickSearch titleSearch(const char* text) {
    acc::CardQuickSearch s;
    s.placeholder = QStringLiteral("Unvan ile Hızlı Ara");
    s.text = QString::fromUtf8(text);
    return s;
}

// Guards the abandoning of stale searches: three searches started before any event is handled
// leave the table as it was until the last one ends; only the last is applied, the two before
// it stop after their first slice, and a search that only extends the running one goes on
// from what that one left instead of testing every card again.
TEST_F(CardTable, NewerSearchStopsTheRunningOne) {
    acc::CardSearchRun run;
    int applied = 0;
    run.setApplied([&] { ++applied; });
    run.setSliceRows(2); // 7 cards: 4 slices
    m_t.setFilter(QStringLiteral("(ID>5)"));
    m_t.setFiltered(true);
    run.apply(m_t, titleSearch("k"));
    run.apply(m_t, titleSearch("ı"));
    run.apply(m_t, titleSearch("gıda"));
    EXPECT_TRUE(run.scanning());
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(shownIds(m_t), (std::vector<int>{6, 7})); // the grid keeps what it showed
    EXPECT_EQ(m_t.filter(), QStringLiteral("(ID>5)"));
    ASSERT_TRUE(settle(run));
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(m_t.filter(), acc::QuickCardFilter(titleSearch("gıda")));
    EXPECT_EQ(shownIds(m_t), (std::vector<int>{1, 2}));
    EXPECT_EQ(run.counts().scans, 3);
    EXPECT_EQ(run.counts().abandoned, 2);
    EXPECT_EQ(run.counts().slices, 1 + 1 + 4);

    // "ş" stopped after its first slice of 4 kept one card of them; "şı" tests that card and
    // the 3 untested ones, which fit in one slice.
    acc::CardSearchRun typing;
    typing.setSliceRows(4);
    typing.apply(m_t, titleSearch("ş"));
    ASSERT_TRUE(typing.scanning());
    typing.apply(m_t, titleSearch("şı"));
    EXPECT_FALSE(typing.scanning());
    EXPECT_EQ(typing.counts().slices, 2);
    EXPECT_EQ(shownIds(m_t), (std::vector<int>{3}));
    EXPECT_EQ(m_t.filter(), acc::QuickCardFilter(titleSearch("şı")));
}

// Guards against a result of cards that changed during the scan: a card renamed and one added
// between two slices are judged by the search, which starts again over every card, and the
// next search of the run does not go on from what the changed cards no longer show.
TEST_F(CardTable, CardsChangedDuringAScanAreSearchedAgain) {
    acc::CardSearchRun run;
    run.setSliceRows(2);
    run.apply(m_t, titleSearch("kuru"));
    ASSERT_TRUE(run.scanning());
    m_t.setFiltered(false);
    ASSERT_TRUE(m_t.locate(u"ID", 5));
    m_t.edit();
    m_t.field(5).setString(QStringLiteral("KURUYEMİŞ"));
    m_t.post();
    add(9, 1, "KURU BAKLİYAT", "", 5);
    ASSERT_TRUE(settle(run));
    EXPECT_EQ(run.counts().scans, 2);
    EXPECT_EQ(shownIds(m_t), (std::vector<int>{1, 2, 5, 9}));

    run.apply(m_t, titleSearch("kuru g"));
    ASSERT_TRUE(run.scanning());
    m_t.setFiltered(false);
    ASSERT_TRUE(m_t.locate(u"ID", 9));
    m_t.deleteRecord();
    ASSERT_TRUE(settle(run));
    run.apply(m_t, titleSearch("kuru gı"));
    ASSERT_TRUE(settle(run));
    EXPECT_EQ(shownIds(m_t), ids(acc::QuickCardFilter(titleSearch("kuru gı"))));
    EXPECT_EQ(m_t.filter(), acc::QuickCardFilter(titleSearch("kuru gı")));
}

// Guards the small lists: a search over no more cards than a slice is applied before apply()
// returns, and finish() applies a running scan at once.
TEST_F(CardTable, SearchWithinOneSliceIsAppliedAtOnce) {
    acc::CardSearchRun run;
    int applied = 0;
    run.setApplied([&] { ++applied; });
    run.apply(m_t, titleSearch("kuru"));
    EXPECT_FALSE(run.scanning());
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(shownIds(m_t), (std::vector<int>{1, 2}));
    EXPECT_EQ(run.counts().slices, 1);

    run.setSliceRows(1);
    run.apply(m_t, titleSearch("ı"));
    ASSERT_TRUE(run.scanning());
    run.finish();
    EXPECT_FALSE(run.scanning());
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(shownIds(m_t), ids(acc::QuickCardFilter(titleSearch("ı"))));
}

// Guards against the combo boxes and the passive setting adding the wrong condition.
TEST_F(CardTable, QuickCombosAndPassive) {
    acc::CardQuickSearch s;
    s.balance = 1;
    EXPECT_EQ(ids(acc::QuickCardFilter(s)), (std::vector<int>{1, 3, 6}));
    s.balance = 3;
    s.hidePassive = true;
    EXPECT_EQ(ids(acc::QuickCardFilter(s)), (std::vector<int>{1, 2, 4, 6, 7}));
    s.balance = 0;
    s.categoryId = 8;
    EXPECT_EQ(ids(acc::QuickCardFilter(s)), (std::vector<int>{2, 4, 6}));
    // The detailed search has its own state slot and ignores the passive setting.
    EXPECT_EQ(ids(acc::DetailedCardFilter(slots({{acc::SlotDurum, "2"}}), false)),
              (std::vector<int>{3}));
}

// Guards against the carry-over row being asked for when a text or type narrows the list,
// and against the type groups.
TEST(MovementFilter, CarryOverAndTypes) {
    acc::MovementQuickSearch s;
    s.today = QDate(2024, 5, 17);
    s.placeholder = QStringLiteral("Açıklama ile Hızlı Ara");
    s.text = s.placeholder;
    s.period = 5; // "Bu Ay"
    acc::MovementFilter f = acc::QuickMovementFilter(s);
    EXPECT_TRUE(f.carryOver);
    EXPECT_EQ(f.carryOverStart, QDate(2024, 5, 1));
    EXPECT_TRUE(f.condition.contains(u"'31.05.2024'"));
    s.type = 11;
    EXPECT_FALSE(acc::QuickMovementFilter(s).carryOver);
    s.type = 0;
    s.text = QStringLiteral("fatura");
    EXPECT_FALSE(acc::QuickMovementFilter(s).carryOver);
    s.text.clear();
    s.period = 0;
    EXPECT_FALSE(acc::QuickMovementFilter(s).carryOver);

    EXPECT_EQ(acc::MovementTypeCondition(11), u"((TUR='T') or (TUR='U') or (TUR='V'))");
    EXPECT_EQ(acc::MovementTypeCondition(12), u"((TUR='O') or (TUR='P') or (TUR='R'))");
    EXPECT_EQ(acc::MovementTypeCondition(10), u"(TUR='Y')");

    acc::SearchSlots d;
    d[acc::SlotIlkTarih] = QStringLiteral("01.03.2024");
    d[acc::SlotSonTarih] = QStringLiteral("31.03.2024");
    d[acc::SlotDevir] = QStringLiteral("1");
    f = acc::DetailedMovementFilter(d, false);
    EXPECT_TRUE(f.carryOver);
    EXPECT_EQ(f.carryOverStart, QDate(2024, 3, 1));
    d[acc::SlotDevir] = QStringLiteral("0");
    EXPECT_FALSE(acc::DetailedMovementFilter(d, false).carryOver);
    d[acc::SlotDevir] = QStringLiteral("1");
    d[acc::SlotAciklama] = QStringLiteral("x");
    EXPECT_FALSE(acc::DetailedMovementFilter(d, false).carryOver);
}

} // namespace
