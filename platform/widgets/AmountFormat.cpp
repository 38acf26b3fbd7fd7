/*
 * Hands amounts and counts to the tables' number formatter; a count is first made a whole amount.
 */
#include "platform/widgets/AmountFormat.h"

#include "platform/table/NumberFormat.h"

#include <algorithm>

namespace velor::widgets {

QString FormatAmount(const QString& pattern, velor::Amount value) {
    return velor::table::formatNumber(value, pattern);
}

QString FormatCount(const QString& pattern, std::int64_t value) {
    return FormatAmount(pattern, velor::Amount::fromUnits(value * velor::Amount::Scale));
}

QString AmountEditText(velor::Amount value, int decimals) {
    // Decimals are clamped to 0..4; 2 gives the pattern "0.##".
    return FormatAmount(QStringLiteral("0.") + QString(std::clamp(decimals, 0, 4), u'#'), value);
}

} // namespace velor::widgets
