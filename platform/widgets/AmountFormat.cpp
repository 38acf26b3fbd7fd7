#include "platform/widgets/AmountFormat.h"

#include "platform/table/NumberFormat.h"

#include <algorithm>

namespace velor::widgets {

QString FormatAmount(const QString& pattern, velor::Amount value) {
    auto isPatternChar = [](QChar c) {
        return c == u'#' || c == u'0' || c == u',' || c == u'.';
    };
    qsizetype begin = 0;
    while (begin < pattern.size() && !isPatternChar(pattern[begin]))
        ++begin;
    qsizetype end = begin;
    while (end < pattern.size() && isPatternChar(pattern[end]))
        ++end;
    return pattern.left(begin) +
           velor::table::formatNumber(value, QStringView(pattern).mid(begin, end - begin)) +
           pattern.mid(end);
}

QString FormatCount(const QString& pattern, std::int64_t value) {
    return FormatAmount(pattern, velor::Amount::fromUnits(value * velor::Amount::Scale));
}

QString AmountEditText(velor::Amount value, int decimals) {
    return FormatAmount(QStringLiteral("0.") + QString(std::clamp(decimals, 0, 4), u'#'), value);
}

} // namespace velor::widgets
