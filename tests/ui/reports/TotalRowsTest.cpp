// What the totals window sums, computed from the record tables as the lists show them.
#include "ui/reports/TotalRows.h"

#include "core/Amount.h"
#include "data/DataModule.h"
#include "data/Tables.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace velor::reports::test {
namespace {

using velor::Amount;
using velor::table::RecordTable;
using Fields = std::initializer_list<std::pair<const char*, const char*>>;

// Parses the text into an Amount and dereferences the result without checking it, so every literal
// given here must be a valid amount.
Amount money(const char* text) {
    return *Amount::parse(text);
}

// Appends one record, sets each listed field from its text and posts it. Names are read as Latin-1
// and values as UTF-8, so Turkish letters such as those in "ŞUBE" reach the table intact.
void addRow(RecordTable& t, Fields fields) {
    t.append();
    for (const auto& [name, value] : fields)
        t.fieldByName(QString::fromLatin1(name)).setString(QString::fromUtf8(value));
    t.post();
}

// Label, amount and currency of each line, headers and separators included.
struct Line {
    const char* label;
    const char* amount; // "" for a line without an amount
    const char* currency;
};

// Checks the sheet line by line: the label and currency always, the amount only where one is
// expected. Header and separator lines therefore skip the amount comparison.
void expectLines(const TotalsSheet& sheet, std::initializer_list<Line> expected) {
    // ASSERT_EQ returns from this helper on a count mismatch, so the loop below never indexes past
    // the end of sheet.lines.
    ASSERT_EQ(sheet.lines.size(), qsizetype(expected.size()));
    int i = 0;
    for (const Line& e : expected) {
        // The index is incremented here, before the messages below, so a failure reports 1-based
        // line numbers.
        const TotalLine& got = sheet.lines[i++];
        EXPECT_EQ(got.label, QString::fromUtf8(e.label)) << "line " << i;
        EXPECT_EQ(got.currency, QString::fromLatin1(e.currency)) << "line " << i;
        if (*e.amount)
            EXPECT_EQ(got.amount, money(e.amount)) << "line " << i << " " << e.label;
    }
}

class TotalRowsTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test gets its own data module and no rows
    // carry over between tests.
    TDM dm;
};

// A card whose debit equals its credit counts in the debit and credit sums but in neither the
// receivable nor the payable one; a card without either is left out, and a currency that only
// such cards use gets no block; the blocks come in code order.
TEST_F(TotalRowsTest, AccountCardsSplitBalancesBySignAndSkipUntouchedCards) {
    // In TL, card 2 gives 50/50 and card 3 gives 10/35.5. That makes debit 60 and credit
    // −(50+35.5) = −85.5, with credits shown negative. Only card 3 has a balance, −25.5, so it
    // goes to payable and receivable stays 0. The all-zero EUR card 4 produces no EUR block.
    auto& t = dm.T_CariKart;
    addRow(t,
           {{"ID", "1"}, {"PBIRIM", "USD"}, {"BORC", "100"}, {"ALACAK", "40"}, {"BAKIYE", "60"}});
    addRow(t, {{"ID", "2"}, {"PBIRIM", "TL"}, {"BORC", "50"}, {"ALACAK", "50"}, {"BAKIYE", "0"}});
    addRow(
        t,
        {{"ID", "3"}, {"PBIRIM", "TL"}, {"BORC", "10"}, {"ALACAK", "35.5"}, {"BAKIYE", "-25.5"}});
    addRow(t, {{"ID", "4"}, {"PBIRIM", "EUR"}, {"BORC", "0"}, {"ALACAK", "0"}, {"BAKIYE", "0"}});
    const TotalsSheet sheet = ComputeTotals(TotalKind::CariKart, t);
    expectLines(sheet, {{"TL Hesapları", "", ""},
                        {"   Toplam Borç", "60", "TL"},
                        {"   Toplam Alacak", "-85.5", "TL"},
                        {"   Toplam Tahsil Edilecek", "0", "TL"},
                        {"   Toplam Ödenecek", "-25.5", "TL"},
                        {"   Toplam Bakiye", "-25.5", "TL"},
                        {"USD Hesapları", "", ""},
                        {"   Toplam Borç", "100", "USD"},
                        {"   Toplam Alacak", "-40", "USD"},
                        {"   Toplam Tahsil Edilecek", "60", "USD"},
                        {"   Toplam Ödenecek", "0", "USD"},
                        {"   Toplam Bakiye", "60", "USD"}});
    // The header line and the receivable line (index 3) are bold, while the debit line (index 1)
    // is not.
    EXPECT_TRUE(sheet.lines[0].bold);
    EXPECT_FALSE(sheet.lines[1].bold);
    EXPECT_TRUE(sheet.lines[3].bold);
    // CariKart with two currencies gives 535, between its one-currency 430 and three-currency 568
    // in the height test below.
    EXPECT_EQ(sheet.height, 535); // two currencies
}

// Only the rows the list's filter lets through are summed, and the cursor stays put.
TEST_F(TotalRowsTest, FilteredListSumsOnlyTheRowsShown) {
    // The filter below matches cards 2 and 3 but not MERKEZ. So income is 7 + 1000 = 1007, expense
    // is −2, and the balance is 1005.
    auto& t = dm.T_KasaKart;
    addRow(t, {{"ID", "1"}, {"PBIRIM", "TL"}, {"KASAADI", "MERKEZ"}, {"GELIR", "10"}});
    addRow(t, {{"ID", "2"}, {"PBIRIM", "TL"}, {"KASAADI", "ŞUBE"}, {"GELIR", "7"}, {"GIDER", "2"}});
    addRow(t, {{"ID", "3"}, {"PBIRIM", "TL"}, {"KASAADI", "ŞUBE 2"}, {"GELIR", "1000"}});
    t.setFilter(QStringLiteral("KASAADI like 'ŞUBE*'"));
    t.setFiltered(true);
    // The cursor is moved off the first row before computing, so the checks after ComputeTotals
    // can show it was restored and not just left at the start.
    t.setRecNo(2);
    const TotalsSheet sheet = ComputeTotals(TotalKind::KasaKart, t);
    expectLines(sheet, {{"TL Hesapları", "", ""},
                        {"   Toplam Gelir", "1007", "TL"},
                        {"   Toplam Gider", "-2", "TL"},
                        {"   Toplam Bakiye", "1005", "TL"}});
    // ComputeTotals walks the table, yet the current record and the filter text must come back
    // unchanged.
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(t.filter(), QStringLiteral("KASAADI like 'ŞUBE*'"));
}

// The window's height follows the number of currencies, per kind.
TEST_F(TotalRowsTest, HeightFollowsTheCurrencyCount) {
    struct Case {
        TotalKind kind;
        int currencies;
        int height;
    };
    // For KasaKart, one and two currencies share 430 and the height only grows at three. The kinds
    // also differ at three currencies: CariKart gives 568 where the others give 535.
    const Case cases[] = {
        {TotalKind::KasaKart, 1, 430},   {TotalKind::KasaKart, 2, 430},
        {TotalKind::KasaKart, 3, 535},   {TotalKind::BankaKart, 3, 535},
        {TotalKind::CariKart, 1, 430},   {TotalKind::CariKart, 3, 568},
        {TotalKind::Hatirlatma, 1, 436}, {TotalKind::Hatirlatma, 2, 535},
        {TotalKind::Rapor, 1, 430},      {TotalKind::Rapor, 2, 470},
        {TotalKind::Rapor, 3, 535},
    };
    const char* const codes[] = {"TL", "USD", "EUR"};
    for (const Case& c : cases) {
        // A fresh data module per case keeps the currencies of earlier cases out of this case's
        // count.
        TDM local;
        for (int i = 0; i < c.currencies; ++i) {
            // Currencies are added in the order TL, USD, EUR, so a count of n uses the first n
            // codes.
            const char* code = codes[i];
            switch (c.kind) {
            case TotalKind::KasaKart:
                addRow(local.T_KasaKart, {{"ID", "1"}, {"PBIRIM", code}, {"GELIR", "1"}});
                break;
            case TotalKind::BankaKart:
                addRow(local.T_BankaKart, {{"ID", "1"}, {"PBIRIM", code}, {"GIDER", "1"}});
                break;
            case TotalKind::CariKart:
                addRow(local.T_CariKart,
                       {{"ID", "1"}, {"PBIRIM", code}, {"BORC", "1"}, {"BAKIYE", "1"}});
                break;
            case TotalKind::Hatirlatma:
                addRow(local.T_Hatirlatma,
                       {{"ID", "1"}, {"PBIRIM", code}, {"TUTAR", "1"}, {"TUR", "A"}});
                break;
            // TotalKind::Rapor is the only kind in the cases that reaches this branch, and its
            // rows go to the report table.
            default:
                addRow(local.T_RaporCari,
                       {{"ID", "1"}, {"PBIRIM", code}, {"TUR", "B"}, {"BORC", "1"}});
            }
        }
        // Picks the table that was filled for the case's kind, matching the switch above.
        const RecordTable& t = c.kind == TotalKind::KasaKart    ? local.T_KasaKart
                               : c.kind == TotalKind::BankaKart ? local.T_BankaKart
                               : c.kind == TotalKind::CariKart  ? local.T_CariKart
                               : c.kind == TotalKind::Rapor     ? local.T_RaporCari
                                                                : local.T_Hatirlatma;
        EXPECT_EQ(ComputeTotals(c.kind, t).height, c.height)
            << TotalKindText(c.kind).toStdString() << " with " << c.currencies;
    }
}

// Reminders: TL's block before USD's; a passive reminder that is also completed counts in
// both rows, and only active, unsettled reminders wait.
TEST_F(TotalRowsTest, RemindersByDirectionAndState) {
    auto& t = dm.T_Hatirlatma;
    // The USD row is added first, yet TL's block comes first in the expected lines.
    addRow(t, {{"ID", "1"}, {"PBIRIM", "USD"}, {"TUR", "B"}, {"TUTAR", "5"}, {"DURUM", "1"}});
    // The TL collections are 2 (A, 100, active), 3 (C, 20, passive, TODID set) and 4 (G, 3,
    // active, TODID set). Total: 100+20+3 = 123. Passive: 20. Completed, those with TODID: 20+3 =
    // 23. Waiting, active and without TODID: only 100.
    addRow(t, {{"ID", "2"}, {"PBIRIM", "TL"}, {"TUR", "A"}, {"TUTAR", "100"}, {"DURUM", "1"}});
    addRow(t, {{"ID", "3"},
               {"PBIRIM", "TL"},
               {"TUR", "C"},
               {"TUTAR", "20"},
               {"DURUM", "0"},
               {"TODID", "9"}});
    addRow(t, {{"ID", "4"},
               {"PBIRIM", "TL"},
               {"TUR", "G"},
               {"TUTAR", "3"},
               {"DURUM", "1"},
               {"TODID", "7"}});
    // A zero amount leaves every payment sum in TL at 0, whichever line this type would fall
    // under.
    addRow(t, {{"ID", "5"}, {"PBIRIM", "TL"}, {"TUR", "D"}, {"TUTAR", "0"}, {"DURUM", "1"}});
    // The USD row (B, 5, active) gives a payment total of 5. With no TODID it is also waiting, so
    // waiting payments are 5.
    expectLines(ComputeTotals(TotalKind::Hatirlatma, t), {{"TL Hesapları", "", ""},
                                                          {"   Toplam Tahsilat", "123", "TL"},
                                                          {"   Pasif Tahsilat", "20", "TL"},
                                                          {"   Tamamlanan Tahsilat", "23", "TL"},
                                                          {"   Bekleyen Tahsilat", "100", "TL"},
                                                          {"   Toplam Ödeme", "0", "TL"},
                                                          {"   Pasif Ödeme", "0", "TL"},
                                                          {"   Tamamlanan Ödeme", "0", "TL"},
                                                          {"   Bekleyen Ödeme", "0", "TL"},
                                                          {"USD Hesapları", "", ""},
                                                          {"   Toplam Tahsilat", "0", "USD"},
                                                          {"   Pasif Tahsilat", "0", "USD"},
                                                          {"   Tamamlanan Tahsilat", "0", "USD"},
                                                          {"   Bekleyen Tahsilat", "0", "USD"},
                                                          {"   Toplam Ödeme", "5", "USD"},
                                                          {"   Pasif Ödeme", "0", "USD"},
                                                          {"   Tamamlanan Ödeme", "0", "USD"},
                                                          {"   Bekleyen Ödeme", "5", "USD"}});
}

// An account's movements: the carry-over row counts in no line, a collection is a credit, the
// totals follow the sides of each type and the separator starts selected.
TEST_F(TotalRowsTest, AccountMovementsLeaveTheCarryOverRowOut) {
    auto& t = dm.T_Cari;
    // The carry-over row's 5000 debit and 1 credit appear in no line.
    addRow(t, {{"ID", "99999999"}, {"TUR", "Z"}, {"BORC", "5000"}, {"ALACAK", "1"}});
    addRow(t, {{"ID", "1"}, {"TUR", "B"}, {"BORC", "1000"}});
    addRow(t, {{"ID", "2"}, {"TUR", "X"}, {"BORC", "0.0001"}});
    addRow(t, {{"ID", "3"}, {"TUR", "T"}, {"ALACAK", "250.25"}});
    addRow(t, {{"ID", "4"}, {"TUR", "V"}, {"ALACAK", "0.0002"}});
    addRow(t, {{"ID", "5"}, {"TUR", "Y"}, {"ALACAK", "10"}});
    addRow(t, {{"ID", "6"}, {"TUR", "R"}, {"BORC", "3"}});
    // The currency passed in is stamped on every line, since the movement rows carry none.
    const TotalsSheet sheet = ComputeTotals(TotalKind::CariHesap, t, QStringLiteral("EUR"));
    // Debit is B 1000 + X 0.0001 = 1000.0001. Type R's 3 is listed as a sent transfer but counted
    // on the debit side, so total debit is 1003.0001. Total credit is T 250.25 + V 0.0002 + Y 10 =
    // 260.2502. Balance: 1003.0001 − 260.2502 = 742.7499.
    expectLines(sheet, {{" Borç", "1000.0001", "EUR"},
                        {" Nakit Tahsilat", "250.25", "EUR"},
                        {" K.Kartı ile Tahsilat", "0", "EUR"},
                        {" Gelen Hvl / Eft", "0.0002", "EUR"},
                        {" Alacak", "10", "EUR"},
                        {" Nakit Ödeme", "0", "EUR"},
                        {" K.Kartı ile Ödeme", "0", "EUR"},
                        {" Gönderilen Hvl / Eft", "3", "EUR"},
                        {"", "", ""},
                        {" Toplam Borç", "1003.0001", "EUR"},
                        {" Toplam Alacak", "260.2502", "EUR"},
                        {" Toplam Bakiye", "742.7499", "EUR"}});
    // Index 8 is the empty separator line between the detail lines and the totals.
    EXPECT_EQ(sheet.currentLine, 8);
    EXPECT_EQ(sheet.height, 536);
}

// Cash and bank movements: income and expense by type, a collection of the bank by card or
// transfer is income; heights 430 and 470.
TEST_F(TotalRowsTest, CashAndBankMovementsByType) {
    addRow(dm.T_Kasa, {{"ID", "1"}, {"TUR", "C"}, {"GELIR", "7"}});
    addRow(dm.T_Kasa, {{"ID", "2"}, {"TUR", "T"}, {"GELIR", "3"}});
    addRow(dm.T_Kasa, {{"ID", "3"}, {"TUR", "O"}, {"GIDER", "4"}});
    // The carry-over row's income of 100 is left out: total income is 7 + 3 = 10 and the balance
    // is 10 − 4 = 6.
    addRow(dm.T_Kasa, {{"ID", "99999999"}, {"TUR", "Z"}, {"GELIR", "100"}});
    const TotalsSheet cash = ComputeTotals(TotalKind::KasaHesap, dm.T_Kasa, QStringLiteral("TL"));
    expectLines(cash, {{" Genel Gelir", "7", "TL"},
                       {" Nakit Tahsilat", "3", "TL"},
                       {" Genel Gider", "0", "TL"},
                       {" Nakit Ödeme", "4", "TL"},
                       {"", "", ""},
                       {" Toplam Gelir", "10", "TL"},
                       {" Toplam Gider", "4", "TL"},
                       {" Toplam Bakiye", "6", "TL"}});
    EXPECT_EQ(cash.height, 430);

    // Bank income is U 2 by card plus V 5 by transfer, giving 7. Expense is P 1 plus D 0.5, giving
    // 1.5. Balance: 5.5.
    addRow(dm.T_Banka, {{"ID", "1"}, {"TUR", "U"}, {"GELIR", "2"}});
    addRow(dm.T_Banka, {{"ID", "2"}, {"TUR", "V"}, {"GELIR", "5"}});
    addRow(dm.T_Banka, {{"ID", "3"}, {"TUR", "P"}, {"GIDER", "1"}});
    addRow(dm.T_Banka, {{"ID", "4"}, {"TUR", "D"}, {"GIDER", "0.5"}});
    const TotalsSheet bank = ComputeTotals(TotalKind::BankaHesap, dm.T_Banka, QStringLiteral("TL"));
    expectLines(bank, {{" Genel Gelir", "0", "TL"},
                       {" K.Kartı ile Tahsilat", "2", "TL"},
                       {" Gelen Hvl / Eft", "5", "TL"},
                       {" Genel Gider", "0.5", "TL"},
                       {" K.Kartı ile Ödeme", "1", "TL"},
                       {" Gönderilen Hvl / Eft", "0", "TL"},
                       {"", "", ""},
                       {" Toplam Gelir", "7", "TL"},
                       {" Toplam Gider", "1.5", "TL"},
                       {" Toplam Bakiye", "5.5", "TL"}});
    // The bank sheet has two more detail lines than the cash sheet and is 470 high against 430.
    EXPECT_EQ(bank.height, 470);
}

// Report rows: four sums per currency, exact over many small amounts (a floating-point sum of
// 100,000 times 0.0001 is not 10).
TEST_F(TotalRowsTest, ReportRowsSumExactly) {
    namespace R = velor::data::fld::RaporCari;
    auto& t = dm.T_RaporCari;
    {
        auto load = t.bulkLoad(100000);
        for (int i = 0; i < 100000; ++i) {
            load.beginRow();
            // IDs start at 10, so they stay clear of IDs 2 to 4 added below.
            load.setInteger(R::ID, i + 10);
            load.setText(R::PBIRIM, u"TL");
            load.setText(R::TUR, u"U");
            // The expected 10 over 100,000 rows puts one unit at 0.0001. A sum held in units stays
            // exact where repeated floating-point addition would drift.
            load.setAmount(R::ALACAK, Amount::fromUnits(1));
            load.endRow();
        }
    }
    // The lower-case code still lands in the TL block and no second block appears, so currency
    // codes are matched regardless of case.
    addRow(t, {{"ID", "2"}, {"PBIRIM", "tl"}, {"TUR", "X"}, {"BORC", "2"}});
    addRow(t, {{"ID", "3"}, {"PBIRIM", "TL"}, {"TUR", "A"}, {"ALACAK", "3"}});
    addRow(t, {{"ID", "4"}, {"PBIRIM", "TL"}, {"TUR", "O"}, {"BORC", "4"}});
    // Type X's 2 is debit, U's 10 is collection, A's 3 is credit and O's 4 is payment. That gives
    // four sums under one header.
    expectLines(ComputeTotals(TotalKind::Rapor, t), {{"TL Hesapları", "", ""},
                                                     {"   Toplam Borç", "2", "TL"},
                                                     {"   Toplam Tahsilat", "10", "TL"},
                                                     {"   Toplam Alacak", "3", "TL"},
                                                     {"   Toplam Ödeme", "4", "TL"}});
}

} // namespace
} // namespace velor::reports::test
