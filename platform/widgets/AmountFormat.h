#pragma once

#include "core/Amount.h"

#include <QString>

#include <cstdint>

namespace velor::widgets {

// Formats an exact amount by a display pattern of "#", "0", "," and "." with literal text
// before or after it, as the screens write them: "#,##0.00", "##,##0.###", "##,##0.00 TL",
// "##,##0". "," groups thousands and "." marks decimals in the pattern; the output uses the
// program's separators ("." between thousands, "," before decimals). A "0" place always shows
// a digit, a "#" place only when needed. Rounds half away from zero to the last place.
QString FormatAmount(const QString& pattern, velor::Amount value);
QString FormatCount(const QString& pattern, std::int64_t value);

// The plain editing form: no grouping, "," before decimals, trailing zeros dropped, at most
// `decimals` decimals (rounded half away from zero): 1234.5 -> "1234,5".
QString AmountEditText(velor::Amount value, int decimals);

// Rounds half away from zero to `decimals` decimals (0-4).
velor::Amount RoundAmount(velor::Amount value, int decimals);

} // namespace velor::widgets
