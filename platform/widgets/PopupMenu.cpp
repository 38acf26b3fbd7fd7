/*
 * Pops a QMenu up at an offset from an anchor widget, below or above that point, optionally
 * holding a button down until the menu hides; ShowMenuBelow goes through ShowPopupMenu, which
 * takes the corner from PopupPosition.
 */
#include "platform/widgets/PopupMenu.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>

namespace velor::widgets {

QPoint PopupPosition(QPoint at, QSize menuSize, PopupDirection direction) {
    // Up at (100, 500) with a 200-high menu gives (100, 300), so the menu's bottom edge rests on
    // the point.
    return direction == PopupDirection::Up ? QPoint(at.x(), at.y() - menuSize.height()) : at;
}

void ShowPopupMenu(QMenu* menu, const QWidget* anchor, QPoint offset, PopupDirection direction,
                   QAbstractButton* pressedButton) {
    const QPoint at = anchor->mapToGlobal(offset);
    if (pressedButton) {
        pressedButton->setDown(true);
        const QPointer<QAbstractButton> button(pressedButton);
        QObject::connect(
            menu, &QMenu::aboutToHide, pressedButton,
            [button] {
                if (button)
                    button->setDown(false);
            },
            Qt::SingleShotConnection);
    }
    // Polishing first makes sizeHint reflect the style, so Up places the menu by its real height.
    menu->ensurePolished();
    menu->popup(PopupPosition(at, menu->sizeHint(), direction));
}

void ShowMenuBelow(QMenu* menu, QAbstractButton* button, int gap) {
    ShowPopupMenu(menu, button, QPoint(0, button->height() + gap), PopupDirection::Down, button);
}

} // namespace velor::widgets
