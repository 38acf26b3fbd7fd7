#pragma once

#include <QPointer>
#include <QWidget>

// The two small pop-ups that help fill entry fields (the calculator beside amount fields, the
// date and time picker beside masked date and time fields): borderless with rounded corners,
// not modal, gone as soon as the user clicks or switches elsewhere.

namespace velor::shell {

class InputPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int CornerRadius = 13;

    // The pop-up belongs to the window it serves; `owner` may change from one use to the next.
    explicit InputPopup(QWidget* owner);

    QWidget* owner() const { return m_owner; }

protected:
    // Adopts the owner's window (the pop-up closes with it) and remembers it.
    void setOwner(QWidget* owner);
    // Shows the pop-up with its top-left corner at `topLeft`, kept inside the screen.
    void showAt(QPoint topLeft);

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_owner;
};

// Global top-left corner that puts a pop-up of `width` with its right edge 10 pixels left of
// the field's right edge, 32 pixels below the field's top.
QPoint PlaceBesideRightEdge(const QWidget* field, int width);
// ... with its left edge 10 pixels left of the field's left edge, 32 pixels below its top.
QPoint PlaceBesideLeftEdge(const QWidget* field);

// Connects the side button of every amount edit (calculator) and masked date or time edit
// (picker) under `root` to its pop-up. Screens call it once after building their controls;
// calling it again only connects edits added since.
void AttachInputPopups(QWidget* root);

} // namespace velor::shell
