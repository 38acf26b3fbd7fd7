#include "core/MovementSides.h"

#include <gtest/gtest.h>

#include <string>

using velor::Ledger;
using velor::SidesOf;

namespace {

// A type on both sides of one ledger would count twice and leave the balance unchanged.
TEST(MovementSides, NoTypeCountsOnBothSidesAndTheCarryOverRowOnNone) {
    for (const Ledger ledger : {Ledger::Cari, Ledger::Kasa, Ledger::Banka}) {
        const velor::LedgerSides s = SidesOf(ledger);
        for (const char16_t code : s.plus)
            EXPECT_FALSE(velor::IsOneOf(code, s.minus)) << char(code);
        EXPECT_FALSE(velor::IsOneOf(u'Z', s.plus));
        EXPECT_FALSE(velor::IsOneOf(u'Z', s.minus));
        EXPECT_TRUE(velor::IsOneOf(s.openingPlus[0], s.plus));
        EXPECT_TRUE(velor::IsOneOf(s.openingMinus[0], s.minus));
    }
}

// Collections lower an account's balance and payments raise it; a cash box takes a cash
// collection ("T") in and a cash payment ("O") out.
TEST(MovementSides, CollectionsAndPaymentsSitOnTheSidesTheBooksExpect) {
    const velor::LedgerSides cari = SidesOf(Ledger::Cari);
    for (const char16_t code : velor::Collections)
        EXPECT_TRUE(velor::IsOneOf(code, cari.minus)) << char(code);
    for (const char16_t code : velor::Payments)
        EXPECT_TRUE(velor::IsOneOf(code, cari.plus)) << char(code);
    EXPECT_TRUE(velor::IsOneOf(u'T', SidesOf(Ledger::Kasa).plus));
    EXPECT_TRUE(velor::IsOneOf(u'O', SidesOf(Ledger::Kasa).minus));
    EXPECT_TRUE(velor::IsOneOf(u'V', SidesOf(Ledger::Banka).plus));
    EXPECT_TRUE(velor::IsOneOf(u'R', SidesOf(Ledger::Banka).minus));
    EXPECT_FALSE(velor::IsOneOf(0, cari.plus));
}

TEST(MovementSides, SqlCodeListQuotesEachCode) {
    EXPECT_EQ(velor::SqlCodeList(u"TUV"), QByteArray("('T', 'U', 'V')"));
    EXPECT_EQ(velor::SqlCodeList(u"C"), QByteArray("('C')"));
}

} // namespace
