/*
 * Binds the print window's keys to PrintCommands members through one table. Each entry pairs a key
 * combination with a pointer to a std::function member, so the same table serves any PrintCommands
 * object. RunCommandKey matches the pressed key against the table and calls that member.
 * MakePreviewMenu builds the preview menu and reads each item's shown shortcut from the same table
 * through keyOf. RefusedPagesKey filters the keys typed into the page-range edit.
 */
#include "printing/PrintCommands.h"

#include <QKeyEvent>
#include <QMenu>

namespace velor::printing {

namespace {

using Command = std::function<void()> PrintCommands::*;

struct KeyBinding {
    QKeyCombination key;
    Command command;
};

constexpr Qt::KeyboardModifier Ctrl = Qt::ControlModifier;

// Order matters: keyOf returns the first entry, so print shows Ctrl+Y, though Ctrl+P runs it too.
const KeyBinding Keys[] = {
    {QKeyCombination(Qt::Key_Escape), &PrintCommands::close},
    {QKeyCombination(Qt::Key_Home), &PrintCommands::firstPage},
    {QKeyCombination(Qt::Key_PageUp), &PrintCommands::previousPage},
    {QKeyCombination(Qt::Key_PageDown), &PrintCommands::nextPage},
    {QKeyCombination(Qt::Key_End), &PrintCommands::lastPage},
    {QKeyCombination(Ctrl, Qt::Key_S), &PrintCommands::fit},
    {QKeyCombination(Ctrl, Qt::Key_Z), &PrintCommands::zoomIn},
    {QKeyCombination(Ctrl, Qt::Key_A), &PrintCommands::zoomOut},
    {QKeyCombination(Ctrl, Qt::Key_Y), &PrintCommands::print},
    {QKeyCombination(Ctrl, Qt::Key_P), &PrintCommands::print},
    {QKeyCombination(Ctrl, Qt::Key_E), &PrintCommands::mail},
    {QKeyCombination(Ctrl, Qt::Key_K), &PrintCommands::save},
    {QKeyCombination(Ctrl, Qt::Key_N), &PrintCommands::toggleNote},
    {QKeyCombination(Ctrl, Qt::Key_B), &PrintCommands::toggleBank},
    {QKeyCombination(Ctrl, Qt::Key_F), &PrintCommands::company},
};

// The first key bound to the command, as its menu item shows it.
QKeySequence keyOf(Command command) {
    for (const KeyBinding& k : Keys) {
        if (k.command == command)
            return QKeySequence(k.key);
    }
    return {};
}

} // namespace

bool RunCommandKey(const PrintCommands& commands, const QKeyEvent* event) {
    // The keypad modifier is dropped so keypad navigation keys match their plain entries, for
    // example keypad End matches End.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const QKeyCombination pressed(mods, Qt::Key(event->key()));
    for (const KeyBinding& k : Keys) {
        if (k.key != pressed)
            continue;
        // A bound key counts as handled even when its slot is empty, so the key is consumed either
        // way.
        if (const auto& run = commands.*k.command)
            run();
        return true;
    }
    return false;
}

bool RefusedPagesKey(const QKeyEvent* event) {
    const QString text = event->text();
    // Keys without text, such as arrows and Delete, and Ctrl or Alt combinations are not refused.
    if (text.isEmpty() || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QChar c = text.front();
    const int key = event->key();
    const bool allowed = c.isDigit() || c == u',' || c == u'-' || key == Qt::Key_Backspace ||
                         key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
                         key == Qt::Key_Tab;
    // Refuses digits above ASCII, since isDigit also accepts other scripts' digits.
    return !allowed || (c.isDigit() && c.unicode() >= 128);
}

QMenu* MakePreviewMenu(QWidget* parent, const PrintCommands& commands, QAction** fitAction) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [menu, &commands](const QString& text, Command command) {
        QAction* action = menu->addAction(text);
        // WidgetShortcut makes the shortcut fire only when the menu itself has focus, so the
        // window's key handling runs the keys.
        action->setShortcut(keyOf(command));
        // The window's key handling runs the keys; the menu only shows them.
        action->setShortcutContext(Qt::WidgetShortcut);
        // The function is copied when the menu is built; later changes to the commands do not
        // reach the menu.
        QObject::connect(action, &QAction::triggered, menu, [run = commands.*command] {
            if (run)
                run();
        });
        return action;
    };
    QAction* fit = add(QStringLiteral("Genişliğe Sığdır"), &PrintCommands::fit);
    // The caller may pass null when it does not need the fit item.
    if (fitAction)
        *fitAction = fit;
    menu->addSeparator();
    add(QStringLiteral("Yakınlaştır"), &PrintCommands::zoomIn);
    add(QStringLiteral("Uzaklaştır"), &PrintCommands::zoomOut);
    menu->addSeparator();
    add(QStringLiteral("İlk Sayfa"), &PrintCommands::firstPage);
    add(QStringLiteral("Son Sayfa"), &PrintCommands::lastPage);
    menu->addSeparator();
    add(QStringLiteral("Yazdır"), &PrintCommands::print);
    QAction* mail = add(QStringLiteral("E-Posta"), &PrintCommands::mail);
    add(QStringLiteral("Kaydet"), &PrintCommands::save);
    menu->addSeparator();
    QAction* company = add(QStringLiteral("Firma Bilgileri"), &PrintCommands::company);
    add(QStringLiteral("Kapat"), &PrintCommands::close);
    // Recomputed each time the menu opens; a missing predicate disables its item.
    QObject::connect(
        menu, &QMenu::aboutToShow, menu,
        [company, mail, canMail = commands.canMail, canEditCompany = commands.canEditCompany] {
            company->setEnabled(canEditCompany && canEditCompany());
            mail->setEnabled(canMail && canMail());
        });
    return menu;
}

} // namespace velor::printing
