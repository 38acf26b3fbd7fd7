#pragma once

#include "ui/records/Sil.h"
#include "ui/shell/Main.h"

#include <QPointer>

class QWidget;

namespace velor::reminders {

// A window listing reminders (the reminder page, an account's reminders) that brings its count
// label in step after reminders were added, changed or deleted locally.
class ReminderView : public ReminderListView {
public:
    virtual void RemindersChanged() = 0;
    void RemindersDeleted() override { RemindersChanged(); }
};

// The reminder windows are made on first use as children of the main window, then kept.
template <class Window> Window* MadeOnce(QPointer<Window>& window) {
    if (!window)
        window = new Window(frm_Main); // owned by the main window
    return window;
}

// Tells the reminder page (when it exists) and `owner` (when it lists reminders).
void RemindersChanged(QWidget* owner);

} // namespace velor::reminders

namespace velor::reminders {

// Whether a collection or payment may be made from a reminder: refused (message shown over
// `owner`) for a passive one and for one a movement was already made from.
bool CanSettle(int durum, int todid, QWidget* owner);

// "Hareketlerini Aç" of a reminder: the account page with the movements of account `cid`. An
// account hidden by the page's searches is shown again by clearing them; one still hidden (a
// passive account while passive accounts are hidden) gives the "Pasif Cari Hesap" message, its
// second line `advice`. Nothing for `cid` ≤ 0.
void OpenReminderAccount(int cid, const QString& advice);

} // namespace velor::reminders
