#include "RemindersFixture.h"

#include "ui/reminders/HTBildirim.h"
#include "ui/reminders/HTListe.h"
#include "ui/shell/TitleBar.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QLabel>

namespace velor::reminders::test {
namespace {

namespace X = velor::data::fld::XHatirlatma;

// Counts the hide events of a widget.
class HideCounter final : public QObject {
public:
    int hides = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            ++hides;
        return QObject::eventFilter(watched, event);
    }
};

QList<qint64> pendingIds() {
    QList<qint64> ids;
    const auto& t = DM->X_Hatirlatma;
    for (const auto rec : t.rows())
        ids << t.integer(rec, X::ID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Guards the horizon of the setting: 1 announces what is due today or earlier, 7 the next ten
// days; a passive reminder or one a movement was made from is never pending.
TEST_F(RemindersTest, PendingListFollowsTheSetting) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    // The demo's own three reminders fall due in 3 and 10 days and 2 days ago.
    {
        velor::service::Database db(m_dbPath);
        db.prepare("DELETE FROM reminder").run();
    }
    const int cid = account(0);
    const qint64 today = addReminder(cid, QStringLiteral("A"), 0, 10);
    const qint64 late = addReminder(cid, QStringLiteral("C"), -30, 10);
    const qint64 inTen = addReminder(cid, QStringLiteral("B"), 10, 10);
    addReminder(cid, QStringLiteral("A"), 11, 10);
    addReminder(cid, QStringLiteral("A"), -1, 10, 0);
    addReminder(cid, QStringLiteral("A"), -1, 10, 1, "x", true);
    ASSERT_NO_FATAL_FAILURE(reloadReminders());

    struct Case {
        int setting;
        QList<qint64> pending;
    };
    for (const Case& c : {Case{1, {today, late}}, Case{7, {today, late, inTen}}}) {
        m_main->Settings.Hatirlatma = c.setting;
        m_main->UpdateNotificationCount();
        EXPECT_EQ(m_main->NotificationCount, c.pending.size()) << c.setting;
        QList<qint64> listed;
        ASSERT_TRUE(Drive<Tfrm_HTListe>(
            [] { PendingList()->OpenPendingList(QStringLiteral("bildirim")); },
            [&](Tfrm_HTListe& w) {
                listed = pendingIds();
                EXPECT_EQ(w.caption(), "Bekleyen Hatırlatmalar");
                EXPECT_EQ(w.HT_LabelKayit->text(),
                          QString::number(c.pending.size()) + QStringLiteral(" Kayıt"));
            }));
        std::sort(listed.begin(), listed.end());
        QList<qint64> expected = c.pending;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected) << c.setting;
    }
}

// Guards the pop-up after opening a company: the timer shows it with the count, and Esc twice
// starts one fade-out, which ends hidden once.
TEST_F(RemindersTest, PopupAfterOpeningAndOneFadeOut) {
    m_main->Settings.Hatirlatma = 1;
    ASSERT_NO_FATAL_FAILURE(signInToDemo()); // the demo has one reminder two days late
    m_main->ReminderCheck();
    Tfrm_HTBildirim* popup = NotificationPopup(false);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->LabelAdet->text(), "Bekleyen ( 1 ) adet Hatırlatmanız var !");
    ASSERT_TRUE(
        WaitUntil([popup] { return popup->opacity() == Tfrm_HTBildirim::FullOpacity; }, 2000));
    EXPECT_TRUE(popup->TimerClose.isActive());

    HideCounter counter;
    popup->installEventFilter(&counter);
    QTest::keyClick(popup, Qt::Key_Escape);
    ASSERT_TRUE(popup->closing());
    ASSERT_TRUE(WaitUntil([popup] { return popup->opacity() < 200; }, 2000));
    const int fading = popup->opacity();
    popup->StartFadeOut(); // the second Esc
    EXPECT_LE(popup->opacity(), fading);
    EXPECT_FALSE(popup->TimerClose.isActive());
    ASSERT_TRUE(WaitUntil([popup] { return !popup->isVisible(); }, 3000));
    EXPECT_EQ(counter.hides, 1);
    EXPECT_EQ(popup->opacity(), 0);
    popup->removeEventFilter(&counter);
}

// Guards the notification button: it opens the pop-up with the main window's count.
TEST_F(RemindersTest, NotificationButtonOpensThePopup) {
    m_main->Settings.Hatirlatma = 7;
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    m_main->UpdateNotificationCount();
    ASSERT_EQ(m_main->NotificationCount, 3);
    ASSERT_TRUE(m_main->TitleBar->NotificationButton->isVisible());
    m_main->TitleBar->NotificationButton->click();
    Tfrm_HTBildirim* popup = NotificationPopup(false);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->LabelAdet->text(), "Bekleyen ( 3 ) adet Hatırlatmanız var !");
    popup->hide();
}

// Guards "Hareketlerini Aç" of the pending list: the list closes first, then an account hidden
// by the account page's quick search is shown by clearing it and its movements open.
TEST_F(RemindersTest, PendingListOpensTheAccountsMovements) {
    m_main->Settings.Hatirlatma = 1;
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    const int cid = account(2);
    const qint64 id = addReminder(cid, QStringLiteral("E"), -1, 75);
    ASSERT_NO_FATAL_FAILURE(reloadReminders());
    Tfrm_Cari* cari = hideEveryCard();
    ASSERT_NE(cari, nullptr);
    m_main->ShowScreen(4, true);
    ASSERT_TRUE(Drive<Tfrm_HTListe>(
        [] { PendingList()->OpenPendingList(QStringLiteral("bildirim")); },
        [id](Tfrm_HTListe& w) {
            ASSERT_TRUE(DM->X_Hatirlatma.locate(QStringLiteral("ID"), QVariant(id)));
            w.Button1->click();
            EXPECT_FALSE(w.isVisible());
        }));
    ASSERT_TRUE(WaitUntil([&] { return cari->movementsShown() && cari->isVisible(); }, 3000));
    EXPECT_EQ(DM->LoadedCariID, cid);
    EXPECT_GT(DM->T_CariKart.rowCount(), 1);
}

} // namespace
} // namespace velor::reminders::test
