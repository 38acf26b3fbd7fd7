/*
 * Tests the account reminder windows, each opened the way a user opens it (a command, a button or
 * the card list) and checked inside a Drive call while it shows. Every test signs in to the demo
 * first, and reminders added with addReminder only reach the windows after reloadReminders.
 * X_Hatirlatma holds the reminders the open window lists, T_Hatirlatma those of the reminders
 * page, and T_CariKart's HATIRLATMA field marks an account that has one. The checks follow counts,
 * labels and rows across these tables after adding and deleting.
 */
#include "RemindersFixture.h"

#include "ui/reminders/HTCari.h"
#include "ui/reminders/HTDetay.h"
#include "ui/reminders/HTListe.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DBGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

namespace velor::reminders::test {
namespace {

namespace X = velor::data::fld::XHatirlatma;

// Guards the account reminders window: an account without reminders opens with "0 Kayıt" and
// only "Ekle" available; one with reminders lists its passive and completed ones too.
TEST_F(RemindersTest, AccountRemindersWindow) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    auto* cari = dynamic_cast<Tfrm_Cari*>(m_main->Screen(1));
    ASSERT_NE(cari, nullptr);
    // The demo's last account has no reminder.
    const int empty = account(3);
    cari->OpenAccountMovements(empty);
    ASSERT_TRUE(Drive<Tfrm_HTCari>(
        [cari] { cari->movementCommands()->run(QStringLiteral("PCHHatirlatmalar")); },
        [](Tfrm_HTCari& w) {
            EXPECT_EQ(w.HT_LabelKayit->text(), "0 Kayıt");
            // The enabled states are read only after the commands refresh, so they reflect the
            // empty list: everything but "Ekle" needs a selected reminder.
            w.commands()->refresh();
            QStringList enabled;
            for (QAction* a : w.HT_PopupMenu1->actions())
                if (!a->isSeparator() && a->isEnabled())
                    enabled << a->text();
            EXPECT_EQ(enabled, QStringList{"Ekle"});
        }));

    const int cid = account(0);
    // These three join whatever reminders the demo already gave this account, so the expected
    // count is taken from the rows rather than fixed at three.
    addReminder(cid, QStringLiteral("A"), 2, 10);
    addReminder(cid, QStringLiteral("B"), 2, 10, 0);
    addReminder(cid, QStringLiteral("A"), 2, 10, 1, "x", true);
    ASSERT_NO_FATAL_FAILURE(reloadReminders());
    // The account's movements are left and opened again after the reload, so the window opens from
    // a page that has the new reminders.
    cari->LeaveMovements();
    cari->OpenAccountMovements(cid);
    int expected = 0;
    // Counts every reminder of the account, whatever its state; the window must list passive and
    // completed ones as well.
    for (const auto rec : DM->X_Hatirlatma.allRecords())
        expected += DM->X_Hatirlatma.integer(rec, X::CID) == cid ? 1 : 0;
    ASSERT_GE(expected, 3);
    ASSERT_TRUE(Drive<Tfrm_HTCari>([cari] { cari->CH_ButtonHatirlatma->click(); },
                                   [&](Tfrm_HTCari& w) {
                                       EXPECT_EQ(w.HT_LabelKayit->text(),
                                                 QString::number(expected) + " Kayıt");
                                       // While the account window shows, X_Hatirlatma holds only
                                       // that account's reminders.
                                       EXPECT_EQ(DM->X_Hatirlatma.rowCount(), expected);
                                   }));
}

// Guards adding from an account's reminders: the entry is for that account only, the window's
// list and count follow, and the account's banner and reminder mark show it afterwards.
TEST_F(RemindersTest, AddingFromAccountRemindersShowsTheBanner) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    auto* cari = dynamic_cast<Tfrm_Cari*>(m_main->Screen(1));
    ASSERT_NE(cari, nullptr);
    const int cid = account(3);
    cari->OpenAccountMovements(cid);
    ASSERT_TRUE(cari->CH_PanelHatirlatma->isHidden());
    ASSERT_TRUE(Drive<Tfrm_HTCari>(
        [cari] { cari->movementCommands()->run(QStringLiteral("PCHHatirlatmalar")); },
        [](Tfrm_HTCari& w) {
            EXPECT_TRUE(Drive<Tfrm_HTDetay>([&w] { w.AddAccountReminder(QStringLiteral("E")); },
                                            [](Tfrm_HTDetay& e) {
                                                // The account is fixed by the window that asked for
                                                // the entry, so its field cannot be changed.
                                                EXPECT_FALSE(e.Edit1->isEnabled());
                                                e.ComboBox1->setEditText(QStringLiteral("15"));
                                                e.CurrencyEdit1->setValue(Amount::fromDouble(250));
                                                e.Button1->click();
                                                // A saved entry closes the detail window, and the
                                                // list goes from "0 Kayıt" to "1 Kayıt".
                                                EXPECT_FALSE(e.isVisible());
                                            }));
            EXPECT_EQ(w.HT_LabelKayit->text(), "1 Kayıt");
        }));
    EXPECT_FALSE(cari->CH_PanelHatirlatma->isHidden());
    // The banner shows the reminder's amount with a comma as the decimal mark: 250 becomes
    // "250,00".
    EXPECT_TRUE(cari->CH_ButtonHatirlatma->text().contains(QStringLiteral("250,00")))
        << cari->CH_ButtonHatirlatma->text().toStdString();
    EXPECT_EQ(
        DM->T_CariKart.integer(DM->CariCardRecord(cid), velor::data::fld::CariKart::HATIRLATMA), 1);
}

// Guards deleting from the page and from an account's reminders: both count labels follow the
// deletion, and the other table loses the reminder too.
TEST_F(RemindersTest, DeletionsKeepTheLabelsInStep) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    // With the setting at 1, the delete window asks no password for a reminder, so the confirm
    // action only presses "Evet".
    m_main->Settings.SilSifreSor = 1;
    const int cid = account(0);
    const qint64 first = addReminder(cid, QStringLiteral("A"), 2, 10);
    const qint64 second = addReminder(cid, QStringLiteral("B"), 3, 10);
    ASSERT_NO_FATAL_FAILURE(reloadReminders());
    Tfrm_Hatirlatma* p = page();
    ASSERT_NE(p, nullptr);
    // Taken before either deletion, so two deletions leave ReminderCount at before - 2.
    const int before = DM->T_Hatirlatma.totalCount();
    auto confirm = [](QWidget* modal) {
        auto* sil = qobject_cast<Tfrm_Sil*>(modal);
        ASSERT_NE(sil, nullptr);
        sil->Button1->click();
    };
    ASSERT_TRUE(locateReminder(first));
    {
        ModalAnswerer answers;
        answers.then(confirm);
        p->commands()->run(QStringLiteral("PHTSil"));
        EXPECT_EQ(answers.answered(), 1);
    }
    // Both sides of the label drop by one: with 5 reminders before, it reads "4 / 4".
    EXPECT_EQ(p->panel()->CountLabel->text(),
              QString::number(before - 1) + " / " + QString::number(before - 1));
    // A deletion on the page also removes the row from X_Hatirlatma.
    EXPECT_EQ(DM->X_Hatirlatma.findRow(u"ID", {QVariant(first)}), -1);

    auto* cari = dynamic_cast<Tfrm_Cari*>(m_main->Screen(1));
    ASSERT_NE(cari, nullptr);
    m_main->ShowScreen(1, true);
    cari->OpenAccountMovements(cid);
    int shownBefore = 0;
    ASSERT_TRUE(Drive<Tfrm_HTCari>(
        [cid] { AccountReminders()->OpenAccountReminders(frm_Main, cid); },
        [&](Tfrm_HTCari& w) {
            // Taken inside the window, where the rowcount is the account's own list; the label
            // must end one lower.
            shownBefore = DM->X_Hatirlatma.rowCount();
            ASSERT_TRUE(DM->X_Hatirlatma.locate(QStringLiteral("ID"), QVariant(second)));
            ModalAnswerer answers;
            answers.then(confirm);
            w.commands()->run(QStringLiteral("PHTSil"));
            EXPECT_EQ(answers.answered(), 1);
            EXPECT_EQ(w.HT_LabelKayit->text(), QString::number(shownBefore - 1) + " Kayıt");
        }));
    // A deletion in the account window also removes the reminder from the page's table.
    EXPECT_EQ(DM->T_Hatirlatma.findRow(u"ID", {QVariant(second)}), -1);
    EXPECT_EQ(DM->ReminderCount, before - 2);
}

// Guards the card list's "Hatırlatmalar": every reminder of the current card, read-only.
TEST_F(RemindersTest, CardListShowsTheCardsReminders) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    auto* cari = dynamic_cast<Tfrm_Cari*>(m_main->Screen(1));
    ASSERT_NE(cari, nullptr);
    const int cid = account(0);
    addReminder(cid, QStringLiteral("A"), 2, 10, 0);
    ASSERT_NO_FATAL_FAILURE(reloadReminders());
    ASSERT_TRUE(DM->T_CariKart.locate(QStringLiteral("ID"), cid));
    ASSERT_TRUE(Drive<Tfrm_HTListe>(
        [cari] { cari->cardCommands()->run(QStringLiteral("PCKHatirlatmalar")); },
        [&](Tfrm_HTListe& w) {
            EXPECT_EQ(w.mode(), "carikart");
            EXPECT_EQ(w.caption(),
                      DM->T_CariKart.current().text(velor::data::fld::CariKart::UNVAN));
            // The demo's own reminder and the passive one added above; the passive one is still
            // listed.
            EXPECT_EQ(DM->X_Hatirlatma.rowCount(), 2); // the demo's and the passive one
            const auto* grid = w.HT_DBGrid;
            // The title column is hidden because every row belongs to the card named in the
            // caption.
            EXPECT_TRUE(grid->column(grid->columnOfField(QStringLiteral("ACIKLAMA"))).visible);
            EXPECT_FALSE(grid->column(grid->columnOfField(QStringLiteral("UNVAN"))).visible);
        }));
}

} // namespace
} // namespace velor::reminders::test
