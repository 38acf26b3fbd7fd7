#include "platform/widgets/WindowUtils.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// Guards text fitting: unchanged when it fits, otherwise the longest start that fits with
// "...", and never wider than the limit.
TEST(FitText, LongestPrefixThatFits) {
    QLabel label;
    const QFontMetrics fm(label.font());
    const QString title = QStringLiteral("KURU GIDA TİCARET VE SANAYİ LİMİTED ŞİRKETİ");
    EXPECT_EQ(FitText(title, &label, fm.horizontalAdvance(title)), title);

    for (const int width : {40, 100, 200, fm.horizontalAdvance(title) - 1}) {
        const QString fitted = FitText(title, &label, width);
        ASSERT_TRUE(fitted.endsWith(QStringLiteral("..."))) << width;
        EXPECT_LE(fm.horizontalAdvance(fitted), width);
        const QString prefix = fitted.chopped(3);
        ASSERT_TRUE(title.startsWith(prefix));
        const QString longer = title.left(prefix.size() + 1) + QStringLiteral("...");
        EXPECT_GT(fm.horizontalAdvance(longer), width) << width;
    }
    EXPECT_EQ(FitText(title, &label, 0), QStringLiteral("..."));
}

struct CenterCase {
    QSize window;
    QRect owner;
    QPoint expected;
};

// Guards centring arithmetic, halves rounding toward zero also when the window is larger than
// its owner.
TEST(CenterOver, Arithmetic) {
    const CenterCase cases[] = {
        {QSize(300, 200), QRect(100, 50, 800, 600), QPoint(350, 250)},
        {QSize(300, 200), QRect(100, 50, 801, 601), QPoint(350, 250)},
        {QSize(301, 201), QRect(0, 0, 800, 600), QPoint(249, 199)},
        {QSize(301, 201), QRect(0, 0, 200, 100), QPoint(-50, -50)},
        {QSize(300, 200), QRect(-1000, 10, 500, 300), QPoint(-900, 60)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CenterOverPosition(c.window, c.owner), c.expected);
}

// Guards centring real windows over the owner's frame.
TEST(CenterOver, PlacesTheWindow) {
    QWidget owner;
    owner.setGeometry(100, 80, 800, 600);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QWidget dialog(&owner, Qt::Dialog);
    dialog.resize(300, 200);
    CenterOver(&dialog, &owner);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect ownerFrame = owner.frameGeometry();
    const QRect frame = dialog.frameGeometry();
    EXPECT_EQ(frame.left(), ownerFrame.left() + (ownerFrame.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), ownerFrame.top() + (ownerFrame.height() - frame.height()) / 2);
}

// Guards the split between navigation and content keys used to detect changes.
TEST(IsNonEditingKey, NavigationVersusContent) {
    for (const int key :
         {Qt::Key_Tab,      Qt::Key_Backtab,   Qt::Key_Return,   Qt::Key_Enter,  Qt::Key_Shift,
          Qt::Key_Control,  Qt::Key_Alt,       Qt::Key_CapsLock, Qt::Key_Escape, Qt::Key_PageUp,
          Qt::Key_PageDown, Qt::Key_End,       Qt::Key_Home,     Qt::Key_Left,   Qt::Key_Up,
          Qt::Key_Right,    Qt::Key_Down,      Qt::Key_Insert,   Qt::Key_F1,     Qt::Key_F12,
          Qt::Key_NumLock,  Qt::Key_ScrollLock})
        EXPECT_TRUE(IsNonEditingKey(key)) << key;
    for (const int key : {Qt::Key_A, Qt::Key_0, Qt::Key_Space, Qt::Key_Backspace, Qt::Key_Delete,
                          Qt::Key_F13, Qt::Key_Comma})
        EXPECT_FALSE(IsNonEditingKey(key)) << key;
}

// Guards typing in a grid starting the quick search: a printable character replaces the
// search text and is consumed; control characters, Delete and shortcuts are left alone.
TEST(StartTypingInto, PrintableCharactersOnly) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new QLineEdit(&window); // stands in for the focused grid
    auto* search = new QLineEdit(&window);
    layout->addWidget(grid);
    layout->addWidget(search);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    search->setText(QStringLiteral("eski"));
    grid->setFocus();

    for (const QChar c : {QChar(8), QChar(13), QChar(27), QChar(127)}) {
        QChar key = c;
        EXPECT_FALSE(StartTypingInto(key, search));
        EXPECT_EQ(key, c);
    }
    EXPECT_EQ(search->text(), QStringLiteral("eski"));

    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    EXPECT_FALSE(StartTypingInto(&ctrlC, search));
    QKeyEvent altK(QEvent::KeyPress, Qt::Key_K, Qt::AltModifier, QStringLiteral("k"));
    EXPECT_FALSE(StartTypingInto(&altK, search));

    QChar key = QChar(u'ş');
    EXPECT_TRUE(StartTypingInto(key, search));
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(search->text(), QStringLiteral("ş"));
    EXPECT_EQ(search->cursorPosition(), 1);
    EXPECT_TRUE(search->hasFocus());

    grid->setFocus();
    QKeyEvent k(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("K"));
    k.ignore();
    EXPECT_TRUE(StartTypingInto(&k, search));
    EXPECT_TRUE(k.isAccepted());
    EXPECT_EQ(search->text(), QStringLiteral("K"));
}

namespace {

class ReleaseCounter final : public QWidget {
public:
    int releases = 0;

protected:
    void keyReleaseEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return)
            ++releases;
        QWidget::keyReleaseEvent(e);
    }
};

} // namespace

// Guards WaitEnterRelease: it must return at once when Enter is up, wait while it is down,
// and keep the release from reaching the next window.
TEST(WaitEnterRelease, WaitsAndSwallowsTheRelease) {
    TrackEnterKey();
    ReleaseCounter target;
    target.setFocusPolicy(Qt::StrongFocus);
    target.show();
    target.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&target));
    target.setFocus();

    EXPECT_FALSE(IsEnterDown());
    WaitEnterRelease(); // returns at once

    QTest::keyPress(&target, Qt::Key_Return);
    EXPECT_TRUE(IsEnterDown());
    bool released = false;
    QTimer::singleShot(50, &target, [&] {
        released = true;
        QTest::keyRelease(&target, Qt::Key_Return);
    });
    WaitEnterRelease();
    EXPECT_TRUE(released);
    EXPECT_FALSE(IsEnterDown());
    EXPECT_EQ(target.releases, 0);

    // Without a wait the release goes through as usual.
    QTest::keyPress(&target, Qt::Key_Return);
    QTest::keyRelease(&target, Qt::Key_Return);
    EXPECT_EQ(target.releases, 1);
}
