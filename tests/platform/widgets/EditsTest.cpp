#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/CheckList.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateTimeEdit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace velor::widgets;
using velor::Amount;

namespace {

Amount units(std::int64_t u) {
    return Amount::fromUnits(u);
}

// A shown window holding the edit under test and a second control to move the focus to.
struct FocusWindow {
    QWidget window;
    QLineEdit other{&window};
    explicit FocusWindow(QWidget* edit) {
        auto* layout = new QVBoxLayout(&window);
        edit->setParent(&window);
        layout->addWidget(edit);
        layout->addWidget(&other);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

void typeInto(QLineEdit& edit, const QString& keys) {
    edit.setFocus();
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, keys);
}

} // namespace

struct MaskCase {
    DateTimeEdit::Kind kind;
    const char* typed;
    const char* shown;
    bool valid;
};

// Guards the masked edits: only digits go in, separators stay put, and only a complete, real
// date or time counts as valid.
TEST(DateTimeEdit, MaskAcceptsDigitsOnly) {
    using K = DateTimeEdit::Kind;
    const MaskCase cases[] = {
        {K::Date, "12032024", "12.03.2024", true},  {K::Date, "29022024", "29.02.2024", true},
        {K::Date, "29022023", "29.02.2023", false}, {K::Date, "1203", "12.03.    ", false},
        {K::Date, "ab12c03", "12.03.    ", false},  {K::Date, "x", "  .  .    ", false},
        {K::Time, "235959", "23:59:59", true},      {K::Time, "246000", "24:60:00", false},
        {K::Time, "09a30", "09:30:  ", false},
    };
    for (const auto& c : cases) {
        auto* edit = new DateTimeEdit(c.kind);
        FocusWindow w(edit);
        typeInto(*edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->maskedText(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(edit->isValidValue(), c.valid) << c.typed;
    }
}

// Guards blank detection (a blank due date is told apart from an invalid one) and the value
// round trip through the masked text.
TEST(DateTimeEdit, ValuesAndBlank) {
    DateTimeEdit date(DateTimeEdit::Kind::Date);
    EXPECT_TRUE(date.isBlank());
    EXPECT_FALSE(date.date().isValid());
    date.setDate(QDate(2024, 1, 31));
    EXPECT_EQ(date.maskedText(), QStringLiteral("31.01.2024"));
    EXPECT_EQ(date.date(), QDate(2024, 1, 31));
    EXPECT_FALSE(date.isBlank());
    date.setDate(QDate());
    EXPECT_TRUE(date.isBlank());

    DateTimeEdit time(DateTimeEdit::Kind::Time);
    time.setTime(QTime(7, 5, 9));
    EXPECT_EQ(time.maskedText(), QStringLiteral("07:05:09"));
    EXPECT_EQ(time.time(), QTime(7, 5, 9));
    EXPECT_FALSE(time.date().isValid());
}

// Guards the side buttons: the date and time edits ask for their picker, the amount edit for
// the calculator.
TEST(SideButtons, AskForTheirPopup) {
    DateTimeEdit date(DateTimeEdit::Kind::Date);
    QSignalSpy picker(&date, &DateTimeEdit::pickerRequested);
    ASSERT_NE(date.rightButtonAction(), nullptr);
    date.rightButtonAction()->trigger();
    EXPECT_EQ(picker.count(), 1);

    CurrencyEdit amount;
    QSignalSpy calculator(&amount, &CurrencyEdit::calculatorRequested);
    amount.rightButtonAction()->trigger();
    EXPECT_EQ(calculator.count(), 1);
}

struct FormatCase {
    const char* pattern;
    std::int64_t units;
    const char* expected;
};

// Guards the display formats of amounts and counts: grouping, decimal places, literal suffix,
// rounding half away from zero and no "-0".
TEST(FormatAmount, Patterns) {
    const FormatCase cases[] = {
        {"#,##0.00", 12345000, "1.234,50"},
        {"#,##0.00 TL", 12345000, "1.234,50 TL"},
        {"##,##0.00 USD", -12345678910, "-1.234.567,89 USD"},
        {"##,##0.###", 25000, "2,5"},
        {"##,##0.###", 20000, "2"},
        {"##,##0.###", 12345, "1,235"},
        {"#,##0.00", 50, "0,01"},
        {"#,##0.00", -50, "-0,01"},
        {"#,##0.00", -40, "0,00"},
        {"#,##0.00", 0, "0,00"},
        {"##,##0", 12345670000, "1.234.567"},
        {"##,##0", 9999, "1"},
        {"##,###.###", 5000, ",5"},
        {"0.00", 12345000, "1234,50"},
        {"#,##0.00", 9223372036854775807, "922.337.203.685.477,58"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAmount(QString::fromLatin1(c.pattern), units(c.units)),
                  QString::fromUtf8(c.expected))
            << c.pattern << " " << c.units;
    EXPECT_EQ(FormatCount(QStringLiteral("##,##0"), 1234), QStringLiteral("1.234"));
    EXPECT_EQ(AmountEditText(units(12345000), 2), QStringLiteral("1234,5"));
    EXPECT_EQ(AmountEditText(units(12345678), 2), QStringLiteral("1234,57"));
    EXPECT_EQ(AmountEditText(units(100000), 2), QStringLiteral("10"));
    EXPECT_EQ(AmountEditText(units(-5000), 3), QStringLiteral("-0,5"));
}

// Guards the two forms of the amount edit: "1.234,50 TL" while unfocused, "1234,5" while
// editing, and the typed value coming back in the display form.
TEST(CurrencyEdit, DisplayAndEditForms) {
    auto* edit = new CurrencyEdit;
    FocusWindow w(edit);
    edit->setCurrency(QStringLiteral("TL"));
    edit->setValue(units(12345000));
    EXPECT_EQ(edit->text(), QStringLiteral("1.234,50 TL"));

    edit->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("1234,5"));
    QSignalSpy changed(edit, &CurrencyEdit::valueChanged);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("2500.75"));
    EXPECT_EQ(edit->text(), QStringLiteral("2500,75"));
    EXPECT_EQ(edit->value(), units(25007500));
    EXPECT_GE(changed.count(), 1);

    w.other.setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("2.500,75 TL"));
    EXPECT_EQ(edit->value(), units(25007500));

    // The display form is longer than the 15 characters typing may use, and stays whole.
    edit->setValue(units(123456789012340000));
    EXPECT_EQ(edit->text(), QStringLiteral("12.345.678.901.234,00 TL"));
    edit->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("12345678901234"));
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("56"));
    EXPECT_EQ(edit->text().size(), 15);
}

struct TypingCase {
    int decimals;
    bool negative;
    const char* typed;
    const char* shown;
};

// Guards what the editing form lets through: digits, one "," and at most the edit's decimals;
// a sign only where allowed.
TEST(CurrencyEdit, RefusesWhatIsNotAnAmount) {
    const TypingCase cases[] = {
        {2, false, "12a,3x4", "12,34"}, {2, false, "1,234", "1,23"},   {2, false, "1,2,3", "1,23"},
        {3, false, "2,5", "2,5"},       {3, false, "0,1234", "0,123"}, {2, false, "-5", "5"},
        {2, true, "-5,5", "-5,5"},      {0, false, "12,5", "125"},
    };
    for (const auto& c : cases) {
        auto* edit = new CurrencyEdit;
        FocusWindow w(edit);
        edit->setDecimals(c.decimals);
        edit->setAllowNegative(c.negative);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

// Guards precision: an amount set with four places keeps them when the user only passes
// through the field, and a typed value replaces it.
TEST(CurrencyEdit, PassingThroughKeepsTheExactValue) {
    auto* edit = new CurrencyEdit;
    FocusWindow w(edit);
    edit->setValue(units(833333)); // 83,3333
    EXPECT_EQ(edit->text(), QStringLiteral("83,33"));
    edit->setFocus();
    w.other.setFocus();
    EXPECT_EQ(edit->value(), units(833333));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("7"));
    EXPECT_EQ(edit->value(), units(70000));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->value(), units(0));
}

// Guards the quick-search edit: its clear button clears the text, and the drop-down button
// reports a click for the screen's field menu.
TEST(SearchEdit, ButtonsClearAndDropDown) {
    SearchEdit edit;
    EXPECT_FALSE(edit.isClearVisible());
    edit.setText(QStringLiteral("kuru gıda"));
    edit.setClearVisible(true);
    EXPECT_TRUE(edit.isClearVisible());
    QSignalSpy textChanged(&edit, &QLineEdit::textChanged);
    edit.rightButtonAction()->trigger();
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_EQ(textChanged.count(), 1);

    QSignalSpy dropDown(&edit, &ButtonEdit::leftButtonClicked);
    edit.leftButtonAction()->trigger();
    EXPECT_EQ(dropDown.count(), 1);
}

// Guards the check list of the column dialog: marks are reported once per change, and moving
// an entry keeps its mark, its data and the selection without reporting a change.
TEST(CheckList, MarksAndMoves) {
    CheckList list;
    list.addEntry(QStringLiteral("Kod"), true, QStringLiteral("KOD"));
    list.addEntry(QStringLiteral("Özel Kod"), false, QStringLiteral("OKOD"));
    list.addEntry(QStringLiteral("Unvan"), true, QStringLiteral("UNVAN"));
    QSignalSpy changes(&list, &CheckList::checkChanged);

    list.setChecked(1, true);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(changes.at(0).at(1).toBool());
    list.setChecked(1, true); // no change, no report
    list.item(1)->setText(QStringLiteral("Özel Kod 2"));
    EXPECT_EQ(changes.count(), 1);

    list.setChecked(0, false);
    list.setCurrentRow(0);
    changes.clear();
    EXPECT_TRUE(list.moveEntry(0, 2));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(list.entryData(2).toString(), QStringLiteral("KOD"));
    EXPECT_FALSE(list.isChecked(2));
    EXPECT_TRUE(list.isChecked(0)); // "Özel Kod" moved up
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_FALSE(list.moveEntry(2, 3));
    EXPECT_FALSE(list.moveEntry(0, -1));
}

// Guards toggling by keyboard: Space on the current entry reports the new mark.
TEST(CheckList, SpaceTogglesTheCurrentEntry) {
    auto* list = new CheckList;
    FocusWindow w(list);
    list->addEntry(QStringLiteral("Kod"), false);
    list->setCurrentRow(0);
    list->setFocus();
    QSignalSpy changes(list, &CheckList::checkChanged);
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_TRUE(list->isChecked(0));
}
