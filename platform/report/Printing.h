#pragma once

#include "platform/report/Prepared.h"

#include <QString>

#include <vector>

class QPageLayout;
class QPrinter;

namespace velor::report {

// The pages a range text names, as 1-based numbers in the order written: "1-5,8,11-13".
// Blank text means every page; "7-" runs to the last page and "-3" from the first; pages
// outside the report and repeats are left out.
std::vector<int> ParsePageRange(const QString& text, int pageCount);

// The printer page for a prepared page: the standard paper it matches, turned when the page
// is wider than high.
QPageLayout PageLayoutOf(const PreparedPage& page);

// Prints without a dialog on the named printer (the system's default when the name is empty).
bool PrintReport(const PreparedReport& report, const QString& printerName, const QString& pageRange,
                 int copies, QString* error = nullptr);
// Prints on a printer the caller has set up (also a PDF file printer).
bool PrintReport(const PreparedReport& report, QPrinter& printer, const QString& pageRange,
                 int copies, QString* error = nullptr);

// The names of the installed printers and the default one.
QStringList PrinterNames();
QString DefaultPrinterName();

} // namespace velor::report
