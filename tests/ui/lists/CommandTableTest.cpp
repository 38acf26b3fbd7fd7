#include "ui/lists/CommandTable.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

using velor::lists::Command;
using velor::lists::CommandTable;

namespace {

QKeyEvent press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return QKeyEvent(QEvent::KeyPress, key, mods);
}

// Guards against enabling by caption: a renamed item keeps following its own predicate.
TEST(CommandTable, ItemsFollowTheirPredicateWhateverTheirCaption) {
    CommandTable table(nullptr);
    bool current = false;
    int runs = 0;
    table.add({QStringLiteral("PCKNotlar"),
               QStringLiteral("Notlar"),
               {QKeySequence(Qt::CTRL | Qt::Key_N)},
               [&] { return current; },
               [&] { ++runs; },
               {},
               {}});
    QMenu menu;
    table.fillMenu(&menu, {QStringLiteral("PCKNotlar")});
    QAction* item = table.action(QStringLiteral("PCKNotlar"));
    ASSERT_NE(item, nullptr);
    table.refresh();
    EXPECT_FALSE(item->isEnabled());
    item->setText(QStringLiteral("Kart Notları"));
    table.refresh();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(table.run(QStringLiteral("PCKNotlar")));
    current = true;
    table.refresh();
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(runs, 1);
}

// Guards against a command whose window is not built yet showing enabled and doing nothing.
TEST(CommandTable, CommandWithoutActionIsOffEverywhere) {
    CommandTable table(nullptr);
    table.add({QStringLiteral("AddTUV"),
               QStringLiteral("Tahsilat Yap"),
               {QKeySequence(Qt::Key_F10)},
               {},
               {},
               {},
               {}});
    QMenu menu;
    table.fillMenu(&menu, {QStringLiteral("AddTUV")});
    QPushButton button;
    table.bind(&button, QStringLiteral("AddTUV"));
    table.refresh();
    EXPECT_FALSE(table.action(QStringLiteral("AddTUV"))->isEnabled());
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(table.isAvailable(QStringLiteral("AddTUV")));
    EXPECT_FALSE(table.run(QStringLiteral("AddTUV")));
}

// Guards the key routing: a matching command runs only when available, takes its key either
// way (as a disabled menu item swallows its shortcut), keypad Enter counts as Enter, and other
// keys and commands outside the asked ids pass.
TEST(CommandTable, KeysRunAvailableCommandsAndSwallowDisabledOnes) {
    CommandTable table(nullptr);
    bool card = false;
    QStringList ran;
    table.add({{QStringLiteral("Open"),
                QStringLiteral("Hesap Hareketleri"),
                {QKeySequence(Qt::Key_Enter)},
                [&] { return card; },
                [&] { ran << QStringLiteral("Open"); },
                {},
                {}},
               {QStringLiteral("Find"),
                QStringLiteral("Detaylı Ara"),
                {QKeySequence(Qt::CTRL | Qt::Key_F3)},
                {},
                [&] { ran << QStringLiteral("Find"); },
                {},
                {}}});
    QKeyEvent enter = press(Qt::Key_Return);
    EXPECT_TRUE(table.handleKey(&enter));
    EXPECT_TRUE(ran.isEmpty());
    card = true;
    QKeyEvent keypad = press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(table.handleKey(&keypad));
    EXPECT_EQ(ran, QStringList{QStringLiteral("Open")});
    QKeyEvent f3 = press(Qt::Key_F3, Qt::ControlModifier);
    EXPECT_FALSE(table.handleKey(&f3, {QStringLiteral("Open")}));
    EXPECT_TRUE(table.handleKey(&f3));
    QKeyEvent other = press(Qt::Key_F3);
    EXPECT_FALSE(table.handleKey(&other));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("Open"), QStringLiteral("Find")}));
}

// Guards the menu: its key column shows "Enter" (not "Return"), separators fall where asked,
// and sub-items pass their index.
TEST(CommandTable, MenuShowsKeysSeparatorsAndSubItems) {
    CommandTable table(nullptr);
    int marked = -1;
    table.add({{QStringLiteral("Open"),
                QStringLiteral("Hesap Hareketleri"),
                {QKeySequence(Qt::Key_Enter)},
                {},
                [] {},
                {},
                {}},
               {QStringLiteral("Mark"),
                QStringLiteral("İşaretle"),
                {},
                {},
                {},
                {QStringLiteral("Yok"), QStringLiteral("Kırmızı")},
                [&](int i) {
                    marked = i;
                }}});
    QMenu menu;
    table.fillMenu(&menu, {QStringLiteral("Open"), QStringLiteral("-"), QStringLiteral("Mark")});
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Enter"));
    EXPECT_TRUE(items[1]->isSeparator());
    ASSERT_NE(items[2]->menu(), nullptr);
    items[2]->menu()->actions().at(1)->trigger();
    EXPECT_EQ(marked, 1);
}

} // namespace
