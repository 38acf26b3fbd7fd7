#pragma once

#include "core/Amount.h"

#include <QString>

#include <cstdint>

namespace velor::widgets {

// Formats an amount by a display pattern with literal text before or after the number part,
// as the screens write them: "#,##0.00", "##,##0.###", "##,##0.00 TL", "##,##0". The number
// part follows the tables' display formats (velor::table::formatNumber): "." between
// thousands, "," before decimals, rounding half away from zero.
QString FormatAmount(const QString& pattern, velor::Amount value);
QString FormatCount(const QString& pattern, std::int64_t value);

// The plain editing form: no grouping, "," before decimals, trailing zeros dropped, at most
// `decimals` decimals (rounded half away from zero): 1234.5 -> "1234,5".
QString AmountEditText(velor::Amount value, int decimals);

} // namespace velor::widgets
