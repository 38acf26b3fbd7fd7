/*
 * Saves screenshots of the reminder list, the new-reminder entry window and the notification
 * pop-up, once in each theme. Reminders are first written straight into the database and reloaded
 * into the tables before the page opens, so the list has rows to draw. Each theme pass grabs the
 * main window, then drives the entry window, then the pop-up, saving one PNG for each.
 */
#include "RemindersFixture.h"

#include "ui/reminders/HTBildirim.h"
#include "ui/reminders/HTDetay.h"

#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateTimeEdit.h"

#include <QComboBox>
#include <QDir>

namespace velor::reminders::test {
namespace {

namespace K = velor::data::fld::CariKart;

// Writes the pictures of the reminder page, the entry window with instalments and the pop-up in
// both looks into $VELOR_SHOTS_DIR (docs/ of the tree); skipped without it.
TEST_F(RemindersTest, Screenshots) {
    const QString dir = qEnvironmentVariable("VELOR_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VELOR_SHOTS_DIR is not set";
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    m_main->showNormal();
    m_main->resize(1280, 760);
    // The same account is used for two reminders and for the entry window.
    const int cid = account(1);
    addReminder(cid, QStringLiteral("C"), -1, 12500, 1, "Çek no 4471 - Ziraat Bankası");
    addReminder(cid, QStringLiteral("F"), 20, 3400, 1, "Senet");
    // Saved with state 0 rather than the default 1, so the list holds a reminder in a second
    // state.
    addReminder(account(0), QStringLiteral("B"), 6, 990, 0, "Pasif ödeme");
    // The settled flag links this reminder to the lowest movement id, so the list also shows a
    // completed one.
    addReminder(account(2), QStringLiteral("A"), -5, 450, 1, "Tahsil edildi", true);
    ASSERT_NO_FATAL_FAILURE(reloadReminders());
    Tfrm_Hatirlatma* p = page();
    ASSERT_NE(p, nullptr);
    p->ApplyFilter();
    for (const auto& [mode, look] : {std::pair{1, "light"}, std::pair{2, "dark"}}) {
        m_main->ApplyTheme(mode, 0, false);
        // Lets the new theme repaint before the window is grabbed.
        QCoreApplication::processEvents();
        const QString l = QString::fromLatin1(look);
        const QImage list = m_main->grab().toImage();
        ASSERT_FALSE(list.isNull());
        EXPECT_TRUE(list.save(dir + QStringLiteral("/hatirlatma-list-") + l + ".png"));

        // Drive returns false if the entry window never opens; the assertion then stops the test.
        ASSERT_TRUE(Drive<Tfrm_HTDetay>(
            [p] { p->OpenNewReminder(QStringLiteral("C")); },
            [&](Tfrm_HTDetay& w) {
                const auto rec = DM->CariCardRecord(cid);
                // The account field is filled from the card record: the id as its tag, the title
                // as text, the currency as tooltip.
                w.Edit1->setProperty("tag", cid);
                w.Edit1->setText(DM->T_CariKart.text(rec, K::UNVAN));
                w.Edit1->setToolTip(DM->T_CariKart.text(rec, K::PBIRIM));
                // A fixed date keeps the picture the same from run to run.
                w.DateTimeEdit3->setDate(QDate(2027, 1, 31));
                w.Edit2->setText(QStringLiteral("Çek tahsilatı, 12 taksit"));
                w.CurrencyEdit1->setValue(Amount::fromDouble(1000));
                // Instalments are switched on before the count of 12 is typed.
                w.ToggleInstalments();
                w.ComboBox2->setEditText(QStringLiteral("12"));
                QCoreApplication::processEvents();
                const QImage entry = w.grab().toImage();
                ASSERT_FALSE(entry.isNull());
                EXPECT_TRUE(entry.save(dir + QStringLiteral("/hatirlatma-entry-") + l + ".png"));
            }));

        // Set before UpdateNotificationCount, whose result is the count the pop-up then shows.
        m_main->Settings.Hatirlatma = 7;
        m_main->UpdateNotificationCount();
        NotificationPopup()->ShowPopup(m_main->NotificationCount, m_main.get());
        QCoreApplication::processEvents();
        const QImage popup = NotificationPopup()->grab().toImage();
        ASSERT_FALSE(popup.isNull());
        EXPECT_TRUE(popup.save(dir + QStringLiteral("/hatirlatma-popup-") + l + ".png"));
        // Hidden so the next theme pass opens it afresh.
        NotificationPopup()->hide();
    }
}

} // namespace
} // namespace velor::reminders::test
