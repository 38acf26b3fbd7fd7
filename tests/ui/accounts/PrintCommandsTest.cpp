// The account page's print commands and the entry window's print button, each reaching the
// print window with its kind, its grid and the data it prints.

#include "AccountsFixture.h"
#include "EntryFixture.h"

#include "tests/printing/PrintFixture.h"

#include "data/Tables.h"
#include "platform/report/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DateTimeEdit.h"
#include "ui/accounts/CariDetay.h"
#include "ui/accounts/CariDetay2.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace velor::accounts::test {
namespace {

namespace fld = velor::data::fld;
using velor::printing::test::DrivePrint;

// Fixture for the account page's print commands. Its TearDown deletes any print window a test left
// open before the base fixture tears down.
class PagePrint : public AccountsTest {
protected:
    void TearDown() override {
        delete frm_Print.data();
        AccountsTest::TearDown();
    }
};

// "Listeyi Yazdır" of the card list and "Yazdır" of the movements open the print window with
// the list or the statement of the grid they sit over; afterwards the list shows its first
// card, the statement its last row.
TEST_F(PagePrint, CardListAndStatementPrintFromTheirButtons) {
    // The second argument is the card's opening balance. With the debit of 100 and the credit of
    // 40 below, it gives the statement's closing balance: 250 + 100 - 40 = 310.
    const int cid = addCard(QStringLiteral("YAZDIRMA DENEME"), 250);
    addMovement(cid, velor::core::Today().addDays(-3), QStringLiteral("B"), 100,
                QStringLiteral("ilk satış"));
    addMovement(cid, velor::core::Today().addDays(-1), QStringLiteral("A"), 40,
                QStringLiteral("iade"));
    reloadCards();
    Tfrm_Cari& f = frame();
    // Makes the new card current, then moves to the last card. The check after printing can then
    // see that printing the list moved the current row back to the first card.
    ASSERT_TRUE(m_dm->T_CariKart.locate(QStringLiteral("ID"), cid));
    m_dm->T_CariKart.last();

    ASSERT_TRUE(f.CK_Button2->isEnabled());
    // DrivePrint runs the click, hands the print window to the checks once it shows, and returns
    // whether that happened. The list prints under the kind "CariKart" with the A4 card template,
    // and the prepared text must contain the new card's title.
    ASSERT_TRUE(DrivePrint([&] { f.CK_Button2->click(); },
                           [&](Tfrm_Print& w) {
                               EXPECT_EQ(w.kind(), QStringLiteral("CariKart"));
                               EXPECT_EQ(w.templateName(), QStringLiteral("CARIKART_A4"));
                               ASSERT_TRUE(w.prepared());
                               EXPECT_TRUE(w.prepared()->plainText().contains(
                                   QStringLiteral("YAZDIRMA DENEME")));
                           }));
    EXPECT_EQ(m_dm->T_CariKart.currentRow(), 0);

    // The statement prints from the movement view, so the view must be open before its print
    // button is checked.
    f.OpenAccountMovements(cid);
    ASSERT_TRUE(f.movementsShown());
    // Starts on the first movement so that the check after printing shows the statement leaving
    // the current row on the last movement, not where it began.
    m_dm->T_Cari.first();
    ASSERT_TRUE(f.CH_Button2->isEnabled());
    ASSERT_TRUE(DrivePrint([&] { f.CH_Button2->click(); },
                           [&](Tfrm_Print& w) {
                               EXPECT_EQ(w.kind(), QStringLiteral("CariHesap"));
                               const QString text = w.prepared()->plainText();
                               EXPECT_TRUE(text.contains(QStringLiteral("YAZDIRMA DENEME")))
                                   << text.toStdString();
                               EXPECT_TRUE(text.contains(QStringLiteral("ilk satış")))
                                   << text.toStdString();
                               // Checks the closing balance in the printed text: the opening 250,
                               // plus the debit "B" of 100, minus the credit "A" of 40.
                               EXPECT_TRUE(text.contains(QStringLiteral("310,00")))
                                   << "closing balance 250 + 100 - 40";
                           }));
    EXPECT_EQ(m_dm->T_Cari.currentRow(), m_dm->T_Cari.rowCount() - 1);
}

// Fixture for printing from the entry windows. It creates a parentless entry window at
// construction. TearDown deletes the print window, the collection window and that entry window
// before EntryTest resets the data module and the service.
class EntryPrint : public EntryTest {
protected:
    void TearDown() override {
        delete frm_Print.data();
        delete frm_CariDetay2.data();
        delete m_window;
        EntryTest::TearDown();
    }
    Tfrm_CariDetay* m_window = new Tfrm_CariDetay(nullptr);
};

// A receipt printed from a new debit shows the account's balance with the new amount in it,
// before anything is saved; Ctrl+Y and the button both print.
TEST_F(EntryPrint, ReceiptOfANewMovementShowsTheBalanceWithItsAmount) {
    // Zero limit and an opening balance of 1000. The movement total is taken before printing so
    // the test can prove that printing saved nothing.
    addCard(QStringLiteral("FİŞ DENEME"), QStringLiteral("0"), QStringLiteral("1000"));
    const int before = m_dm->T_Cari.totalCount();
    bool printed = false;
    ASSERT_TRUE(Drive(
        m_window, [&] { m_window->OpenNewMovement(QStringLiteral("B")); },
        [&] {
            ASSERT_TRUE(m_window->Button2->isEnabled());
            // Sets the description with padding; the printed text is expected to contain the words
            // themselves.
            m_window->Edit4->setText(QStringLiteral("  fişli satış  "));
            // A debit of 150 on a balance of 1000. The receipt's BAKIYE field in its first data
            // row must be 1000 + 150 = 1150, although nothing has been saved.
            m_window->CurrencyEdit3->setValue(*Amount::parse("150"));
            printed = DrivePrint(
                [&] { QTest::keyClick(m_window->Edit4, Qt::Key_Y, Qt::ControlModifier); },
                [&](Tfrm_Print& w) {
                    EXPECT_EQ(w.kind(), QStringLiteral("DataDetay"));
                    EXPECT_EQ(w.templateName(), QStringLiteral("DATADETAY_A5"));
                    const auto* set = w.engine().dataSet(QStringLiteral("DataDetay"));
                    ASSERT_TRUE(set);
                    const int bakiye = set->fieldIndex(QStringLiteral("BAKIYE"));
                    EXPECT_EQ(set->value(0, bakiye).toAmount(), *Amount::parse("1150"));
                    const QString text = w.prepared()->plainText();
                    EXPECT_TRUE(text.contains(QStringLiteral("1.150,00"))) << text.toStdString();
                    EXPECT_TRUE(text.contains(QStringLiteral("FİŞ DENEME"))) << text.toStdString();
                    EXPECT_TRUE(text.contains(QStringLiteral("fişli satış"))) << text.toStdString();
                    EXPECT_TRUE(text.contains(QStringLiteral("Borç"))) << text.toStdString();
                });
            // Closing the print window must leave the entry window open, so the inner checks still
            // run on a live window.
            EXPECT_TRUE(m_window->isVisible()) << "printing closed the entry window";
        }));
    EXPECT_TRUE(printed);
    EXPECT_EQ(m_dm->T_Cari.totalCount(), before) << "printing saved the movement";
    // Printing must leave the picker's copy of the cards with an empty filter.
    EXPECT_EQ(m_dm->X_CariKart.filter(), QString()) << "the picker copy stays filtered";
}

// A receipt printed from a new collection, before it is saved, shows the account's balance less
// the amount and the bank account it goes to; nothing is saved.
TEST_F(EntryPrint, ReceiptOfACollectionShowsItsBankAndTheBalance) {
    addCard(QStringLiteral("TAHSİLAT FİŞİ"), QStringLiteral("0"), QStringLiteral("1000"));
    // The bank cards are loaded so that the collection window's combo box can offer "TL -
    // VAKIFBANK".
    ASSERT_TRUE(m_dm->LoadBankaCards());
    const int before = m_dm->T_Cari.totalCount();
    bool printed = false;
    // Drives the collection window modally, acting only once its code has arrived.
    ASSERT_TRUE(velor::test::DriveModal<Tfrm_CariDetay2>(
        [] { OpenCollectionPayment(nullptr, QStringLiteral("TUV"), CollectionSource::Cari); },
        [&](Tfrm_CariDetay2* w) {
            QTest::keyClick(w->SButton1, Qt::Key_Down);
            QTest::keyClick(w->SButton2, Qt::Key_Return);
            w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(QStringLiteral("TL - VAKIFBANK")));
            w->Edit3->setText(QStringLiteral("kartla ödendi"));
            w->CurrencyEdit1->setValue(*Amount::parse("150"));
            printed = DrivePrint(
                [&] { QTest::keyClick(w->Edit3, Qt::Key_Y, Qt::ControlModifier); },
                [&](Tfrm_Print& p) {
                    EXPECT_EQ(p.kind(), QStringLiteral("DataDetay"));
                    const auto* set = p.engine().dataSet(QStringLiteral("DataDetay"));
                    ASSERT_TRUE(set);
                    EXPECT_EQ(set->value(0, set->fieldIndex(QStringLiteral("BAKIYE"))).toAmount(),
                              *Amount::parse("850"));
                    const QString text = p.prepared()->plainText();
                    EXPECT_TRUE(text.contains(QStringLiteral("TL - VAKIFBANK")))
                        << text.toStdString();
                    EXPECT_TRUE(text.contains(QStringLiteral("kartla ödendi")))
                        << text.toStdString();
                    EXPECT_TRUE(text.contains(QStringLiteral("K.Kartı ile Tahsilat")))
                        << text.toStdString();
                });
            EXPECT_TRUE(w->isVisible()) << "printing closed the entry window";
            // Rejecting closes the collection window without saving, which the movement-total
            // check after the drive relies on.
            w->reject();
        },
        velor::test::CodeArrived<Tfrm_CariDetay2>));
    EXPECT_TRUE(printed);
    EXPECT_EQ(m_dm->T_Cari.totalCount(), before) << "printing saved the movement";
}

// The print button checks date and time first, with its own captions.
TEST_F(EntryPrint, ReceiptNeedsAValidDate) {
    addCard(QStringLiteral("TARİH DENEME"), QStringLiteral("0"), QStringLiteral("0"));
    // Answers only message boxes, pressing "Tamam" on the first one and recording its title and
    // text.
    ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
    boxes.then(Tfrm_Msg::Tamam);
    ASSERT_TRUE(Drive(
        m_window, [&] { m_window->OpenNewMovement(QStringLiteral("A")); },
        [&] {
            // Clearing the date leaves the date and time invalid. The print button must then stop
            // with the "Tarih Yanlış" box instead of opening the print window.
            m_window->DateTimeEdit1->clear();
            m_window->Button2->click();
        }));
    EXPECT_EQ(boxes.titles(), QStringList{QStringLiteral("Tarih Yanlış")});
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Tarih eksik veya hatalı. Lütfen kontrol edin.")});
}

} // namespace
} // namespace velor::accounts::test
