// The calculator beside amount fields and the expression evaluator behind it.

#include "ui/shell/Hesap.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using velor::Amount;
using velor::widgets::CurrencyEdit;

namespace {

struct GoodCase {
    const char* text;
    double value;
};

// Guards against a grammar slip: precedence, parentheses, signed numbers, "," decimals and
// trailing blanks.
TEST(EvaluateExpressionTest, EvaluatesWellFormedExpressions) {
    const GoodCase cases[] = {
        {"12,5+7,5", 20}, {"2+3*4", 14},    {"(2+3)*4", 20},    {"10/4", 2.5},
        {"8-2-1", 5},     {"16/4/2", 2},    {"-5+2", -3},       {"5--3", 8},
        {"3*-2", -6},     {"+7", 7},        {"((1,25))", 1.25}, {"7  ", 7},
        {"1,", 1},        {"0,1+0,2", 0.3}, {"007", 7},         {"2*(3+(4-1))/3", 4},
    };
    for (const GoodCase& c : cases) {
        const ExpressionResult r = EvaluateExpression(QString::fromUtf8(c.text));
        EXPECT_TRUE(r.success) << c.text;
        EXPECT_NEAR(r.value, c.value, 1e-12) << c.text;
    }
}

// Guards against a malformed text or a division by zero passing as a number.
TEST(EvaluateExpressionTest, RefusesMalformedExpressionsWithZero) {
    const char* const cases[] = {
        "",
        "1/0",
        "1/(2-2)",
        "(1+2",
        "1+",
        "*2",
        "1.5",
        " 1",
        "1 +2",
        ",5",
        "abc",
        "1)",
        "--1",
        "-",
        "()",
        "2(3)",
        "1e5",
        "99999999999999999999999999999999999999999999999999999999999999999999999999999999"
        "99999999999999999999999999999999999999999999999999999999999999999999999999999999"
        "99999999999999999999999999999999999999999999999999999999999999999999999999999999"
        "99999999999999999999999999999999999999999999999999999999999999999999999999999999*9",
    };
    for (const char* text : cases) {
        const ExpressionResult r = EvaluateExpression(QString::fromUtf8(text));
        EXPECT_FALSE(r.success) << text;
        EXPECT_EQ(r.value, 0) << text;
    }
    // Nesting far beyond anything typed fails instead of exhausting the stack.
    const QString deep = QString(100000, u'(') + u'1' + QString(100000, u')');
    EXPECT_FALSE(EvaluateExpression(deep).success);
}

// Guards against results shown with "." or trailing zeros, or as "-0".
TEST(EvaluateExpressionTest, ResultTextUsesCommaAndDropsTrailingZeros) {
    EXPECT_EQ(CalculatorText(20), u"20");
    EXPECT_EQ(CalculatorText(2.5), u"2,5");
    EXPECT_EQ(CalculatorText(-0.0), u"0");
    EXPECT_EQ(CalculatorText(1.0 / 3), u"0,333333333333333");
    EXPECT_EQ(CalculatorText(0.1 + 0.2), u"0,3");
}

class HesapTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_host = std::make_unique<QWidget>();
        m_host->setGeometry(100, 100, 420, 200);
        auto* layout = new QVBoxLayout(m_host.get());
        m_edit = new CurrencyEdit(m_host.get());
        layout->addWidget(m_edit);
        m_host->show();
        m_calc = ShowCalculator(m_host.get(), m_edit);
        ASSERT_NE(m_calc, nullptr);
    }
    void TearDown() override { m_host.reset(); }

    void type(const char* keys) { QTest::keyClicks(m_calc->Display, QString::fromUtf8(keys)); }
    QString display() const { return m_calc->Display->text(); }

    std::unique_ptr<QWidget> m_host;
    CurrencyEdit* m_edit = nullptr;
    Tfrm_Hesap* m_calc = nullptr;
};

// Guards against the calculator opening somewhere else than beside its field, or stale.
TEST_F(HesapTest, OpensBesideTheFieldWithAFreshDisplay) {
    const QPoint field = m_edit->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(m_calc->isVisible());
    EXPECT_EQ(m_calc->size(), QSize(250, 240));
    EXPECT_EQ(m_calc->geometry().right() + 1, field.x() + m_edit->width() - 10);
    EXPECT_EQ(m_calc->y(), field.y() + 32);
    EXPECT_EQ(display(), u"0");
    type("5+");
    m_calc->close();
    ShowCalculator(m_host.get(), m_edit);
    EXPECT_EQ(display(), u"0");
    EXPECT_FALSE(m_calc->decimalFlag());
    EXPECT_FALSE(m_calc->computedFlag());
}

// Guards against a wrong sum on "=" and against the result not reaching the field.
TEST_F(HesapTest, DecimalSumShowsAndWritesTwenty) {
    type("12,5+7,5");
    EXPECT_EQ(display(), u"12,5+7,5");
    m_calc->EsittirButton->click();
    EXPECT_EQ(display(), u"20");
    EXPECT_EQ(m_calc->Display->selectedText(), u"20");
    m_calc->OnaylaButton->click();
    EXPECT_EQ(m_edit->value(), Amount::fromUnits(200000));
    EXPECT_FALSE(m_calc->isVisible());
}

// Guards against a negative result written with its sign (amount fields take no signs).
TEST_F(HesapTest, OnaylaWritesTheAbsoluteValue) {
    type("5-9");
    m_calc->OnaylaButton->click();
    EXPECT_EQ(m_edit->value(), Amount::fromUnits(40000));
}

// Guards against the display's editing rules: a division by zero, an operator replacing the
// one before it, an operator on "0", a second "," in one number, and "Sil".
TEST_F(HesapTest, DisplayFollowsTheEditingRules) {
    type("1/0");
    m_calc->EsittirButton->click();
    EXPECT_EQ(display(), u"0");

    m_calc->DeleteKey();
    type("3*+");
    EXPECT_EQ(display(), u"3+");

    m_calc->DeleteKey();
    m_calc->ArtiButton->click();
    EXPECT_EQ(display(), u"0");

    m_calc->DeleteKey();
    type("1,5,");
    EXPECT_EQ(display(), u"1,5");
    type("+2,");
    EXPECT_EQ(display(), u"1,5+2,");
    type(",");
    EXPECT_EQ(display(), u"1,5+2,");

    m_calc->SilButton->click();
    m_calc->SilButton->click();
    EXPECT_EQ(display(), u"1,5+");
    m_calc->SilButton->click();
    EXPECT_TRUE(m_calc->decimalFlag()); // "1,5" still has its ","
    m_calc->SilButton->click();
    m_calc->SilButton->click();
    EXPECT_EQ(display(), u"1");
    EXPECT_FALSE(m_calc->decimalFlag());
    QTest::keyClick(m_calc->Display, Qt::Key_Backspace);
    EXPECT_EQ(display(), u"0");
}

// Guards against a result that the next digit appends to instead of replacing.
TEST_F(HesapTest, TypingAfterAResultStartsAfresh) {
    type("2+3");
    QTest::keyClick(m_calc->Display, Qt::Key_Return);
    EXPECT_EQ(display(), u"5");
    EXPECT_TRUE(m_calc->computedFlag());
    type("7");
    EXPECT_EQ(display(), u"7");
    EXPECT_FALSE(m_calc->computedFlag());
}

// Guards against the keys: letters ignored, Enter first evaluates then writes, Delete resets,
// Esc resets and then closes.
TEST_F(HesapTest, KeysActAsTheirButtons) {
    type("4a*b(2.");
    EXPECT_EQ(display(), u"4*2");
    QTest::keyClick(m_calc->Display, Qt::Key_Return);
    EXPECT_EQ(display(), u"8");
    EXPECT_TRUE(m_calc->isVisible());
    QTest::keyClick(m_calc->Display, Qt::Key_Return);
    EXPECT_FALSE(m_calc->isVisible());
    EXPECT_EQ(m_edit->value(), Amount::fromUnits(80000));

    ShowCalculator(m_host.get(), m_edit);
    type("9,5");
    QTest::keyClick(m_calc->Display, Qt::Key_Delete);
    EXPECT_EQ(display(), u"0");
    EXPECT_FALSE(m_calc->decimalFlag());
    type("12");
    QTest::keyClick(m_calc->Display, Qt::Key_Escape);
    EXPECT_EQ(display(), u"0");
    EXPECT_TRUE(m_calc->isVisible());
    QTest::keyClick(m_calc->Display, Qt::Key_Escape);
    EXPECT_FALSE(m_calc->isVisible());
    EXPECT_EQ(m_edit->value(), Amount::fromUnits(80000)); // Esc writes nothing
}

} // namespace
