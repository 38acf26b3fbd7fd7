// What the print window computes besides the tables: the list totals per currency, the
// paper sizes per kind, and a receipt's balance after its movement.

#include "printing/PrintData.h"
#include "printing/Receipt.h"

#include "data/DataModule.h"
#include "data/Tables.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <utility>

namespace velor::printing {
namespace {

namespace fld = velor::data::fld;
using velor::Amount;
using velor::table::RecordTable;
using Values = std::initializer_list<std::pair<int, QVariant>>;

Amount A(double v) {
    return Amount::fromDouble(v);
}

void add(RecordTable& t, Values values) {
    t.append();
    for (const auto& [field, value] : values)
        t.field(field).setValue(value);
    t.post();
}

TotalsRow row(const char* currency, std::array<double, 4> sums, bool fourth) {
    TotalsRow r;
    r.currency = QString::fromLatin1(currency);
    for (std::size_t i = 0; i < 4; ++i)
        r.sums[i] = A(sums[i]);
    r.hasFourth = fourth;
    return r;
}

class Totals : public ::testing::Test {
protected:
    TDM m_dm;
};

// Two currencies give two rows in the order of their codes; a passive reminder counts in the
// total but not in what is waiting, nor does one already turned into a movement; a reminder of
// an unknown type still makes its currency's row.
TEST_F(Totals, RemindersByCurrencyWithWaitingOnesApart) {
    namespace H = fld::Hatirlatma;
    auto& t = m_dm.T_Hatirlatma;
    add(t, {{H::ID, 1}, {H::TUR, "A"}, {H::TUTAR, 100.0}, {H::DURUM, 1}, {H::PBIRIM, "TL"}});
    add(t, {{H::ID, 2}, {H::TUR, "C"}, {H::TUTAR, 50.5}, {H::DURUM, 0}, {H::PBIRIM, "TL"}});
    add(t, {{H::ID, 3}, {H::TUR, "B"}, {H::TUTAR, 30.0}, {H::DURUM, 1}, {H::PBIRIM, "TL"}});
    add(t, {{H::ID, 4},
            {H::TUR, "D"},
            {H::TUTAR, 20.0},
            {H::DURUM, 1},
            {H::TODID, 9},
            {H::PBIRIM, "TL"}});
    add(t, {{H::ID, 5}, {H::TUR, "I"}, {H::TUTAR, 7.0}, {H::DURUM, 1}, {H::PBIRIM, "EUR"}});
    add(t, {{H::ID, 6}, {H::TUR, "Q"}, {H::TUTAR, 3.0}, {H::DURUM, 1}, {H::PBIRIM, "AUD"}});
    add(t, {{H::ID, 7}, {H::TUR, "A"}, {H::TUTAR, 0.0}, {H::DURUM, 1}, {H::PBIRIM, "USD"}});

    const QList<TotalsRow> expected{row("AUD", {0, 0, 0, 0}, true), row("EUR", {7, 7, 0, 0}, true),
                                    row("TL", {150.5, 100, 50, 30}, true)};
    EXPECT_EQ(ListTotals(m_dm, kind::Hatirlatma), expected);
}

// Accounts: positive and negative balances apart, zero balances give no row at all; only
// the rows the list shows count.
TEST_F(Totals, AccountsSplitByTheSignOfTheBalanceInTheListsFilter) {
    namespace K = fld::CariKart;
    auto& t = m_dm.T_CariKart;
    add(t, {{K::ID, 1}, {K::BAKIYE, 0.0}, {K::PBIRIM, "TL"}, {K::DURUM, 1}});
    EXPECT_TRUE(ListTotals(m_dm, kind::CariKart).isEmpty()) << "all-zero balances";

    add(t, {{K::ID, 2}, {K::BAKIYE, 1200.25}, {K::PBIRIM, "TL"}, {K::DURUM, 1}});
    add(t, {{K::ID, 3}, {K::BAKIYE, -200.0}, {K::PBIRIM, "TL"}, {K::DURUM, 1}});
    add(t, {{K::ID, 4}, {K::BAKIYE, -10.0}, {K::PBIRIM, "USD"}, {K::DURUM, 1}});
    add(t, {{K::ID, 5}, {K::BAKIYE, 999.0}, {K::PBIRIM, "TL"}, {K::DURUM, 0}});
    t.setFilter(QStringLiteral("DURUM=1"));
    t.setFiltered(true);
    const QList<TotalsRow> expected{row("TL", {1200.25, -200, 1000.25, 0}, false),
                                    row("USD", {0, -10, -10, 0}, false)};
    EXPECT_EQ(ListTotals(m_dm, kind::CariKart), expected);

    const auto set = TotalsDataSet(expected);
    ASSERT_EQ(set->rowCount(), 2);
    EXPECT_EQ(set->value(1, QStringLiteral("ID")).toString(), QStringLiteral("2"));
    EXPECT_TRUE(set->value(0, QStringLiteral("TOPLAM4")).isNull()) << "unset for accounts";
}

// Cash boxes count income and expense of cards that have any; reports sum each side by type.
TEST_F(Totals, CashBoxesAndReportRows) {
    namespace KK = fld::KasaKart;
    add(m_dm.T_KasaKart, {{KK::ID, 1}, {KK::GELIR, 500.0}, {KK::GIDER, 120.5}, {KK::PBIRIM, "TL"}});
    add(m_dm.T_KasaKart, {{KK::ID, 2}, {KK::GELIR, 0.0}, {KK::GIDER, 0.0}, {KK::PBIRIM, "EUR"}});
    EXPECT_EQ(ListTotals(m_dm, kind::KasaKart),
              (QList<TotalsRow>{row("TL", {500, -120.5, 379.5, 0}, false)}));

    namespace R = fld::RaporCari;
    auto& r = m_dm.T_RaporCari;
    const std::tuple<const char*, double, double> rows[] = {
        {"B", 100, 0}, {"X", 5, 0}, {"T", 0, 40}, {"U", 0, 1}, {"V", 0, 2},      {"A", 0, 30},
        {"Y", 0, 3},   {"O", 7, 0}, {"P", 8, 0},  {"R", 9, 0}, {"Z", 1000, 1000}};
    int id = 0;
    for (const auto& [type, borc, alacak] : rows)
        add(r, {{R::ID, ++id},
                {R::TUR, type},
                {R::BORC, borc},
                {R::ALACAK, alacak},
                {R::PBIRIM, "TL"}});
    EXPECT_EQ(ListTotals(m_dm, kind::RaporCari),
              (QList<TotalsRow>{row("TL", {105, 43, 33, 24}, true)}));
}

TEST(PaperSizes, PerKind) {
    EXPECT_EQ(PaperSizes(kind::CariKart), QStringList{QStringLiteral("A4")});
    EXPECT_EQ(PaperSizes(kind::KasaHesap),
              (QStringList{QStringLiteral("A4"), QStringLiteral("80mm")}));
    EXPECT_EQ(PaperSizes(kind::DataDetay),
              (QStringList{QStringLiteral("A5"), QStringLiteral("80mm")}));
}

// The balance after the movement: new movements add or take their amount; a change first
// takes the stored amount back.
TEST(Receipt, BalanceAfterTheMovement) {
    struct Case {
        BalanceEffect effect;
        bool change;
        double stored, amount, expected;
    };
    const Case cases[] = {
        {BalanceEffect::Adds, false, 0, 150, 1150},
        {BalanceEffect::Subtracts, false, 0, 150, 850},
        {BalanceEffect::Adds, true, 100, 150, 1050},
        {BalanceEffect::Subtracts, true, 100, 150, 950},
        {BalanceEffect::None, false, 0, 150, 1000},
    };
    for (const Case& c : cases) {
        ReceiptInput in;
        in.effect = c.effect;
        in.change = c.change;
        in.stored = A(c.stored);
        in.tutar = A(c.amount);
        EXPECT_EQ(BalanceAfter(A(1000), in), A(c.expected)) << int(c.effect) << c.change;
    }
}

} // namespace
} // namespace velor::printing
