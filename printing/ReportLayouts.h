#pragma once

#include "platform/report/Template.h"
#include "platform/table/FieldTypes.h"

#include <QString>

#include <optional>

class TDM;

// The user's saved print layouts (`T_Rapor`): per print kind and paper size a customised
// column list ("xml") and/or a designed template ("data").

namespace velor::printing {

enum class LayoutPart { Columns, Template };

// The row saved for the kind and paper size ("A4", "A5", "80mm"): the first found.
velor::table::RecordId FindReportLayout(const TDM& dm, const QString& kind,
                                        const QString& paperSize);
// The saved column list and template texts of that row; empty when there is none.
QString SavedColumns(const TDM& dm, const QString& kind, const QString& paperSize);
QString SavedTemplate(const TDM& dm, const QString& kind, const QString& paperSize);

// Saves one part with "velor.add_set_rapor" ("E" for a new row, "D" for the stored one) and
// puts the result into `T_Rapor`. False when the request fails or the reply is not a row
// number above 0; the print window then shows its connection message and keeps its
// unsaved-settings flag.
bool SaveReportLayout(TDM& dm, const QString& kind, const QString& paperSize, const QString& text,
                      LayoutPart part);

// The template a printout of the kind and paper size uses: the user's saved one when it
// reads, else the built-in one. `name` receives "<kind>_<size>" for a saved template, the
// built-in name otherwise (also when there is no such template, and nothing is returned).
std::optional<velor::report::Report> ChooseTemplate(const TDM& dm, const QString& kind,
                                                    const QString& paperSize, QString* name);

} // namespace velor::printing
