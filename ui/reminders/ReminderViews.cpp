/*
 * Links the reminder windows to the main window's screens. RemindersChanged updates the reminder
 * page at screen 4 and the calling window. CanSettle refuses a collection or payment with a
 * message, and OpenReminderAccount creates or finds the account page at screen 1, makes the card
 * visible if it can, and opens its movements.
 */
#include "ui/reminders/ReminderViews.h"

#include "ui/shell/Main.h"

namespace velor::reminders {

void RemindersChanged(QWidget* owner) {
    // Null when there is no main window or its screen 4 is not a ReminderView.
    ReminderView* page = frm_Main ? dynamic_cast<ReminderView*>(frm_Main->Screen(4)) : nullptr;
    if (page)
        page->RemindersChanged();
    // The owner is skipped when it is the page itself, so the page is not updated twice.
    if (auto* view = dynamic_cast<ReminderView*>(owner); view && view != page)
        view->RemindersChanged();
}

} // namespace velor::reminders

#include "ui/accounts/Cari.h"

#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/Msg.h"

namespace velor::reminders {

// The passive check comes first, so a passive reminder with a movement shows only the passive
// message.
bool CanSettle(int durum, int todid, QWidget* owner) {
    if (durum != 1) {
        ShowMsg(QStringLiteral("Durumu Pasif olan hatırlatmaların Tahsilat veya Ödemesi "
                               "yapılamaz."),
                QStringLiteral("Durum Pasif"), owner, 1);
        return false;
    }
    if (todid != 0) {
        ShowMsg(QStringLiteral("Bu işlemin Tahsilat veya Ödemesi daha önce oluşturulduğundan, "
                               "yeniden işlem yapılamaz."),
                QStringLiteral("Tahsilat / Ödeme"), owner, 1);
        return false;
    }
    return true;
}

namespace {

bool cardShown(int cid) {
    const velor::table::RecordTable& t = DM->T_CariKart;
    const velor::table::RecordId rec = DM->CariCardRecord(cid);
    // A card counts as shown when it exists and either the table is unfiltered or the filter keeps
    // its row.
    return rec != velor::table::NoRecord && (!t.isFiltered() || t.rowOf(rec) >= 0);
}

} // namespace

void OpenReminderAccount(int cid, const QString& advice) {
    if (cid <= 0 || !frm_Main)
        return;
    // The account page decides which cards show; it must exist before asking.
    const int current = frm_Main->Screen(4) && frm_Main->Screen(4)->isVisible() ? 4 : 0;
    auto* cari = dynamic_cast<Tfrm_Cari*>(frm_Main->Screen(1));
    if (!cari) {
        frm_Main->ShowScreen(1, false);
        cari = dynamic_cast<Tfrm_Cari*>(frm_Main->Screen(1));
        if (current > 0)
            frm_Main->ShowScreen(current, false);
    }
    if (!cari)
        return;
    // First the page's searches are cleared; the message appears only when the card is hidden even
    // after that.
    if (!cardShown(cid)) {
        cari->ShowAllCards();
        if (!cardShown(cid)) {
            ShowMsg(QStringLiteral("Seçili hatırlatmaya ait cari hesabın durumu Pasif olduğu için "
                                   "açılamıyor.\r\r") +
                        advice,
                    QStringLiteral("Pasif Cari Hesap"), frm_Main, 1);
            return;
        }
    }
    // The page is brought forward only when hidden, so a visible account page is not shown again.
    if (!cari->isVisible())
        frm_Main->ShowScreen(1, false);
    cari->OpenAccountMovements(cid);
}

} // namespace velor::reminders
