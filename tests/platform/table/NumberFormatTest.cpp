/*
 * Checks formatNumber and plainNumber against fixed texts, for doubles and for exact Amounts. In a
 * pattern, '#' is an optional digit, '0' is a required digit, ',' marks grouping and '.' marks the
 * decimal point. The output uses '.' for grouping and ',' for the decimal, so 1234.5 with
 * "#,##0.00" gives "1.234,50".
 */
#include "platform/table/NumberFormat.h"

#include <gtest/gtest.h>

using velor::Amount;
using velor::table::formatNumber;
using velor::table::plainNumber;

// Guards the number texts of grids and printouts: grouping, decimals, rounding and signs.
TEST(NumberFormat, Patterns) {
    // Each case notes that 2.675 must give 2,68 although the nearest double lies just below it.
    // -0.004 rounds to zero and shows no minus sign. "##,###.###" drops an integer part of zero,
    // so 0.5 gives ",5".
    const struct {
        double value;
        const char16_t* pattern;
        const char* text;
    } cases[] = {
        {1234.5, u"#,##0.00", "1.234,50"},
        {1234567.891, u"#,##0.00", "1.234.567,89"},
        {-0.75, u"#,##0.00", "-0,75"},
        {-0.004, u"#,##0.00", "0,00"},
        {2.675, u"#,##0.00", "2,68"},
        {0.5, u"##,###.###", ",5"},
        {3, u"##,###.###", "3"},
        {1234.5678, u"##,###.###", "1.234,568"},
        {12345, u"##,##0", "12.345"},
        {999.995, u"#,##0.00", "1.000,00"},
        {0, u"##,##0", "0"},
        {7, u"0000", "0007"},
    };
    // The value is streamed with a failure, so the failing case can be found.
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.pattern).toStdString(), c.text) << c.value;
}

// Guards exact amounts: formatted from units, never through binary fractions.
TEST(NumberFormat, AmountsAndPlainForms) {
    // Units are ten-thousandths: 12345000 units is 1234.5, and -1 unit prints as -0,0001 further
    // down.
    EXPECT_EQ(formatNumber(Amount::fromUnits(12345000), u"#,##0.00"), "1.234,50");
    // -5 units is -0.0005, which rounds to zero and so loses its sign. -50 units is -0.005, which
    // rounds away from zero to -0,01.
    EXPECT_EQ(formatNumber(Amount::fromUnits(-5), u"#,##0.00"), "0,00");
    EXPECT_EQ(formatNumber(Amount::fromUnits(-50), u"#,##0.00"), "-0,01");
    // plainNumber has no grouping and drops trailing zeros: 1234.5 prints as "1234,5" and 100
    // prints as "100".
    EXPECT_EQ(plainNumber(Amount::fromUnits(12345000)), "1234,5");
    EXPECT_EQ(plainNumber(Amount::fromUnits(1000000)), "100");
    EXPECT_EQ(plainNumber(Amount::fromUnits(-1)), "-0,0001");
    EXPECT_EQ(plainNumber(1234.5), "1234,5");
}
