/*
 * Walks from a widget through its parents, jumping to a window's recorded opener, until a
 * MovementPage turns up or the chain ends.
 */
#include "ui/lists/ListPage.h"

namespace velor::lists {

MovementPage* PageOf(QWidget* widget) {
    QWidget* w = widget;
    while (w) {
        if (auto* page = dynamic_cast<MovementPage*>(w))
            return page;
        auto* opened = dynamic_cast<OpenedFromPage*>(w);
        w = opened && opened->opener() ? opened->opener() : w->parentWidget();
    }
    return nullptr;
}

} // namespace velor::lists
