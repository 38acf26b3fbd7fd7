#pragma once

#include "ui/reminders/ReminderViews.h"
#include "ui/reminders/ReminderWindow.h"

#include <QPointer>

class QMenu;
class Tfrm_HMenu;

namespace velor::lists {
class CommandTable;
}
namespace velor::widgets {
class Button;
}

// Every reminder of one account, passive and completed ones included, to add, change, delete,
// mark and settle. Made on first use, kept and reused; its size is kept between sessions.
class Tfrm_HTCari final : public velor::reminders::ReminderWindow,
                          public velor::reminders::ReminderView {
    Q_OBJECT
public:
    explicit Tfrm_HTCari(QWidget* parent);
    ~Tfrm_HTCari() override;

    // Shows the account's reminders modally; "Cari Hesap Bulunamadı" when the card is unknown.
    int OpenAccountReminders(QWidget* owner, int cardId);
    // The add menu's choice: the entry window for this account.
    void AddAccountReminder(const QString& type);
    void ShowAddMenu(QChar mode);
    void ChangeReminder();
    void DeleteReminder();
    void CollectOrPay();
    bool reminderIsCurrent() const;
    int cardId() const { return m_cardId; }

    // ReminderView: the list again after local changes.
    void RemindersChanged() override;

    velor::lists::CommandTable* commands() const { return m_commands; }

    velor::widgets::Button* Button1 = nullptr; // Ekle
    velor::widgets::Button* Button2 = nullptr; // Değiştir
    velor::widgets::Button* Button3 = nullptr; // Sil
    velor::widgets::Button* Button4 = nullptr; // Tahsilat / Ödeme
    QMenu* HT_PopupMenu1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void refilter();

    velor::lists::CommandTable* m_commands = nullptr; // child
    QPointer<QWidget> m_owner;
    int m_cardId = 0;
};

// The window, made on first use as a child of the main window.
Tfrm_HTCari* AccountReminders();
