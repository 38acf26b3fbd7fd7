#pragma once

#include "platform/report/Export.h"

#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace velor::printing {

// The file name (no folder, no extension) a report of this name is saved under.
QString ReportFileName(const QString& reportName);

// The save menu: one item a format, each calling `chosen` with it.
QMenu* MakeExportMenu(QWidget* parent,
                      const std::function<void(velor::report::ExportFormat)>& chosen);

// Asks for the file (named after the report, in the folder used last, else Documents) and
// writes the pages there. False when the user cancelled or the export failed; a failure
// has been shown.
bool ExportWithDialog(QWidget* parent, const velor::report::PreparedReport& report,
                      velor::report::ExportFormat format, const QString& reportName);

// Shows that a printout or an export did not happen, with the reason when there is one.
void ShowOutputFailure(QWidget* parent, const QString& text, const QString& title,
                       const QString& reason);

} // namespace velor::printing
