#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace velor::widgets {
class DBGrid;
}

// The account picker: a borderless drop-down list of the active accounts over an edit of
// another window. A read-only target edit holds a chosen account: its text the title, its "tag"
// property the account's ID (0 = none) and its hint the currency. An editable target holds
// free text that the picker helps to type.
class Tfrm_CariKartSec final : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_CariKartSec(QWidget* owner);

    void open(QWidget* owner, QLineEdit* target, const QString& currency, int key);
    void Filter();

    QLineEdit* Edit1 = nullptr;
    QToolButton* Button1 = nullptr;
    velor::widgets::DBGrid* DBGrid1 = nullptr;

    // The character a Windows virtual key code stands for on a Turkish Q keyboard.
    static QString KeyText(int virtualKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool readOnlyTarget() const;
    void choose(bool moveOwnerFocus);
    void clearTarget();
    void giveTextBack();
    void finish(bool moveOwnerFocus);

    QPointer<QWidget> m_owner;
    QPointer<QLineEdit> m_target;
    QString m_currency;
};

// Opens the picker over `target`; key is the virtual key code that opened it, 0 from a button.
// The picker belongs to the owner's window and moves to the next window that opens it.
void ShowAccountPicker(QWidget* owner, QLineEdit* target, const QString& currency, int key);
// The picker, null before its first use.
Tfrm_CariKartSec* AccountPicker();
