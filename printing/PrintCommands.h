#pragma once

#include <QKeyCombination>

#include <functional>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

namespace velor::printing {

// What the print window does on its keys and its preview's menu. One table binds the keys
// to these, so a key and the menu item showing it cannot drift apart.
struct PrintCommands {
    std::function<void()> fit, zoomIn, zoomOut;
    std::function<void()> firstPage, previousPage, nextPage, lastPage;
    std::function<void()> print, mail, save, company, close;
    std::function<void()> toggleNote, toggleBank;
    // Whether "E-Posta" and "Firma Bilgileri" lead anywhere.
    std::function<bool()> canMail, canEditCompany;
};

// Runs the command bound to the key; false when none is.
bool RunCommandKey(const PrintCommands& commands, const QKeyEvent* event);

// True when the page-range edit must refuse the key: only digits, "," and "-" go in, and
// the editing and leaving keys.
bool RefusedPagesKey(const QKeyEvent* event);

// The preview's context menu. Its shortcuts are shown only: the window's key handling runs
// them. `fitAction` receives the fit item, whose caption follows the preview's fit.
QMenu* MakePreviewMenu(QWidget* parent, const PrintCommands& commands, QAction** fitAction);

} // namespace velor::printing
