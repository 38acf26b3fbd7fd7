/*
 * Converts money amounts between decimal text, doubles and whole units of 1/10000, and does their
 * rounding arithmetic. Parsing builds the unit count digit by digit in a 128-bit integer and
 * rounds the dropped digits half to even. fromDouble goes through the shortest decimal text of the
 * double and then parse. Multiplying, rounding and display divide in 128 bits through
 * divideRounded, and saturate clamps results that become an Amount.
 */
#include "core/Amount.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace velor {

namespace {

using Wide = __int128;

constexpr std::int64_t MaxUnits = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MinUnits = std::numeric_limits<std::int64_t>::min();

enum class Tie { ToEven, AwayFromZero };

// n / d rounded to the nearest integer, d > 0.
Wide divideRounded(Wide n, Wide d, Tie tie) {
    // C++ division truncates toward zero and r keeps the sign of n, so rounding away moves q one
    // step further from zero. Example: n = -25, d = 10 gives q = -2 and r = -5, an exact half;
    // ToEven keeps -2, AwayFromZero gives -3.
    Wide q = n / d;
    const Wide r = n % d;
    const Wide twice = 2 * (r < 0 ? -r : r);
    const bool up = twice > d || (twice == d && (tie == Tie::AwayFromZero || (q & 1) != 0));
    if (up)
        q += n < 0 ? -1 : 1;
    return q;
}

std::int64_t saturate(Wide v) {
    if (v > MaxUnits)
        return MaxUnits;
    if (v < MinUnits)
        return MinUnits;
    return static_cast<std::int64_t>(v);
}

constexpr Wide pow10(int n) {
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<Amount> Amount::parse(std::string_view t) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    bool negative = false;
    if (i < n && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    // The mantissa's digits and how many of them stand before the decimal point.
    std::string digits;
    long long pointAt = -1;
    for (; i < n; ++i) {
        const char c = t[i];
        if (isDigit(c))
            digits += c;
        else if ((c == '.' || c == ',') && pointAt < 0)
            pointAt = static_cast<long long>(digits.size());
        else
            break;
    }
    if (digits.empty())
        return std::nullopt;
    if (pointAt < 0)
        pointAt = static_cast<long long>(digits.size());
    long long exponent = 0;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (t[i] == '-' || t[i] == '+')) {
            expNegative = t[i] == '-';
            ++i;
        }
        const std::size_t expStart = i;
        for (; i < n && isDigit(t[i]); ++i) {
            // Beyond this bound the value over- or underflows whatever the mantissa holds.
            if (exponent < 1'000'000'000'000LL)
                exponent = exponent * 10 + (t[i] - '0');
        }
        if (i == expStart)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    // Without leading zeros the first digit is significant, which bounds the work below.
    const std::size_t zeros = std::min(digits.find_first_not_of('0'), digits.size());
    digits.erase(0, zeros);
    pointAt -= static_cast<long long>(zeros);
    const auto size = static_cast<long long>(digits.size());

    // Units of 1/10000: the point moves four places (plus the exponent) to the right.
    const long long intLen = size == 0 ? 0 : pointAt + exponent + 4;
    if (intLen > 19)
        return std::nullopt; // at least 10^19 units: beyond 64 bits
    Wide units = 0;
    for (long long k = 0; k < intLen; ++k)
        units = units * 10 + (k < size ? digits[static_cast<std::size_t>(k)] - '0' : 0);
    // Half to even on the dropped digits; with intLen < 0 a zero leads them, so they are
    // below one half.
    if (intLen >= 0 && intLen < size) {
        const int first = digits[static_cast<std::size_t>(intLen)] - '0';
        const bool restNonZero = digits.find_first_not_of('0', static_cast<std::size_t>(intLen) +
                                                                   1) != std::string::npos;
        // Example: "1,23456" gives digits 123456 with intLen 5, so units 12345, and the dropped 6
        // rounds up to 12346; "0.00005" stays 0, as the exact half goes to the even 0.
        if (first > 5 || (first == 5 && (restNonZero || (units & 1) != 0)))
            ++units;
    }
    if (units > MaxUnits)
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(units);
    // Units never exceed MaxUnits here, so negating cannot overflow.
    return fromUnits(negative ? -value : value);
}

Amount Amount::fromDouble(double value) {
    if (std::isnan(value))
        return {};
    if (std::isinf(value))
        return fromUnits(value > 0 ? MaxUnits : MinUnits);
    char buffer[64];
    // to_chars without a format gives the shortest text that reads back as the same double,
    // possibly with an exponent, which parse accepts.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc()) {
        if (const auto parsed = parse(std::string_view(buffer, end - buffer)))
            return *parsed;
    }
    // Reached when the text does not fit 64 bits, so the sign picks the end to saturate to.
    return fromUnits(value > 0 ? MaxUnits : MinUnits);
}

Amount Amount::multiplied(Amount factor) const {
    // Both factors carry four decimals, so the 128-bit product carries eight and dividing by Scale
    // brings it back to four. Example: 2.5 × 1.5 is 25000 × 15000 = 375000000, which becomes
    // 37500, that is 3.75.
    const Wide product = static_cast<Wide>(m_units) * factor.m_units;
    return fromUnits(saturate(divideRounded(product, Scale, Tie::ToEven)));
}

Amount Amount::rounded(int decimals) const {
    if (decimals >= 4)
        return *this;
    // Negative decimals act as 0. Example: 1.235 (12350 units) at two decimals has step 100, and
    // 123.5 rounds to the even 124, giving 12400.
    const Wide step = pow10(4 - std::max(decimals, 0));
    return fromUnits(saturate(divideRounded(m_units, step, Tie::ToEven) * step));
}

QString Amount::toDisplay(int decimals) const {
    decimals = std::clamp(decimals, 0, 4);
    const Wide step = pow10(4 - decimals);
    // The sign is taken after rounding, so -0.004 at two decimals rounds to 0 and shows no minus.
    const Wide scaled = divideRounded(m_units, step, Tie::AwayFromZero);
    const bool negative = scaled < 0;
    const Wide magnitude = negative ? -scaled : scaled;
    const Wide unit = pow10(decimals);

    QString whole = QString::number(static_cast<unsigned long long>(magnitude / unit));
    // Groups of three from the right: 1234567 becomes 1.234.567.
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, u'.');
    QString text = negative ? u'-' + whole : whole;
    if (decimals > 0) {
        // rightJustified restores the leading zeros: a fraction of 5 at two decimals shows as
        // ",05".
        const auto fraction = static_cast<unsigned long long>(magnitude % unit);
        text += u',' + QString::number(fraction).rightJustified(decimals, u'0');
    }
    return text;
}

} // namespace velor
