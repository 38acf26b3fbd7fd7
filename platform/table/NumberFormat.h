#pragma once

#include "core/Amount.h"

#include <QString>
#include <QStringView>

namespace velor::table {

// Numbers as the program shows them: "." groups thousands, "," separates decimals.
// The pattern is the usual display-format subset: "0" a digit always shown, "#" a digit shown
// when significant, "," anywhere before the point asks for grouping, "." the decimal point.
// "#,##0.00" gives "1.234,50"; "##,###.###" gives "3" for 3 and ",5" for 0.5; "##,##0" "1.235".
// Rounds half away from zero; a value that reads as zero shows no minus sign. Text before and
// after the number part is kept: "##,##0.00 TL" gives "450,00 TL".
QString formatNumber(double value, QStringView pattern);
QString formatNumber(velor::Amount value, QStringView pattern);

// The plain form used when a field has no pattern: shortest exact text, "," as decimal
// separator, no grouping ("1234,5", "100", "-0,0001").
QString plainNumber(double value);
QString plainNumber(velor::Amount value);

} // namespace velor::table
