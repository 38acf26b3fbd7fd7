#pragma once

#include <QList>
#include <QString>

namespace velor::report {
class ReportEngine;
}
namespace velor::table {
class RecordTable;
}
namespace velor::widgets {
class DBGrid;
struct GridColumn;
} // namespace velor::widgets

// Print columns: what an A4 list or statement prints in its run-time columns, taken from
// the grid the user printed from or from a customised list saved on the service.

struct TKolon {
    int idx = 0;          // position of the column in the grid it came from
    bool Status = false;  // printed or not
    QString Field;        // data set field name
    QString Header;       // title printed in the column-title band
    double Width = 0.0;   // centimetres; 0 or less shares the free width
    quint8 Align = 0;     // 0 left, 1 right, 2 centre
    QString Format;       // "dd.mm.yyyy", "hh:mm:ss", "##,###.###", "#,##0.00" or empty
    bool GetText = false; // print the field's display text instead of its value
    bool operator==(const TKolon&) const = default;
};

using TKolonArray = QList<TKolon>;

// One column per grid column in grid order: visibility, field, title, print width (hundredths
// of a centimetre, 170 = 1.7 cm), print format, alignment and the print-display-text flag.
TKolonArray ColumnsFromGrid(const velor::widgets::DBGrid& grid);
// The same from a column list; a column without its own alignment is aligned as its field
// (numbers right, everything else left) when the table is given.
TKolonArray ColumnsFromGrid(const QList<velor::widgets::GridColumn>& columns,
                            const velor::table::RecordTable* table);

// The XML form stored with "velor.add_set_rapor" (UTF-8, indented).
QString ColumnsToXml(const TKolonArray& columns);
// Tolerant: blank text gives no columns, unreadable values their defaults, unknown elements
// are skipped, and a text that breaks off keeps the columns read before the break.
TKolonArray ColumnsFromXml(const QString& xml);

// The shared width of the columns without a width of their own, in centimetres, for the
// given printable width: (W − S − (n − 1) × 0.1) ÷ a, the gap left out for a single column.
double SharedColumnWidth(const TKolonArray& columns, double printableWidthCm);

// Replaces the "col_" memos of `PageHeader1` and `MasterData1` with one title and one value
// memo per printed column and binds `MasterData1` to the data set named by the kind. Does
// nothing (false) when the report lacks a page or one of the two bands.
bool LayoutColumns(velor::report::ReportEngine& report, const QString& kind,
                   const TKolonArray& columns);
