// End to end: a reminder falls due, the program says so, and the user settles it from the list.
#include "RemindersFixture.h"

#include "ui/accounts/CariDetay2.h"
#include "ui/reminders/HTBildirim.h"

#include "platform/widgets/CurrencyEdit.h"

#include <QComboBox>

namespace velor::reminders::test {
namespace {

namespace K = velor::data::fld::CariKart;
namespace KK = velor::data::fld::KasaKart;

// A received cheque due yesterday: the pop-up after opening the company counts it; "Tahsilat /
// Ödeme" on its row collects it in cash; the reminder is then completed, and the account's credit
// and the cash box's income have grown by its amount, on screen and on the service alike.
TEST_F(RemindersTest, ChequeDueYesterdayCollectedFromTheList) {
    ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
    m_main->Settings.Hatirlatma = 1;
    qint64 cid = 0;
    {
        velor::service::Database db(m_dbPath);
        velor::service::Statement s =
            db.prepare("SELECT MIN(id) FROM cari_card WHERE durum = 1 AND pbirim = 'TL'");
        ASSERT_TRUE(s.next());
        cid = s.integer(0);
    }
    const qint64 rid =
        addReminder(int(cid), QStringLiteral("C"), -1, 250, 1, QStringLiteral("Çek 4711"));
    ASSERT_NO_FATAL_FAILURE(signInToDemo());

    m_main->ReminderCheck();
    Tfrm_HTBildirim* popup = NotificationPopup(false);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    // The demo's own late reminder and the cheque.
    EXPECT_EQ(popup->LabelAdet->text(), "Bekleyen ( 2 ) adet Hatırlatmanız var !");
    popup->hide();

    int kid = 0;
    for (const auto rec : DM->T_KasaKart.allRecords())
        if (DM->T_KasaKart.integer(rec, KK::DURUM) == 1 &&
            DM->T_KasaKart.text(rec, KK::PBIRIM) == QStringLiteral("TL")) {
            kid = DM->T_KasaKart.integer(rec, KK::ID);
            break;
        }
    ASSERT_GT(kid, 0);
    const auto credit = [&] {
        return DM->T_CariKart.amount(DM->CariCardRecord(int(cid)), K::ALACAK);
    };
    const auto income = [&] {
        return DM->T_KasaKart.amount(DM->KasaCardRecord(kid), KK::GELIR);
    };
    const Amount creditBefore = credit();
    const Amount incomeBefore = income();
    const Amount cheque = Amount::fromUnits(250 * Amount::Scale);

    Tfrm_Hatirlatma* p = page();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(DM->T_Hatirlatma.locate(QStringLiteral("ID"), QVariant(rid)));
    int did = 0;
    ASSERT_TRUE(velor::test::DriveModal<Tfrm_CariDetay2>(
        [p] { ASSERT_TRUE(p->commands()->run(QStringLiteral("PHTTahsilat"))); },
        [&](Tfrm_CariDetay2* w) {
            // "Nakit Tahsilat" is pushed down first.
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
            EXPECT_EQ(w->Edit3->text(), QStringLiteral("Alınan Çek - Çek 4711"));
            EXPECT_EQ(w->CurrencyEdit1->value(), cheque);
            w->ComboBox1->setCurrentIndex(w->ComboBox1->findData(kid));
            w->Onayla();
            did = w->movementId();
        },
        velor::test::CodeArrived<Tfrm_CariDetay2>));
    ASSERT_GT(did, 0);
    EXPECT_EQ(boxes.unexpected, 0);

    ASSERT_TRUE(DM->T_Hatirlatma.locate(QStringLiteral("ID"), QVariant(rid)));
    EXPECT_EQ(DM->T_Hatirlatma.current().integer(H::TODID), did);
    EXPECT_EQ(DM->T_Hatirlatma.current().text(H::XDURUM), QStringLiteral("Tamamlandı"));
    EXPECT_EQ(credit(), creditBefore + cheque);
    EXPECT_EQ(income(), incomeBefore + cheque);
    m_main->UpdateNotificationCount();
    EXPECT_EQ(m_main->NotificationCount, 1);

    ASSERT_TRUE(DM->LoadReminders());
    ASSERT_TRUE(DM->LoadCariCards(QStringLiteral("ID DESC")));
    ASSERT_TRUE(DM->LoadKasaCards());
    ASSERT_TRUE(DM->T_Hatirlatma.locate(QStringLiteral("ID"), QVariant(rid)));
    EXPECT_EQ(DM->T_Hatirlatma.current().integer(H::TODID), did);
    EXPECT_EQ(credit(), creditBefore + cheque);
    EXPECT_EQ(income(), incomeBefore + cheque);
}

} // namespace
} // namespace velor::reminders::test
