#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;

namespace velor::lists {

// One row of a drop-up add menu: three columns (caption, key, party), a hint title and text
// ("#" breaks the line) and the movement kind it starts.
struct AddMenuItem {
    QString caption;
    QString key;
    QString party;
    QString hintTitle;
    QString hintText;
    QString kind;
};

} // namespace velor::lists

// The drop-up add menu of the movement lists. Its rows are data: the account, cash-box, bank and
// reminder screens each give their table (Tfrm_KMenu and Tfrm_BMenu are this menu with theirs).
// Opened by the mouse ('M': the panel takes the focus) or the keyboard ('K': the first row does). A
// click starts a kind only when its press went down on that row while the menu showed, so the
// release of the click that opened it starts nothing.
class Tfrm_CMenu : public QWidget {
    Q_OBJECT
public:
    Tfrm_CMenu(const QList<velor::lists::AddMenuItem>& items, QWidget* parent);

    // Shows the menu with its left edge at the anchor's, its bottom 6 pixels above it.
    void Open(QWidget* anchor, QChar mode);

    const QList<velor::lists::AddMenuItem>& items() const { return m_items; }

    QList<QPushButton*> Buttons;
    QWidget* Panel = nullptr;

Q_SIGNALS:
    void chosen(const QString& kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void choose(int index);

    QList<velor::lists::AddMenuItem> m_items;
    QPointer<QPushButton> m_pressed;
};
