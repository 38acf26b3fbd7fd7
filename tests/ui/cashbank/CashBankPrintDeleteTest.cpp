// The cash and bank pages' print and delete commands, and the receipts of their entry windows.

#include "CashBankFixture.h"

#include "ui/cashbank/KasaDetay2.h"
#include "ui/records/Sil.h"

#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/CurrencyEdit.h"
#include "printing/Receipt.h"

#include <QLineEdit>

namespace velor::cashbank::test {
namespace {

namespace K = velor::data::fld::KasaKart;
using velor::Amount;
using velor::printing::BalanceEffect;
using velor::printing::ReceiptCard;
using velor::printing::ReceiptInput;

using CashBankPrintDeleteTest = CashBankTest;

// Guards what a receipt shows for each entry window: a general income or expense shows the
// box itself, a movement against an account shows the account with the box as a line of it,
// and the balance moves the way the movement moves that card.
TEST_F(CashBankPrintDeleteTest, ReceiptOfEachEntryWindow) {
    Tfrm_Kasa& f = page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("MERKEZ KASA")));
    const Amount balance =
        m_dm->T_KasaKart.amount(m_dm->KasaCardRecord(m_dm->LoadedKasaID), K::BAKIYE);

    ReceiptInput income;
    ASSERT_TRUE(DriveModal<Tfrm_KasaDetay>([&] { f.OpenMovementEntry(QStringLiteral("C")); },
                                           [&](Tfrm_KasaDetay* w) {
                                               w->CurrencyEdit1->setValue(Amount::fromDouble(100));
                                               income = w->receiptInput();
                                           }));
    EXPECT_EQ(income.dep, QStringLiteral("KASA"));
    EXPECT_EQ(income.card, ReceiptCard::Kasa);
    EXPECT_EQ(income.cardId, m_dm->LoadedKasaID);
    EXPECT_EQ(income.type, QStringLiteral("C"));
    EXPECT_TRUE(income.kasa.isEmpty());
    EXPECT_EQ(velor::printing::BalanceAfter(balance, income), balance + Amount::fromDouble(100));

    const int cid = cariId(QStringLiteral("GÜNEŞ KIRTASİYE"));
    ReceiptInput collection;
    ASSERT_TRUE(DriveModal<Tfrm_KasaDetay2>([&] { f.OpenMovementEntry(QStringLiteral("T")); },
                                            [&](Tfrm_KasaDetay2* w) {
                                                w->Edit3->setText(
                                                    QStringLiteral("GÜNEŞ KIRTASİYE"));
                                                w->Edit3->setProperty("tag", cid);
                                                w->CurrencyEdit1->setValue(Amount::fromDouble(60));
                                                collection = w->receiptInput();
                                            }));
    EXPECT_EQ(collection.dep, QStringLiteral("CARI"));
    EXPECT_EQ(collection.card, ReceiptCard::Cari);
    EXPECT_EQ(collection.cardId, cid);
    EXPECT_EQ(collection.kasa, QStringLiteral("TL - MERKEZ KASA"));
    EXPECT_TRUE(collection.banka.isEmpty());
    EXPECT_EQ(collection.effect, BalanceEffect::Subtracts);
}

// Guards the delete command of the movement view: Ctrl+S opens the confirmation for a cash
// movement, and after it the row is gone and the box's expense is lower, without a reload.
TEST_F(CashBankPrintDeleteTest, DeletingACashMovementFromItsPage) {
    page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("MERKEZ KASA")));
    auto& t = m_dm->T_Kasa;
    ASSERT_TRUE(t.locate(QStringLiteral("TUR"), QStringLiteral("D")));
    const int did = t.integer(t.currentRecord(), M::ID);
    const Amount amount = t.amount(t.currentRecord(), M::GIDER);
    const Amount expense =
        m_dm->T_KasaKart.amount(m_dm->KasaCardRecord(m_dm->LoadedKasaID), K::GIDER);
    ASSERT_GT(amount, Amount());

    bool opened = false;
    ASSERT_TRUE(DriveModal<Tfrm_Sil>([&] { ASSERT_TRUE(run(QStringLiteral("PKHSil"))); },
                                     [&](Tfrm_Sil* w) {
                                         opened = true;
                                         EXPECT_EQ(w->kind(), DeleteKind::KasaHareket);
                                         if (w->passwordShown())
                                             w->Edit1->setText(QStringLiteral("demo1234"));
                                         w->EvetClick();
                                     }));
    ASSERT_TRUE(opened);
    EXPECT_FALSE(t.locate(QStringLiteral("ID"), did));
    EXPECT_EQ(m_dm->T_KasaKart.amount(m_dm->KasaCardRecord(m_dm->LoadedKasaID), K::GIDER),
              expense - amount);
}

} // namespace
} // namespace velor::cashbank::test
