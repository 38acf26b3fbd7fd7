#include "ui/cashbank/CashBankFilter.h"
#include "ui/cashbank/Iban.h"

#include <gtest/gtest.h>

namespace velor::cashbank::test {
namespace {

// Guards the exact filter expressions of the quick searches: field, prefix or contains, Turkish
// upper (and lower) case, quotes, status and balance boxes, the kind letters of each side.
TEST(CashBankFilterTest, QuickFilters) {
    const struct {
        const char* what;
        QString text;
        int field, status, balance;
        bool startsWith;
        QString expected;
    } cards[] = {
        {"nothing", "Kasa Adı ile Hızlı Ara", 2, 0, 0, false, "(ID>0)"},
        {"name contains", "şube", 2, 0, 0, false, "(ID>0) and (KASAADI like '*ŞUBE*')"},
        {"code prefix", " k0'1 ", 0, 2, 1, true,
         "(ID>0) and (KOD like 'K0\"1*') and (DURUM = 1) and (BAKIYE > 0)"},
        {"passive, both", "", 1, 1, 3, false, "(ID>0) and (DURUM = 0) and (BAKIYE <> 0)"},
    };
    for (const auto& c : cards) {
        CardQuickSearch s{c.text,      "Kasa Adı ile Hızlı Ara", c.field, c.status, c.balance,
                          c.startsWith};
        EXPECT_EQ(QuickCardFilter(CashSide(), s), c.expected) << c.what;
    }
    CardQuickSearch bank{"ziraat", "", 2, 0, 2, false};
    EXPECT_EQ(QuickCardFilter(BankSide(), bank),
              "(ID>0) and (BANKAADI like '*ZİRAAT*') and (BAKIYE < 0)");

    const struct {
        const char* what;
        const Side& side;
        QString text;
        int field, kind;
        bool startsWith;
        QString expected;
    } movements[] = {
        {"placeholder, Tümü", CashSide(), "Açıklama ile Hızlı Ara", 2, 0, false, ""},
        {"two words", CashSide(), "kira  ödeme", 2, 0, false,
         "(ID>0) and ((ACIKLAMA like '*KİRA*' and ACIKLAMA like '*ÖDEME*') or "
         "(ACIKLAMA like '*kira*' and ACIKLAMA like '*ödeme*'))"},
        {"description prefix", CashSide(), "Kira", 2, 0, true,
         "(ID>0) and (ACIKLAMA like 'KİRA*' or ACIKLAMA like 'kira*')"},
        {"kind only", CashSide(), "", 2, 2, false, "(ID>0) and (TUR ='T')"},
        {"bank kind", BankSide(), "", 2, 5, false, "(ID>0) and (TUR ='P')"},
        {"special code", BankSide(), "ab", 1, 3, false,
         "(ID>0) and (OKOD like '*AB*') and (TUR ='V')"},
    };
    for (const auto& c : movements) {
        MovementQuickSearch s{c.text, "Açıklama ile Hızlı Ara", c.field, c.kind, c.startsWith};
        EXPECT_EQ(QuickMovementFilter(c.side, s), c.expected) << c.what;
    }
}

// Guards the slots the detailed searches fill, on each side's own numbers: the bank's account
// name and IBAN sit between the name and the status, and every movement slot moves by two.
TEST(CashBankFilterTest, DetailedFiltersReadTheirSidesSlots) {
    SearchSlots cash;
    cash[2] = "merkez";
    cash[3] = "2";
    cash[4] = "usd";
    cash[5] = "3";
    EXPECT_EQ(DetailedCardFilter(CashSide(), cash, false),
              "(ID>0) and (KASAADI like '*MERKEZ*') and (DURUM = 0) and (PBIRIM = 'USD' ) and "
              "(BAKIYE <> 0)");
    SearchSlots bank;
    bank[4] = "TR33";
    bank[5] = "1";
    EXPECT_EQ(DetailedCardFilter(BankSide(), bank, true),
              "(ID>0) and (IBAN like 'TR33*') and (DURUM = 1)");
    bank[4] = "0006";
    EXPECT_EQ(DetailedCardFilter(BankSide(), bank, false),
              "(ID>0) and (IBAN like '*0006*') and (DURUM = 1)");

    SearchSlots m;
    m[9] = "1"; // the cash carry-over slot: no filter
    EXPECT_EQ(DetailedMovementFilter(CashSide(), m, false), "");
    m[10] = "3";
    m[13] = "kira ödemesi";
    EXPECT_EQ(DetailedMovementFilter(CashSide(), m, false),
              "(ID>0) and (TUR ='D') and (ACIKLAMA like '*KİRA ÖDEMESİ*' or ACIKLAMA like "
              "'*kira ödemesi*')");
    // On the bank side slot 10 is the last date and slot 13 the code.
    EXPECT_EQ(DetailedMovementFilter(BankSide(), m, false),
              "(ID>0) and (KOD like '*KİRA ÖDEMESİ*')");
    SearchSlots b;
    b[12] = "6";
    b[13] = "h1";
    EXPECT_EQ(DetailedMovementFilter(BankSide(), b, true),
              "(ID>0) and (TUR ='R') and (KOD like 'H1*')");
}

// Guards the entry window a kind opens, and the pairs that only the bank side has.
TEST(CashBankFilterTest, KindsOpenTheirWindows) {
    const struct {
        const Side& side;
        const char* kind;
        int window;
    } cases[] = {{CashSide(), "C", 1},  {CashSide(), "T", 2},  {CashSide(), "D", 1},
                 {CashSide(), "O", 2},  {CashSide(), "U", 0},  {CashSide(), "UV", 0},
                 {BankSide(), "UV", 2}, {BankSide(), "PR", 2}, {BankSide(), "UP", 0},
                 {BankSide(), "T", 0},  {BankSide(), "V", 2},  {BankSide(), "Z", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.side.windowOf(QString::fromLatin1(c.kind)), c.window)
            << c.side.word.toStdString() << " " << c.kind;
}

} // namespace
} // namespace velor::cashbank::test

namespace velor::cashbank::test {
namespace {

// Guards the IBAN check: the country's length and the ISO 13616 check number, blanks and
// letter case ignored.
TEST(IbanTest, LengthAndCheckNumber) {
    const struct {
        const char* iban;
        bool valid;
    } cases[] = {
        {"TR62 0001 0012 3456 7890 1234 56", true},  {"tr330006100519786457841326", true},
        {"DE89 3704 0044 0532 0130 00", true},       {"GB82 WEST 1234 5698 7654 32", true},
        {"TR63 0001 0012 3456 7890 1234 56", false}, // check number off by one
        {"TR62 0001 0012 3456 7890 1234 5", false},  // one short of Turkey's 26
        {"DE89 3704 0044 0532 0130 000", false},     // one over Germany's 22
        {"XX62 0001 0012 3456 7890 1234 56", false}, // no such country
        {"TR62 0001 0012 3456 7890 1234 5!", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidIban(QString::fromLatin1(c.iban)), c.valid) << c.iban;
}

} // namespace
} // namespace velor::cashbank::test
