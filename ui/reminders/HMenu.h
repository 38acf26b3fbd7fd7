#pragma once

#include "ui/lists/AddMenu.h"

#include <QChar>
#include <QString>

#include <functional>

// The reminder add menu: the six types a user creates by hand, as a drop-up over an "Ekle"
// button. The chosen type goes to whoever opened it (the reminder page or an account's
// reminders). It lives only while it is active.
class Tfrm_HMenu final : public Tfrm_CMenu {
    Q_OBJECT
public:
    explicit Tfrm_HMenu(QWidget* parent);

    // Opens over `anchor` ('M' by the mouse, 'K' by the keyboard); `add` gets the chosen type.
    void ShowAddMenu(QWidget* anchor, QChar mode, std::function<void(const QString&)> add);

private:
    std::function<void(const QString&)> m_add;
};

// The rows of the menu: caption, party, hint and type code.
QList<velor::lists::AddMenuItem> ReminderAddItems();
