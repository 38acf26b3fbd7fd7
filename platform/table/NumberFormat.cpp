/*
 * Turns a double or an Amount into a Decimal (a digit string and a decimal exponent), then rounds
 * it and lays it out by a pattern, with "." for grouping and "," for decimals. The pattern is read
 * into the minimum integer digits, the minimum and maximum decimals and a grouping flag.
 * withLiterals keeps the text around the pattern's number part. plainNumber for a double uses Qt's
 * own formatting instead.
 */
#include "platform/table/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace velor::table {

namespace {

// value = (negative ? -1 : 1) * 0.d1d2d3... * 10^point
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};

Decimal fromDouble(double v) {
    Decimal d;
    // Non-finite values and zero give empty digits, which format shows as "0".
    if (!std::isfinite(v) || v == 0)
        return d;
    d.negative = v < 0;
    // Fifteen significant digits, as the display of floating fields has always used.
    char buf[40];
    // One digit before the point and 14 after: 1234.5 gives "1.23450000000000e+03", so the digits
    // are "123450000000000" and the point is 4.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    const char* e = std::strchr(buf, 'e');
    for (const char* p = buf; p < e; ++p) {
        if (*p >= '0' && *p <= '9')
            d.digits += *p;
    }
    d.point = std::atoi(e + 1) + 1;
    return d;
}

Decimal fromAmount(velor::Amount a) {
    Decimal d;
    std::int64_t u = a.units();
    if (u == 0)
        return d;
    d.negative = u < 0;
    // Through unsigned so that the lowest value has a magnitude too.
    const std::uint64_t m = d.negative ? 0 - std::uint64_t(u) : std::uint64_t(u);
    d.digits = std::to_string(m);
    // Four of the digits are decimals: 12345 units gives the digits "12345" with point 1, that is
    // 1.2345.
    d.point = int(d.digits.size()) - 4;
    return d;
}

char digitAt(const Decimal& d, int pos) {
    // Positions outside the digits read as '0', which supplies both the leading and the trailing
    // zeros.
    return pos >= 0 && pos < int(d.digits.size()) ? d.digits[std::size_t(pos)] : '0';
}

struct Pattern {
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    bool grouping = false;
};

// Characters other than the four pattern characters are skipped; '#' before the point and ','
// after it change nothing.
Pattern parsePattern(QStringView p) {
    Pattern out;
    bool afterPoint = false;
    for (const QChar c : p) {
        if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            if (!afterPoint)
                out.grouping = true;
        } else if (c == u'0') {
            if (afterPoint) {
                ++out.minDec;
                ++out.maxDec;
            } else {
                ++out.minInt;
            }
        } else if (c == u'#') {
            if (afterPoint)
                ++out.maxDec;
        }
    }
    return out;
}

QString format(Decimal d, const Pattern& p) {
    // Round half away from zero at maxDec decimals: the digit after the last kept one decides.
    const int keep = d.point + p.maxDec; // number of leading digits kept
    // If even the first digit lies past maxDec decimals, the value rounds to zero.
    if (keep < 0) {
        d.digits.clear();
    } else if (keep < int(d.digits.size())) {
        const bool up = d.digits[std::size_t(keep)] >= '5';
        d.digits.resize(std::size_t(keep));
        if (up) {
            int i = keep - 1;
            // The carry runs through the trailing 9s: 0.9995 with maxDec 3 has the digits "9995"
            // and point 0; "999" becomes "000", then a '1' goes in front and the point becomes 1,
            // giving 1.000.
            while (i >= 0 && d.digits[std::size_t(i)] == '9')
                d.digits[std::size_t(i--)] = '0';
            if (i >= 0) {
                ++d.digits[std::size_t(i)];
            } else {
                d.digits.insert(d.digits.begin(), '1');
                ++d.point;
            }
        }
    }
    // A result that is all zeros drops its sign, so "-0" is never shown.
    if (d.digits.find_first_not_of('0') == std::string::npos) {
        d.digits.clear();
        d.negative = false;
    }
    if (d.digits.empty())
        d.point = 0;

    std::string intPart;
    for (int pos = 0; pos < d.point; ++pos)
        intPart += digitAt(d, pos);
    // Leading zeros are removed, then padding adds back up to minInt; with minInt 0, 0.5 shows no
    // integer digit (",5").
    const std::size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? std::string() : intPart.substr(firstNonZero);
    while (int(intPart.size()) < p.minInt)
        intPart.insert(intPart.begin(), '0');

    std::string frac;
    for (int i = 0; i < p.maxDec; ++i)
        frac += digitAt(d, d.point + i);
    // Trailing zeros are trimmed, but only down to minDec.
    while (int(frac.size()) > p.minDec && frac.back() == '0')
        frac.pop_back();

    QString out;
    if (d.negative)
        out += u'-';
    for (std::size_t i = 0; i < intPart.size(); ++i) {
        // A dot goes before each group of three digits counted from the right: "1234567" gives
        // "1.234.567".
        if (p.grouping && i > 0 && (intPart.size() - i) % 3 == 0)
            out += u'.';
        out += QLatin1Char(intPart[i]);
    }
    if (!frac.empty()) {
        out += u',';
        out += QLatin1String(frac.data(), qsizetype(frac.size()));
    }
    // For example, zero with the pattern "#" leaves nothing to print.
    if (out.isEmpty() || out == u"-")
        return QStringLiteral("0");
    return out;
}

bool isPatternChar(QChar c) {
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

// Text around the number part of a pattern is kept as written: "##,##0.00 TL" shows the code.
QString withLiterals(const Decimal& d, QStringView pattern) {
    qsizetype begin = 0;
    // The prefix is the text before the first pattern character; the number part is the first run
    // of pattern characters only.
    while (begin < pattern.size() && !isPatternChar(pattern[begin]))
        ++begin;
    qsizetype end = begin;
    while (end < pattern.size() && isPatternChar(pattern[end]))
        ++end;
    return pattern.left(begin).toString() +
           format(d, parsePattern(pattern.mid(begin, end - begin))) + pattern.mid(end).toString();
}

} // namespace

QString formatNumber(double value, QStringView pattern) {
    return withLiterals(fromDouble(value), pattern);
}

QString formatNumber(velor::Amount value, QStringView pattern) {
    return withLiterals(fromAmount(value), pattern);
}

QString plainNumber(double value) {
    // Up to 15 significant digits in Qt's 'g' form, which can switch to an exponent for very large
    // or very small values.
    QString s = QString::number(value, 'g', 15);
    s.replace(u'.', u',');
    return s;
}

QString plainNumber(velor::Amount value) {
    // At least one integer digit and up to four decimals (the Amount's full scale), with trailing
    // zeros trimmed and no grouping.
    return format(fromAmount(value), Pattern{1, 0, 4, false});
}

} // namespace velor::table
