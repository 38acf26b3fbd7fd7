#include "Fixtures.h"

#include "platform/report/DisplayFormat.h"

#include <gtest/gtest.h>

using velor::Amount;
using velor::report::DisplayFormat;
using velor::report::Value;

namespace {

struct NumberCase {
    const char* pattern;
    Value value;
    const char* expected;
};

Value units(std::int64_t u) {
    return Value(Amount::fromUnits(u));
}

// Guards against wrong separators, lost signs, binary rounding of exact amounts and the
// optional digits of the quantity pattern.
TEST(DisplayFormat, NumbersUseTurkishSeparatorsAndRoundExactly) {
    const NumberCase cases[] = {
        {"#,##0.00", Value(1234.5), "1.234,50"},
        {"#,##0.00", Value(-1234.5), "-1.234,50"},
        {"#,##0.00", Value(0.0), "0,00"},
        {"#,##0.00", Value(std::int64_t(1234567)), "1.234.567,00"},
        {"#,##0.00", units(26750), "2,68"}, // exact 2.675 rounds up, a double would not
        {"#,##0.00", units(-50), "-0,01"},  // half away from zero
        {"#,##0.00", units(-40), "0,00"},   // rounds to zero: no sign
        {"#,##0.00", Value(999.999), "1.000,00"},
        {"##,###.###", Value(3.0), "3"},
        {"##,###.###", Value(1234.5), "1.234,5"},
        {"##,###.###", Value(0.5), ",5"},
        {"##,###.###", Value(0.0), ""},
        {"##,###.###", Value(1.23456), "1,235"},
        {"0.00;(0.00);-", Value(-3.0), "(3,00)"},
        {"0.00;(0.00);-", Value(0.0), "-"},
        {"%2.2n", Value(1234567.891), "1.234.567,89"},
        {"%2.2n", Value(-5.0), "-5,00"},
        {"%2.2n", units(12345678), "1.234,57"},
        {"%.3f", Value(1234.5), "1234,500"},
        {"%d", Value(std::int64_t(42)), "42"},
    };
    for (const NumberCase& c : cases) {
        const DisplayFormat f(DisplayFormat::Kind::Number, QString::fromUtf8(c.pattern));
        EXPECT_EQ(f.apply(c.value), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.value.toString().toStdString();
    }
}

// Guards against "mm" after an hour printing the month, and against formats spoiling texts.
TEST(DisplayFormat, DatesTimesAndNonMatchingValues) {
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(
        DisplayFormat(DisplayFormat::Kind::DateTime, "dd.mm.yyyy").apply(Value(moment.date())),
        "05.03.2024");
    EXPECT_EQ(DisplayFormat(DisplayFormat::Kind::DateTime, "hh:mm:ss").apply(Value(moment.time())),
              "14:07:09");
    EXPECT_EQ(DisplayFormat(DisplayFormat::Kind::DateTime, "hh:nn:ss").apply(Value(moment)),
              "14:07:09");
    EXPECT_EQ(DisplayFormat(DisplayFormat::Kind::DateTime, "dd/mm/yy hh:mm").apply(Value(moment)),
              "05.03.24 14:07");
    // A number format leaves texts and an empty value alone.
    const DisplayFormat money(DisplayFormat::Kind::Number, "#,##0.00");
    EXPECT_EQ(money.apply(Value(QStringLiteral("TL"))), "TL");
    EXPECT_EQ(money.apply(Value()), "");
    // The kind is guessed from the pattern when a template does not name it.
    EXPECT_EQ(DisplayFormat::guess("dd.mm.yyyy").kind(), DisplayFormat::Kind::DateTime);
    EXPECT_EQ(DisplayFormat::guess("%2.2n").kind(), DisplayFormat::Kind::Number);
    EXPECT_EQ(DisplayFormat::guess("##,###.###").decimals(), 3);
}

} // namespace
