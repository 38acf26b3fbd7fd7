#include "platform/widgets/AmountFormat.h"

#include <algorithm>

namespace velor::widgets {

namespace {

constexpr int ScaleDigits = 4; // Amount keeps 1/10000

std::uint64_t pow10(int n) {
    std::uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Magnitude of `units` rounded half away from zero to `decimals` decimals, still in units.
std::uint64_t roundedMagnitude(std::int64_t units, int decimals) {
    const std::uint64_t abs =
        units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    if (decimals >= ScaleDigits)
        return abs;
    const std::uint64_t step = pow10(ScaleDigits - std::max(decimals, 0));
    return (abs + step / 2) / step * step;
}

QString groupThousands(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

} // namespace

velor::Amount RoundAmount(velor::Amount value, int decimals) {
    const auto magnitude = static_cast<std::int64_t>(roundedMagnitude(value.units(), decimals));
    return velor::Amount::fromUnits(value.units() < 0 ? -magnitude : magnitude);
}

QString FormatAmount(const QString& pattern, velor::Amount value) {
    // Split the pattern into literal prefix, number part and literal suffix.
    auto isPatternChar = [](QChar c) {
        return c == u'#' || c == u'0' || c == u',' || c == u'.';
    };
    qsizetype begin = 0;
    while (begin < pattern.size() && !isPatternChar(pattern[begin]))
        ++begin;
    qsizetype end = begin;
    while (end < pattern.size() && isPatternChar(pattern[end]))
        ++end;
    const QString prefix = pattern.left(begin);
    const QString number = pattern.mid(begin, end - begin);
    const QString suffix = pattern.mid(end);

    const qsizetype point = number.indexOf(u'.');
    const QString intPart = point < 0 ? number : number.left(point);
    const QString decPart = point < 0 ? QString() : number.mid(point + 1);
    const bool grouping = intPart.contains(u',');
    const auto minInt = static_cast<int>(intPart.count(u'0'));
    const auto minDec = static_cast<int>(decPart.count(u'0'));
    const auto maxDec = static_cast<int>(decPart.count(u'0') + decPart.count(u'#'));

    const std::uint64_t magnitude = roundedMagnitude(value.units(), maxDec);
    const std::uint64_t scale = pow10(ScaleDigits);
    QString intDigits = QString::number(magnitude / scale);
    QString decDigits = QString::number(magnitude % scale).rightJustified(ScaleDigits, u'0');
    // Places beyond four decimals can only be zeros.
    decDigits = QString(decDigits + QString(std::max(0, maxDec - ScaleDigits), u'0')).left(maxDec);
    while (decDigits.size() > minDec && decDigits.endsWith(u'0'))
        decDigits.chop(1);
    if (intDigits == u"0" && minInt == 0)
        intDigits.clear();
    intDigits = intDigits.rightJustified(minInt, u'0');

    QString text = grouping ? groupThousands(intDigits) : intDigits;
    if (!decDigits.isEmpty())
        text += u',' + decDigits;
    if (text.isEmpty())
        text = QStringLiteral("0");
    // No sign on a value that rounds to zero.
    const bool negative = value.units() < 0 && magnitude != 0;
    return prefix + (negative ? QStringLiteral("-") : QString()) + text + suffix;
}

QString FormatCount(const QString& pattern, std::int64_t value) {
    return FormatAmount(pattern, velor::Amount::fromUnits(value * velor::Amount::Scale));
}

QString AmountEditText(velor::Amount value, int decimals) {
    const int places = std::clamp(decimals, 0, ScaleDigits);
    return FormatAmount(QStringLiteral("0.") + QString(places, u'#'), value);
}

} // namespace velor::widgets
