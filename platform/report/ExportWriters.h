#pragma once

// The writers behind ExportReport, one per format, and what they share.

#include "platform/report/Export.h"
#include "platform/report/Prepared.h"

#include <QImage>
#include <QString>

#include <vector>

namespace velor::report {

bool WritePdf(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
              QString* error);
// Qt's own PDF writer, for fonts without TrueType outlines.
bool WritePdfWithQt(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
                    QString* error);
bool WriteJpeg(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
               QString* error, QStringList* written);
bool WriteXls(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
              QString* error);
bool WriteXlsx(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
               QString* error);
bool WriteOds(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
              QString* error);
bool WriteRtf(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
              QString* error);
bool WriteOdt(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
              QString* error);

// "<name>.jpg" for the first page, "<name>_<n>.jpg" for page n.
QString PageFileName(const QString& fileName, int page);
QImage RenderPageImage(const PreparedReport& report, int page, int dpi);

// Spreadsheet form of a report: every printed text in its own cell (merged across the columns
// it covers, so titles and centred or right-aligned texts are not cut), rows in reading order,
// columns where the texts of the report line up.
struct SheetCell {
    int row = 0;
    int column = 0;
    // Columns the cell covers: the text's width on the page, up to the next text of the row.
    int span = 1;
    const PreparedText* text = nullptr;
};

struct SheetGrid {
    int rowCount = 0;
    int columnCount = 0;
    std::vector<SheetCell> cells;     // by row, then column
    std::vector<double> columnWidths; // px
    std::vector<double> rowHeights;   // px
};

SheetGrid BuildSheetGrid(const PreparedReport& report);

// A sheet or document name that office programs accept.
QString SheetName(const QString& reportName);

} // namespace velor::report
