#pragma once

#include <QPoint>
#include <QSize>

class QAbstractButton;
class QMenu;
class QWidget;

namespace velor::widgets {

enum class PopupDirection {
    Down, // the menu's top-left corner at the point
    Up,   // the menu's bottom-left corner at the point (drop-up add menus)
};

// Top-left corner of a menu of `menuSize` opened at the global point `at`.
QPoint PopupPosition(QPoint at, QSize menuSize, PopupDirection direction);

// Opens `menu` at the anchor's top-left corner moved by `offset` (screens give their offsets
// from the anchor: "185 pixels left of and 53 below the button" is (-185, 53)). A given
// button stays pressed while the menu is open.
void ShowPopupMenu(QMenu* menu, const QWidget* anchor, QPoint offset,
                   PopupDirection direction = PopupDirection::Down,
                   QAbstractButton* pressedButton = nullptr);

// The title bar convention: below the button, at its left edge, `gap` pixels below it; the
// button stays pressed while the menu is open.
void ShowMenuBelow(QMenu* menu, QAbstractButton* button, int gap = 2);

} // namespace velor::widgets
