#include "ui/lists/AddMenu.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using velor::lists::AddMenuItem;

namespace {

QList<AddMenuItem> items() {
    return {{QStringLiteral("Borç Ekle"), QStringLiteral("F9"), QStringLiteral("Müşteri"),
             QStringLiteral("Borç Ekle - F9"), QStringLiteral("Yeni borç.##Örnek."),
             QStringLiteral("B")},
            {QStringLiteral("Açılış Borç"), QString(), QString(), QStringLiteral("Açılış Borç"),
             QStringLiteral("İlk borç."), QStringLiteral("X")}};
}

struct Fixture {
    QWidget owner;
    QPushButton* anchor = new QPushButton(QStringLiteral("Ekle"), &owner);
    Tfrm_CMenu menu{items(), &owner};
    QSignalSpy chosen{&menu, &Tfrm_CMenu::chosen};
    Fixture() {
        owner.resize(400, 300);
        anchor->move(20, 250);
        owner.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
};

// Guards the rows as data: three columns, hint title over its text, one button per item.
TEST(AddMenu, RowsAreMadeFromTheirItems) {
    Fixture f;
    ASSERT_EQ(f.menu.Buttons.size(), 2);
    EXPECT_EQ(f.menu.Buttons[0]->toolTip(),
              QStringLiteral("Borç Ekle - F9\n\nYeni borç.\n\nÖrnek."));
    QStringList texts;
    for (const QLabel* l : f.menu.Buttons[0]->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Borç Ekle"), QStringLiteral("F9"),
                                  QStringLiteral("Müşteri")}));
    f.menu.Open(f.anchor, u'M');
    // Its bottom 6 pixels above the button, its left edge at the button's.
    const QPoint anchor = f.anchor->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(f.menu.geometry().bottom() + 1, anchor.y() - 6);
    EXPECT_EQ(f.menu.geometry().left(), anchor.x());
}

// Guards against the release of the click that opened the menu starting a kind: only a press
// and release on the same row does.
TEST(AddMenu, ClickStartsOnlyWhatWasPressedWhileShowing) {
    Fixture f;
    f.menu.Open(f.anchor, u'M');
    QPushButton* first = f.menu.Buttons[0];
    QTest::mouseRelease(first, Qt::LeftButton);
    EXPECT_EQ(f.chosen.count(), 0);
    QTest::mousePress(f.menu.Buttons[1], Qt::LeftButton);
    QTest::mouseRelease(first, Qt::LeftButton);
    EXPECT_EQ(f.chosen.count(), 0);
    f.menu.Open(f.anchor, u'M');
    QTest::mouseClick(first, Qt::LeftButton);
    ASSERT_EQ(f.chosen.count(), 1);
    EXPECT_EQ(f.chosen.at(0).at(0).toString(), QStringLiteral("B"));
    EXPECT_FALSE(f.menu.isVisible());
}

// Guards the keyboard mode: the first row takes the focus, arrows move, Enter starts the
// focused row, Esc closes without starting anything.
TEST(AddMenu, KeyboardModeStartsTheFocusedRow) {
    Fixture f;
    f.menu.Open(f.anchor, u'K');
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.menu));
    EXPECT_TRUE(f.menu.Buttons[0]->hasFocus());
    QTest::keyClick(f.menu.Buttons[0], Qt::Key_Down);
    EXPECT_TRUE(f.menu.Buttons[1]->hasFocus());
    QTest::keyClick(f.menu.Buttons[1], Qt::Key_Return);
    ASSERT_EQ(f.chosen.count(), 1);
    EXPECT_EQ(f.chosen.at(0).at(0).toString(), QStringLiteral("X"));

    f.menu.Open(f.anchor, u'M');
    EXPECT_FALSE(f.menu.Buttons[0]->hasFocus());
    QTest::keyClick(&f.menu, Qt::Key_Escape);
    EXPECT_FALSE(f.menu.isVisible());
    EXPECT_EQ(f.chosen.count(), 1);
}

} // namespace
