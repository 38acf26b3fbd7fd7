#pragma once

#include "core/Amount.h"

namespace velor {

// The largest amount one record may carry, 99,999,999,999.9999: fifteen digits, which the
// wire's amount text and a double both hold exactly. A card total of up to 9,223 such amounts
// still fits the ledger's 64-bit sums; beyond that the service refuses the write. The service
// refuses larger amounts and the program's entry windows stop them before sending.
inline constexpr Amount MaxAmount = Amount::fromUnits(999'999'999'999'999);

constexpr bool IsWithinAmountLimit(Amount a) {
    return a.units() >= -MaxAmount.units() && a.units() <= MaxAmount.units();
}

} // namespace velor
