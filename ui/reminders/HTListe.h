#pragma once

#include "ui/reminders/ReminderWindow.h"

#include <QString>
#include <QTimer>

namespace velor::widgets {
class Button;
}

// The list of pending reminders ("bildirim": active, no movement made, due within the horizon
// of the setting "Hatirlatma") or of every reminder of the current account card ("carikart"),
// read-only, with "Hareketlerini Aç". Made on first use, kept and reused.
class Tfrm_HTListe final : public velor::reminders::ReminderWindow {
    Q_OBJECT
public:
    explicit Tfrm_HTListe(QWidget* parent);

    // Fills and shows the list modally.
    int OpenPendingList(const QString& mode);
    const QString& mode() const { return m_mode; }
    // Closes the list and opens the movements of the reminder's account once it has closed.
    void HareketleriniAc();

    velor::widgets::Button* Button1 = nullptr; // Hareketlerini Aç
    velor::widgets::Button* Button2 = nullptr; // Kapat
    QTimer Timer1;

private:
    void openMovements();

    QString m_mode;
    int m_cid = 0;
};

// The list window, made on first use as a child of the main window.
Tfrm_HTListe* PendingList();
