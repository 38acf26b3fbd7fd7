#include "platform/widgets/Buttons.h"
#include "platform/widgets/DimOverlay.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/PopupMenu.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace velor::widgets;

// Guards the dimming behind modal windows: it must appear over the whole main window when a
// modal window opens, reach its final opacity, and go away when the window closes.
TEST(DimOverlay, FollowsModalWindows) {
    QWidget main;
    main.resize(640, 480);
    DimOverlay overlay(&main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_FALSE(overlay.isVisible());

    QDialog dialog(&main);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    EXPECT_TRUE(
        velor::test::WaitUntil([&] { return overlay.opacity() == DimOverlay::MaxOpacity; }));
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.geometry(), main.rect());

    main.resize(700, 500);
    EXPECT_EQ(overlay.geometry(), main.rect());

    dialog.hide();
    EXPECT_TRUE(velor::test::WaitUntil([&] { return !overlay.isVisible(); }));
    EXPECT_EQ(overlay.opacity(), 0);
}

// Guards sign-out removing the dimming without a modal window ending.
TEST(DimOverlay, FadeOutOnRequest) {
    QWidget main;
    main.resize(300, 200);
    DimOverlay overlay(&main);
    main.show();
    overlay.fadeIn();
    EXPECT_TRUE(
        velor::test::WaitUntil([&] { return overlay.opacity() == DimOverlay::MaxOpacity; }));
    overlay.fadeOut();
    EXPECT_TRUE(velor::test::WaitUntil([&] { return !overlay.isVisible(); }));
    EXPECT_EQ(overlay.opacity(), 0);
}

// Guards the loading picture's place: centred (halves toward zero), shifted when asked, and
// centred again when the parent is resized; it turns only while shown.
TEST(LoadingPicture, CentredAndTurningWhileShown) {
    QWidget parent;
    parent.resize(301, 201);
    LoadingPicture picture(&parent, 48);
    parent.show();
    picture.showCentered(-10);
    EXPECT_EQ(picture.pos(), QPoint((301 - 48) / 2, (201 - 48) / 2 - 10));
    parent.resize(500, 400);
    EXPECT_EQ(picture.pos(), QPoint(226, 176 - 10));

    const int before = picture.step();
    EXPECT_TRUE(velor::test::WaitUntil([&] { return picture.step() != before; }));
    picture.hide();
    const int stopped = picture.step();
    QTest::qWait(3 * LoadingPicture::StepMs);
    EXPECT_EQ(picture.step(), stopped);
}

// Guards the drop-up arithmetic: a drop-up menu ends where a drop-down one would start.
TEST(PopupPosition, DownAndUp) {
    EXPECT_EQ(PopupPosition(QPoint(100, 300), QSize(150, 120), PopupDirection::Down),
              QPoint(100, 300));
    EXPECT_EQ(PopupPosition(QPoint(100, 300), QSize(150, 120), PopupDirection::Up),
              QPoint(100, 180));
}

// Guards menus opening at the screen's offsets from their anchor and the button staying down
// only while its menu is open.
TEST(ShowPopupMenu, OpensAtOffsetAndReleasesTheButton) {
    QWidget window;
    window.setGeometry(200, 200, 400, 300);
    auto* button = new Button(QStringLiteral("Menu"), &window);
    button->setGeometry(250, 40, 60, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QMenu menu;
    menu.addAction(QStringLiteral("Yenile"));
    menu.addAction(QStringLiteral("Hızlı Ara"));
    ShowPopupMenu(&menu, button, QPoint(-185, 53), PopupDirection::Down, button);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(-185, 53)));
    EXPECT_TRUE(button->isDown());
    menu.close();
    EXPECT_FALSE(button->isDown());

    ShowMenuBelow(&menu, button);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, button->height() + 2)));
    menu.close();

    ShowPopupMenu(&menu, button, QPoint(0, 0), PopupDirection::Up);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(menu.geometry().bottom() + 1, button->mapToGlobal(QPoint(0, 0)).y());
    menu.close();
}
