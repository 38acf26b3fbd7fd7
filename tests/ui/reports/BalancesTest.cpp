// The month-end balances the chart draws, over every movement of a view whatever its filter.
#include "ui/reports/Balances.h"

#include "data/DataModule.h"
#include "data/Tables.h"

#include <gtest/gtest.h>

#include <QDate>

namespace velor::reports::test {
namespace {

using velor::Amount;
namespace C = velor::data::fld::Cari;
namespace M = velor::data::fld::KasaBanka;

const ChartFields CariFields{C::ID, C::TARIH, C::TUR, C::BORC, C::ALACAK, false};
const ChartFields KasaFields{M::ID, M::TARIH, M::TUR, M::GELIR, M::GIDER, true};

Amount money(const char* text) {
    return *Amount::parse(text);
}

class BalancesTest : public ::testing::Test {
protected:
    // A movement of the account table: positive amounts are debits, negative ones credits.
    void cari(int id, const QDate& day, const char* amount, const QString& type = {}) {
        auto& t = dm.T_Cari;
        const Amount a = money(amount);
        t.append();
        t.field(C::ID).setInteger(id);
        t.field(C::TARIH).setDate(day);
        t.field(C::TUR).setString(
            type.isEmpty() ? (a < Amount() ? QStringLiteral("A") : QStringLiteral("B")) : type);
        t.field(a < Amount() ? C::ALACAK : C::BORC).setAmount(a < Amount() ? -a : a);
        t.post();
    }
    TDM dm;
};

// March 2023 to February 2024: two years; 2024 has January and February and gaps after them,
// 2023 gaps before March; a month without movements carries the balance before it.
TEST_F(BalancesTest, MonthsFromTheFirstMovementToTheLast) {
    cari(1, QDate(2023, 3, 5), "100");
    cari(2, QDate(2023, 3, 30), "-30");
    cari(3, QDate(2023, 5, 1), "10.5");
    cari(4, QDate(2024, 2, 29), "-200");
    const MonthlyBalances b = ComputeMonthlyBalances(dm.T_Cari, CariFields);
    EXPECT_EQ(b.years, (QList<int>{2023, 2024}));
    ASSERT_EQ(b.months.size(), 12);
    EXPECT_EQ(b.months.first(), (MonthBalance{2023, 3, money("70")}));
    EXPECT_EQ(b.months[1], (MonthBalance{2023, 4, money("70")})); // no movements: carried
    EXPECT_EQ(b.months[2], (MonthBalance{2023, 5, money("80.5")}));
    EXPECT_EQ(b.months.last(), (MonthBalance{2024, 2, money("-119.5")}));

    const YearPoints y2024 = PointsOfYear(b, 2024);
    EXPECT_EQ(y2024.points[0], money("80.5"));
    EXPECT_EQ(y2024.points[1], money("-119.5"));
    for (int m = 2; m < 12; ++m)
        EXPECT_FALSE(y2024.points[std::size_t(m)].has_value()) << "month " << m + 1;
    // A negative balance takes the axis below 0; the top stays at least 0.
    EXPECT_EQ(y2024.minimum, money("-119.5"));
    EXPECT_EQ(y2024.maximum, money("80.5"));

    const YearPoints y2023 = PointsOfYear(b, 2023);
    EXPECT_FALSE(y2023.points[0].has_value());
    EXPECT_FALSE(y2023.points[1].has_value());
    EXPECT_EQ(y2023.points[2], money("70"));
    EXPECT_EQ(y2023.points[11], money("80.5"));
    // All positive: the axis runs from 0 to the highest balance.
    EXPECT_EQ(y2023.minimum, Amount());
    EXPECT_EQ(y2023.maximum, money("80.5"));
}

// The view's quick search and period filter are ignored while computing and stay in place;
// the cursor does not move.
TEST_F(BalancesTest, IgnoresTheFilterAndLeavesItInPlace) {
    cari(1, QDate(2025, 1, 10), "10");
    cari(2, QDate(2025, 2, 10), "20");
    cari(3, QDate(2025, 3, 10), "40");
    auto& t = dm.T_Cari;
    const QString filter = QStringLiteral("TARIH >= '01.03.2025'");
    t.setFilter(filter);
    t.setFiltered(true);
    ASSERT_EQ(t.rowCount(), 1);
    const MonthlyBalances b = ComputeMonthlyBalances(t, CariFields);
    ASSERT_EQ(b.months.size(), 3);
    EXPECT_EQ(b.months.last().balance, money("70"));
    EXPECT_TRUE(t.isFiltered());
    EXPECT_EQ(t.filter(), filter);
    EXPECT_EQ(t.rowCount(), 1);
}

// The carry-over row: the account view holds every movement it sums, so it would count them
// twice; the cash and bank views hold only later movements, so it is their opening balance.
TEST_F(BalancesTest, CarryOverRowCountsOnlyWhereItStandsForUnloadedMovements) {
    cari(1, QDate(2025, 1, 10), "10");
    cari(99999999, QDate(2025, 2, 1), "10", QStringLiteral("Z"));
    cari(2, QDate(2025, 2, 10), "5");
    const MonthlyBalances account = ComputeMonthlyBalances(dm.T_Cari, CariFields);
    EXPECT_EQ(account.months.last().balance, money("15"));

    auto& k = dm.T_Kasa;
    auto add = [&k](int id, const QDate& day, const char* type, const char* income) {
        k.append();
        k.field(M::ID).setInteger(id);
        k.field(M::TARIH).setDate(day);
        k.field(M::TUR).setString(QString::fromLatin1(type));
        k.field(M::GELIR).setAmount(money(income));
        k.post();
    };
    add(99999999, QDate(2025, 2, 1), "Z", "500");
    add(1, QDate(2025, 2, 3), "C", "1");
    const MonthlyBalances cash = ComputeMonthlyBalances(k, KasaFields);
    ASSERT_EQ(cash.months.size(), 1);
    EXPECT_EQ(cash.months.first().balance, money("501"));
}

// A view without movements has no years and no points: the chart shows its empty state.
TEST_F(BalancesTest, NoMovementsNoYears) {
    const MonthlyBalances b = ComputeMonthlyBalances(dm.T_Cari, CariFields);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(b.years.isEmpty());
}

} // namespace
} // namespace velor::reports::test
