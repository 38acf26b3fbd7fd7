/*
 * Keeps a screen's commands in the order they were added and turns them into menu items, button
 * bindings and key handling that all end in run(). Each entry remembers the actions and buttons
 * made for it, so refresh, connected to every filled menu's aboutToShow, can enable actions by
 * availability and buttons by whether the command is built. A command is built once it has an
 * action or an item action, and available when it is built and its predicate is empty or returns
 * true. Lookups scan by id, and the first entry with a given id wins.
 */
#include "ui/lists/CommandTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace velor::lists {

bool KeyMatches(const QKeyEvent* event, const QList<QKeySequence>& keys) {
    int key = event->key();
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    // Keypad Enter becomes Return, and only Shift, Control and Alt are compared, so the keypad and
    // meta flags of a press never stop a match.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const QKeyCombination pressed(mods, Qt::Key(key));
    for (const QKeySequence& seq : keys) {
        if (seq.isEmpty())
            continue;
        // Only the first chord of each sequence is compared.
        QKeyCombination k = seq[0];
        if (k.key() == Qt::Key_Enter)
            k = QKeyCombination(k.keyboardModifiers(), Qt::Key_Return);
        if (k == pressed)
            return true;
    }
    return false;
}

Command MakeCommand(const QString& id, const QString& caption, const QList<QKeySequence>& keys,
                    std::function<bool()> available, std::function<void()> action) {
    Command c;
    c.id = id;
    c.caption = caption;
    c.keys = keys;
    c.available = std::move(available);
    c.action = std::move(action);
    return c;
}

Command MakeMarkCommand(const QString& id, std::function<bool()> available,
                        std::function<void(int colour)> mark) {
    Command c;
    c.id = id;
    c.caption = QStringLiteral("İşaretle");
    c.available = std::move(available);
    // The index handed to mark is the position in this list: 0 is "Yok", 4 is "Mor". With no plain
    // action, run() refuses this command, so only its submenu items reach mark.
    c.items = {QStringLiteral("Yok"), QStringLiteral("Kırmızı"), QStringLiteral("Turuncu"),
               QStringLiteral("Yeşil"), QStringLiteral("Mor")};
    c.itemAction = std::move(mark);
    return c;
}

CommandTable::CommandTable(QObject* parent)
    : QObject(parent) {}

void CommandTable::add(Command command) {
    // Entries are only appended; a second command with an existing id cannot be reached by id,
    // since entry() returns the first match.
    m_entries.push_back(Entry{std::move(command), {}, {}});
}

void CommandTable::add(std::initializer_list<Command> commands) {
    for (const Command& c : commands)
        add(c);
}

CommandTable::Entry* CommandTable::entry(const QString& id) {
    for (Entry& e : m_entries) {
        if (e.command.id == id)
            return &e;
    }
    return nullptr;
}

const CommandTable::Entry* CommandTable::entry(const QString& id) const {
    // The const overload reuses the mutable scan, which only reads.
    return const_cast<CommandTable*>(this)->entry(id);
}

const Command* CommandTable::find(const QString& id) const {
    const Entry* e = entry(id);
    return e ? &e->command : nullptr;
}

bool CommandTable::built(const Entry& e) {
    return bool(e.command.action) || bool(e.command.itemAction);
}

bool CommandTable::available(const Entry& e) const {
    // An unbuilt command is never available, whatever its predicate returns.
    return built(e) && (!e.command.available || e.command.available());
}

bool CommandTable::isAvailable(const QString& id) const {
    const Entry* e = entry(id);
    return e && available(*e);
}

void CommandTable::fillMenu(QMenu* menu, const QStringList& ids) {
    for (const QString& id : ids) {
        // A bare "-" is always read as a separator, never as a command id.
        if (id == u"-") {
            menu->addSeparator();
            continue;
        }
        Entry* e = entry(id);
        // An unknown id asserts in debug builds and is skipped in release builds.
        Q_ASSERT(e);
        if (!e)
            continue;
        QAction* a = nullptr;
        // A command with items becomes a submenu titled by its caption, and each item passes its
        // index to itemAction after the same availability check.
        if (!e->command.items.isEmpty()) {
            QMenu* sub = menu->addMenu(e->command.caption);
            for (int i = 0; i < e->command.items.size(); ++i) {
                QAction* item = sub->addAction(e->command.items[i]);
                connect(item, &QAction::triggered, this, [this, id, i] {
                    // The lambda finds the entry again by id instead of holding a pointer, since
                    // adding to the vector can move entries.
                    Entry* found = entry(id);
                    if (found && available(*found))
                        found->command.itemAction(i);
                });
            }
            a = sub->menuAction();
        } else {
            a = menu->addAction(e->command.caption);
            a->setShortcuts(e->command.keys);
            // The keys are handled by the screen, which knows which view has them.
            a->setShortcutContext(Qt::WidgetShortcut);
            a->setShortcutVisibleInContextMenu(true);
            connect(a, &QAction::triggered, this, [this, id] { run(id); });
        }
        // The action carries the command id as its object name.
        a->setObjectName(id);
        // action(id) returns the first action recorded here, so the first menu filled with this id
        // supplies it.
        e->actions << a;
    }
    // Connected on each fillMenu call, so a menu filled twice refreshes twice when it opens.
    connect(menu, &QMenu::aboutToShow, this, &CommandTable::refresh);
}

void CommandTable::bind(QAbstractButton* button, const QString& id) {
    Entry* e = entry(id);
    Q_ASSERT(e);
    if (!e)
        return;
    e->buttons << button;
    connect(button, &QAbstractButton::clicked, this, [this, id] { run(id); });
    // Buttons follow built(), not available(): a button stays enabled while the predicate is
    // false, and the click then does nothing in run().
    button->setEnabled(built(*e));
}

bool CommandTable::run(const QString& id) {
    Entry* e = entry(id);
    // An item-only command fails the action check and returns false even when it is available.
    if (!e || !available(*e) || !e->command.action)
        return false;
    // The action may rebuild the table's owner; keep a copy of what runs.
    const std::function<void()> action = e->command.action;
    action();
    return true;
}

bool CommandTable::handleKey(const QKeyEvent* event, const QStringList& ids) {
    // Commands are tried in the order they were added, so when two share a key the earlier one
    // takes it.
    for (const Entry& e : m_entries) {
        if (!ids.isEmpty() && !ids.contains(e.command.id))
            continue;
        if (!KeyMatches(event, e.command.keys))
            continue;
        // The result of run() is ignored: the key counts as handled even when the command is
        // unavailable or has only items.
        run(e.command.id);
        return true;
    }
    return false;
}

void CommandTable::refresh() {
    for (Entry& e : m_entries) {
        // Menu actions follow availability, while buttons follow only built(), as in bind.
        const bool on = available(e);
        for (QAction* a : e.actions)
            a->setEnabled(on);
        for (QAbstractButton* b : e.buttons)
            b->setEnabled(built(e));
    }
}

QAction* CommandTable::action(const QString& id) const {
    const Entry* e = entry(id);
    return e && !e->actions.isEmpty() ? e->actions.first() : nullptr;
}

} // namespace velor::lists
