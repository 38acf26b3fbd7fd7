#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QKeyEvent;
class QMenu;

namespace velor::lists {

// One thing a list screen can do: its id, menu caption, keys, when it is available and what it
// does. A command with no action is not built yet and stays unavailable.
struct Command {
    QString id;
    QString caption;
    QList<QKeySequence> keys;
    std::function<bool()> available; // empty: always
    std::function<void()> action;
    // Sub-items ("İşaretle": "Yok", "Kırmızı", …); the action then gets the item's index.
    QStringList items;
    std::function<void(int)> itemAction;
};

// A command of one action; `available` empty: always.
Command MakeCommand(const QString& id, const QString& caption, const QList<QKeySequence>& keys,
                    std::function<bool()> available, std::function<void()> action);
// "İşaretle" with its five colour marks ("Yok", "Kırmızı", "Turuncu", "Yeşil", "Mor").
Command MakeMarkCommand(const QString& id, std::function<bool()> available,
                        std::function<void(int colour)> mark);

// A screen's commands, declared once. Menus, buttons and shortcuts are made from them and
// enabled by the commands' own predicates, never by what a caption says.
class CommandTable final : public QObject {
    Q_OBJECT
public:
    explicit CommandTable(QObject* parent);

    void add(Command command);
    void add(std::initializer_list<Command> commands);

    // Appends the commands to a menu in order; "-" is a separator. Availability is refreshed
    // each time the menu opens.
    void fillMenu(QMenu* menu, const QStringList& ids);
    // The button runs the command when available; it is disabled while the command is not
    // built (a button does not grey out with every move of the cursor).
    void bind(QAbstractButton* button, const QString& id);

    bool isAvailable(const QString& id) const;
    // Runs the command when available; false when it is not.
    bool run(const QString& id);
    // The command whose key this is, among `ids` (all when empty): runs it when available and
    // takes the key either way, as a disabled menu item swallows its shortcut.
    bool handleKey(const QKeyEvent* event, const QStringList& ids = {});

    // Enables every menu item by its command.
    void refresh();

    QAction* action(const QString& id) const;
    const Command* find(const QString& id) const;

private:
    struct Entry {
        Command command;
        QList<QAction*> actions;
        QList<QAbstractButton*> buttons;
    };
    Entry* entry(const QString& id);
    const Entry* entry(const QString& id) const;
    static bool built(const Entry& e);
    bool available(const Entry& e) const;

    std::vector<Entry> m_entries;
};

// Whether a key press is one of a command's keys (modifiers included; keypad Enter as Enter).
bool KeyMatches(const QKeyEvent* event, const QList<QKeySequence>& keys);

} // namespace velor::lists
