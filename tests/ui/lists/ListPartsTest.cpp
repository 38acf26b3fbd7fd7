/*
 * Checks two list parts: a balance label whose text colour follows the amount's sign even after
 * the look is switched, and a quick search edit that shows its placeholder caption as text only
 * while empty and unfocused. Each check reads the real widget state after focus or look changes.
 */
#include "ui/lists/ListParts.h"

#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Look.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Guards against the balance losing its red/blue colour when the look changes.
TEST(BalanceLabel, ColourFollowsTheSignThroughAChangeOfLook) {
    // Start from a known look, so each colour is compared with the palette the current look gives.
    velor::widgets::ApplyLook(false, 0);
    QWidget w;
    auto* label = new velor::lists::BalanceLabel(&w);
    label->setBalance(QStringLiteral("-110,00 TL"), velor::Amount::fromDouble(-110));
    w.show();
    EXPECT_EQ(label->palette().color(QPalette::WindowText),
              velor::widgets::CurrentThemePalette().blueText);
    velor::widgets::ApplyLook(true, 0);
    // Lets the look change reach the label before its colour is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(label->palette().color(QPalette::WindowText),
              velor::widgets::CurrentThemePalette().blueText);
    label->setBalance(QStringLiteral("40,00 TL"), velor::Amount::fromDouble(40));
    velor::widgets::ApplyLook(false, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(label->palette().color(QPalette::WindowText),
              velor::widgets::CurrentThemePalette().redText);
    // A zero amount drops the sign colour, leaving the label with the application's default text
    // colour.
    label->setBalance(QStringLiteral("0,00 TL"), velor::Amount());
    EXPECT_EQ(label->palette().color(QPalette::WindowText),
              QApplication::palette(label).color(QPalette::WindowText));
}

// Guards against choosing a search field while in the edit putting the field's caption in
// front of what is typed next ("Unvan ile Hızlı Arazüccaciye").
TEST(QuickSearch, FieldChosenWhileTypingLeavesTheEditEmpty) {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* edit = new velor::widgets::SearchEdit(&w);
    auto* other = new QLineEdit(&w);
    layout->addWidget(edit);
    layout->addWidget(other);
    velor::lists::QuickSearch search(edit, &w);
    search.setPlaceholder(QStringLiteral("Kod ile Hızlı Ara"));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Leaving the empty edit puts the caption in as text; focusing it again must clear it.
    other->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("Kod ile Hızlı Ara"));
    edit->setFocus();
    EXPECT_TRUE(edit->text().isEmpty());

    QSignalSpy filters(&search, &velor::lists::QuickSearch::filterRequested);
    // The caption changes while the edit has focus, so it must stay out of the text typed after
    // it.
    search.setPlaceholder(QStringLiteral("Unvan ile Hızlı Ara"));
    QTest::keyClicks(edit, QStringLiteral("zuccaciye"));
    EXPECT_EQ(edit->text(), QStringLiteral("zuccaciye"));
    EXPECT_EQ(search.searchText(), QStringLiteral("zuccaciye"));
    EXPECT_GT(filters.count(), 0);

    // Left empty, the new caption shows again.
    edit->clear();
    // Only an empty edit that loses focus shows the new caption.
    other->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("Unvan ile Hızlı Ara"));
}

} // namespace
