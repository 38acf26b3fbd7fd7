#include "ui/lists/MovementRows.h"

#include "data/DataModule.h"
#include "data/Tables.h"

#include <gtest/gtest.h>

using velor::Amount;
using velor::lists::MovementFields;
using velor::table::RecordTable;
namespace C = velor::data::fld::Cari;
namespace K = velor::data::fld::CariKart;

namespace {

const MovementFields Fields{C::ID,  C::CID,      C::TARIH, C::SAAT,  C::KOD,
                            C::TUR, C::ACIKLAMA, C::BORC,  C::ALACAK};

class MovementRowsTest : public ::testing::Test {
protected:
    void add(int id, const QDate& day, const char* tur, double debit, double credit) {
        RecordTable& t = m_dm.T_Cari;
        t.append();
        t.field(C::ID).setInteger(id);
        t.field(C::CID).setInteger(7);
        t.field(C::TARIH).setDate(day);
        t.field(C::SAAT).setTime(QTime(10, 0));
        t.field(C::TUR).setString(QString::fromLatin1(tur));
        if (debit > 0)
            t.field(C::BORC).setAmount(Amount::fromDouble(debit));
        if (credit > 0)
            t.field(C::ALACAK).setAmount(Amount::fromDouble(credit));
        t.post();
    }
    TDM m_dm;
};

// Guards the carry-over row: gross sums of the earlier movements (the row on the start day and
// an old carry-over row not counted), its texts, and its balance.
TEST_F(MovementRowsTest, CarryOverRowBringsTheEarlierBalanceForward) {
    const QDate start(2026, 3, 1);
    add(1, QDate(2026, 1, 5), "Y", 0, 250);
    add(2, QDate(2026, 2, 10), "B", 100, 0);
    add(3, start, "B", 40, 0);
    RecordTable& t = m_dm.T_Cari;
    velor::lists::CarryOver c = velor::lists::AddCarryOverRow(t, Fields, 7, start);
    ASSERT_TRUE(c.added);
    EXPECT_EQ(c.balance(), Amount::fromDouble(-150));
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), velor::lists::CarryOverId));
    const auto row = t.current();
    EXPECT_EQ(row.text(C::KOD), QStringLiteral("Devir"));
    EXPECT_EQ(row.text(C::TUR), QStringLiteral("Z"));
    EXPECT_EQ(row.text(C::ACIKLAMA), QStringLiteral("01.03.2026 - Önceki DEVİR"));
    EXPECT_EQ(row.amount(C::BORC), Amount::fromDouble(100));
    EXPECT_EQ(row.amount(C::ALACAK), Amount::fromDouble(250));
    EXPECT_EQ(row.date(C::TARIH), start);

    // The totals count the row's sums but not the row.
    const velor::lists::ShownTotals s = velor::lists::SumShownRows(t, Fields);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.plus, Amount::fromDouble(240));
    EXPECT_EQ(s.minus, Amount::fromDouble(500));

    // A second pass ignores the first row, and removing it leaves the movements alone.
    c = velor::lists::AddCarryOverRow(t, Fields, 7, QDate(2026, 2, 1));
    EXPECT_EQ(c.balance(), Amount::fromDouble(-250));
    velor::lists::RemoveCarryOverRow(t, Fields);
    velor::lists::RemoveCarryOverRow(t, Fields);
    EXPECT_EQ(t.totalCount(), 3);
}

// Guards against a row for earlier movements whose debits and credits are equal.
TEST_F(MovementRowsTest, NoCarryOverRowWhenTheEarlierMovementsBalance) {
    add(1, QDate(2026, 1, 5), "B", 80, 0);
    add(2, QDate(2026, 1, 6), "T", 0, 80);
    const velor::lists::CarryOver c =
        velor::lists::AddCarryOverRow(m_dm.T_Cari, Fields, 7, QDate(2026, 2, 1));
    EXPECT_FALSE(c.added);
    EXPECT_EQ(m_dm.T_Cari.totalCount(), 2);
}

// Guards against a local correction of a card that is filtered out switching the list's
// filter off for good or moving its cursor.
TEST_F(MovementRowsTest, EditingAFilteredOutRecordKeepsFilterAndCursor) {
    RecordTable& cards = m_dm.T_CariKart;
    for (int id : {1, 2, 3}) {
        cards.append();
        cards.field(K::ID).setInteger(id);
        cards.field(K::UNVAN).setString(QStringLiteral("KART %1").arg(id));
        cards.post();
    }
    cards.setFilter(QStringLiteral("ID <> 2"));
    cards.setFiltered(true);
    cards.locate(QStringLiteral("ID"), 3);
    const auto hidden = m_dm.CariCardRecord(2);
    ASSERT_NE(hidden, velor::table::NoRecord);
    velor::lists::EditRecord(cards, hidden, [](RecordTable& t) {
        t.field(K::BAKIYE).setAmount(Amount::fromDouble(12.5));
    });
    EXPECT_EQ(cards.amount(hidden, K::BAKIYE), Amount::fromDouble(12.5));
    EXPECT_TRUE(cards.isFiltered());
    EXPECT_EQ(cards.rowCount(), 2);
    EXPECT_EQ(cards.current().integer(K::ID), 3);
}

// Guards the position kept over a refresh: the current row, and the rows below it first.
TEST_F(MovementRowsTest, PositionGoesToTheLastShownRowAndBack) {
    for (int i = 1; i <= 20; ++i)
        add(i, QDate(2026, 1, i), "B", i, 0);
    RecordTable& t = m_dm.T_Cari;
    t.setRecNo(5);
    const velor::lists::ScreenPosition p = velor::lists::SavePosition(t, 6);
    QList<int> visited;
    QObject::connect(&t, &RecordTable::afterScroll, &t, [&] { visited << t.recNo(); });
    t.first();
    visited.clear();
    velor::lists::RestorePosition(t, p);
    EXPECT_EQ(visited, (QList<int>{11, 5}));
    EXPECT_EQ(t.recNo(), 5);
}

} // namespace
