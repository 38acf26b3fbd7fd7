#include "platform/widgets/ShellDialog.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/WindowUtils.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using velor::widgets::ShellDialog;

namespace {

QLabel* captionLabel(ShellDialog& d) {
    for (QLabel* l : d.findChildren<QLabel*>()) {
        if (l->parentWidget() && l->parentWidget()->objectName() == u"DialogHeader")
            return l;
    }
    return nullptr;
}

// Guards against a long caption widening the window off the screen, and the reused window
// keeping that width for every later caption.
TEST(ShellDialog, LongCaptionIsShortenedNotWidened) {
    ShellDialog d(nullptr, QStringLiteral("Notlar"));
    d.resize(604, 411);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const int width = d.width();

    const QString title = QStringLiteral("Notlar - ") + QString(250, u'W');
    d.setCaption(title);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.width(), width);
    EXPECT_LE(d.frameGeometry().width(), d.screen()->availableGeometry().width());
    EXPECT_EQ(d.caption(), title);
    QLabel* label = captionLabel(d);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("...")));
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());

    d.setCaption(QStringLiteral("Notlar"));
    QCoreApplication::processEvents();
    EXPECT_EQ(d.width(), width);
    EXPECT_EQ(label->text(), QStringLiteral("Notlar"));
}

// Guards against the heading dropping to the middle of the window while it waits.
TEST(ShellDialog, HeadingStaysOnTopWhileBusy) {
    ShellDialog d(nullptr, QStringLiteral("Borç Ekle"));
    d.resize(644, 471);
    auto* layout = new QVBoxLayout(d.inputPanel());
    layout->addWidget(new QLineEdit(d.inputPanel()));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QLabel* label = captionLabel(d);
    ASSERT_NE(label, nullptr);
    const QPoint before = label->mapTo(&d, QPoint(0, 0));
    d.setBusy(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(label->mapTo(&d, QPoint(0, 0)), before);
    EXPECT_FALSE(d.inputPanel()->isVisible());
    d.setBusy(false);
}

// Guards against the shared close button doing anything but closing, or being pressed by Enter.
TEST(ShellDialog, CloseButtonRejects) {
    ShellDialog d(nullptr, QStringLiteral("Ara"));
    velor::widgets::Button* close = velor::widgets::MakeCloseButton(&d, d.inputPanel());
    EXPECT_EQ(close->text(), QStringLiteral("Kapat"));
    EXPECT_EQ(close->toolTip(), QStringLiteral("Kapat ( Esc )"));
    auto* layout = new QVBoxLayout(d.inputPanel());
    layout->addLayout(velor::widgets::MakeButtonRow({}, {close}));
    EXPECT_FALSE(close->autoDefault());
    QSignalSpy rejected(&d, &QDialog::rejected);
    d.show();
    close->click();
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(d.isVisible());
}

// Guards against Enter moving on to a label or an edit's side button instead of the next input.
TEST(FocusNextInput, SkipsWhatTakesNoTabFocus) {
    QWidget w;
    auto* v = new QVBoxLayout(&w);
    auto* first = new QLineEdit(&w);
    auto* label = new QLabel(QStringLiteral("Etiket"), &w);
    auto* hidden = new QLineEdit(&w);
    auto* disabled = new QLineEdit(&w);
    auto* button = new velor::widgets::ImageButton(QStringLiteral("list"), QString(), &w);
    button->setFocusPolicy(Qt::NoFocus);
    auto* next = new QLineEdit(&w);
    for (QWidget* x : {static_cast<QWidget*>(first), static_cast<QWidget*>(label),
                       static_cast<QWidget*>(hidden), static_cast<QWidget*>(disabled),
                       static_cast<QWidget*>(button), static_cast<QWidget*>(next)})
        v->addWidget(x);
    hidden->hide();
    disabled->setEnabled(false);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    first->setFocus();
    FocusNextInput(first);
    EXPECT_TRUE(next->hasFocus());
    FocusNextInput(next);
    EXPECT_TRUE(first->hasFocus()); // round to the start
}

} // namespace
