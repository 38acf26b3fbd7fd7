#pragma once

#include <QString>

namespace velor::cashbank {

// Whether a typed IBAN (blanks allowed) has its country's length and a valid check number
// (ISO 13616: the rearranged number modulo 97 is 1).
bool IsValidIban(const QString& typed);

} // namespace velor::cashbank
