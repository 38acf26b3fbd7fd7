// XLS (Excel 2003 XML spreadsheet), XLSX and ODS: the sheet grid of the report, numbers kept
// as numbers with their display format.
#include "platform/report/ExportWriters.h"
#include "platform/report/OdfPackage.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <map>

namespace velor::report {

namespace {

// What distinguishes one cell format from another.
struct CellLook {
    // Exports the report's sheet grid as an Excel 2003 XML spreadsheet, an XLSX workbook through
    // libxlsxwriter, or an ODS package. Each writer builds the grid with BuildSheetGrid and
    // reduces each cell to a CellLook. Each distinct look then becomes one shared style, so the
    // ordered map of looks doubles as the style table. The XML writers consume cells row by row
    // with a single running index, so cells must come ordered by row and, within a row, by column.
    // Numeric cells are written as numbers, grouped when their decimals are known, and text cells
    // as strings that keep their line breaks.
    bool bold = false;
    bool numeric = false;
    int decimals = -1; // numbers: -1 as they are, else grouped with this many decimals
    HAlign align = HAlign::Left;
    bool wrap = false; // the text keeps its lines
    // The defaulted three-way comparison gives std::map its ordering, so two cells share a style
    // exactly when all five fields compare equal.
    auto operator<=>(const CellLook&) const = default;
};

// Text cells always get decimals -1 and numeric cells never wrap, so text cells differ only in
// bold, alignment and wrap. Wrap is set only when the text contains a line break.
CellLook lookOf(const PreparedReport& report, const PreparedText& t) {
    const TextStyle& s = report.styles[t.style];
    return {s.font.bold(), t.numeric, t.numeric ? int(t.decimals) : -1, s.hAlign,
            !t.numeric && t.text.contains(u'\n')};
}

// Only numeric cells with a known decimal count get an explicit number format; every other look
// gets none.
bool hasNumberFormat(const CellLook& look) {
    return look.numeric && look.decimals >= 0;
}

// Builds a grouped pattern with the given number of decimals; for example, 2 gives #,##0.00 and 0
// gives #,##0.
QString excelNumberFormat(int decimals) {
    return decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, u'0')
                        : QStringLiteral("#,##0");
}

// Excel XML takes capitalized names and ODF takes start, end and center. Every value other than
// Right and Center falls back to left.
QString alignName(HAlign a, bool excel) {
    switch (a) {
    case HAlign::Right:
        return excel ? QStringLiteral("Right") : QStringLiteral("end");
    case HAlign::Center:
        return excel ? QStringLiteral("Center") : QStringLiteral("center");
    default:
        return excel ? QStringLiteral("Left") : QStringLiteral("start");
    }
}

QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

const QString& cellText(const PreparedText& t) {
    return t.text;
}

// One paragraph per line: ODF cells keep their lines as paragraphs.
QString odfParagraphs(const QString& text) {
    // Empty text still yields one empty paragraph, since splitting an empty string gives one empty
    // part. Text with one line break gives two paragraphs.
    QString out;
    for (const QString& line : text.split(u'\n'))
        out += QStringLiteral("<text:p>") + esc(line) + QStringLiteral("</text:p>");
    return out;
}

bool saveBytes(const QString& fileName, const QByteArray& bytes, QString* error) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("%1 yazılamadı.").arg(fileName);
        return false;
    }
    return true;
}

// Converts from 96 pixels per inch to 72 points per inch; for example, 16 px gives 12 pt.
double pxToPt(double px) {
    return px * 72.0 / 96.0;
}

} // namespace

bool WriteXls(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
              QString* error) {
    const SheetGrid grid = BuildSheetGrid(report);
    // The first pass collects each distinct look once. The map's order then fixes the style IDs
    // s1, s2 and so on that are assigned below.
    std::map<CellLook, QString> styles;
    for (const SheetCell& c : grid.cells)
        styles.emplace(lookOf(report, *c.text), QString());
    QString out;
    out.reserve(int(grid.cells.size()) * 80 + 4096);
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<?mso-application progid=\"Excel.Sheet\"?>\n"
                          "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                          "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                          "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
                          "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n");
    out += QStringLiteral(" <DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">"
                          "<Title>%1</Title><Subject>%2</Subject><Author>%3</Author>"
                          "</DocumentProperties>\n")
               .arg(esc(o.title), esc(o.subject), esc(o.author));
    out += QStringLiteral(" <Styles>\n  <Style ss:ID=\"Default\" ss:Name=\"Normal\">"
                          "<Alignment ss:Vertical=\"Top\"/><Font ss:FontName=\"Arial\" "
                          "ss:Size=\"8\"/></Style>\n");
    int n = 0;
    // Each ID is written back into the map, so the cell loop can find a look's style by lookup.
    for (auto& [look, id] : styles) {
        id = QStringLiteral("s%1").arg(++n);
        out += QStringLiteral("  <Style ss:ID=\"%1\"><Alignment ss:Horizontal=\"%2\" "
                              "ss:Vertical=\"Top\"%3/>")
                   .arg(id, alignName(look.align, true),
                        look.wrap ? QStringLiteral(" ss:WrapText=\"1\"") : QString());
        if (look.bold)
            out += QStringLiteral("<Font ss:FontName=\"Arial\" ss:Size=\"8\" ss:Bold=\"1\"/>");
        if (hasNumberFormat(look))
            out += QStringLiteral("<NumberFormat ss:Format=\"%1\"/>")
                       .arg(excelNumberFormat(look.decimals));
        out += QStringLiteral("</Style>\n");
    }
    out += QStringLiteral(" </Styles>\n <Worksheet ss:Name=\"%1\">\n  <Table>\n")
               .arg(esc(SheetName(report.name)));
    // Column widths are written in points with one decimal.
    for (const double w : grid.columnWidths)
        out += QStringLiteral("   <Column ss:Width=\"%1\"/>\n").arg(pxToPt(w), 0, 'f', 1);
    size_t i = 0;
    // One running index is shared across rows, so cells must be ordered by row. A row without
    // cells still gets an empty Row element. Heights below 12 px are raised to 12 px, which is 9
    // pt.
    for (int r = 0; r < grid.rowCount; ++r) {
        out += QStringLiteral("   <Row ss:Height=\"%1\">")
                   .arg(pxToPt(std::max(grid.rowHeights[r], 12.0)), 0, 'f', 1);
        // next is the column just after the previous cell's span, and ss:Index (one-based) is
        // written only when a cell does not start there. For example, a cell at column 0 spanning
        // 2 followed by one at column 4 gives the second cell ss:Index="5".
        int next = 0;
        for (; i < grid.cells.size() && grid.cells[i].row == r; ++i) {
            const SheetCell& c = grid.cells[i];
            out += QStringLiteral("<Cell");
            if (c.column != next)
                out += QStringLiteral(" ss:Index=\"%1\"").arg(c.column + 1);
            if (c.span > 1)
                out += QStringLiteral(" ss:MergeAcross=\"%1\"").arg(c.span - 1);
            next = c.column + c.span;
            // operator[] never inserts here, because the first pass added every look.
            out += QStringLiteral(" ss:StyleID=\"%1\">").arg(styles[lookOf(report, *c.text)]);
            // Numbers are written with up to 15 significant digits, and the style supplies the
            // grouped display format.
            if (c.text->numeric)
                out += QStringLiteral("<Data ss:Type=\"Number\">%1</Data>")
                           .arg(QString::number(c.text->number, 'g', 15));
            else
                out += QStringLiteral("<Data ss:Type=\"String\">%1</Data>")
                           .arg(esc(cellText(*c.text)).replace(u'\n', QStringLiteral("&#10;")));
            out += QStringLiteral("</Cell>");
        }
        out += QStringLiteral("</Row>\n");
    }
    out += QStringLiteral("  </Table>\n </Worksheet>\n</Workbook>\n");
    return saveBytes(fileName, out.toUtf8(), error);
}

bool WriteXlsx(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
               QString* error) {
    const SheetGrid grid = BuildSheetGrid(report);
    QFile::remove(fileName);
    // workbook_new takes the path in the local file-name encoding and returns null when it fails.
    lxw_workbook* book = workbook_new(QFile::encodeName(fileName).constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("%1 yazılamadı.").arg(fileName);
        return false;
    }
    // The UTF-8 byte arrays are locals, so the pointers placed in props stay valid until
    // workbook_close at the end of the function.
    QByteArray title = o.title.toUtf8();
    QByteArray subject = o.subject.toUtf8();
    QByteArray author = o.author.toUtf8();
    lxw_doc_properties props{};
    props.title = title.data(); // the library takes non-const pointers but only reads
    props.subject = subject.data();
    props.author = author.data();
    workbook_set_properties(book, &props);
    lxw_worksheet* sheet =
        workbook_add_worksheet(book, SheetName(report.name).toUtf8().constData());
    std::map<CellLook, lxw_format*> formats;
    // The format for a look is created through the workbook the first time that look is seen and
    // cached afterwards, so each distinct look gets exactly one format.
    const auto formatOf = [&](const CellLook& look) {
        auto it = formats.find(look);
        if (it != formats.end())
            return it->second;
        lxw_format* f = workbook_add_format(book);
        format_set_font_name(f, "Arial");
        format_set_font_size(f, 8);
        // Vertical and horizontal alignment are set by separate calls on the same format.
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        format_set_align(f, look.align == HAlign::Right    ? LXW_ALIGN_RIGHT
                            : look.align == HAlign::Center ? LXW_ALIGN_CENTER
                                                           : LXW_ALIGN_LEFT);
        if (look.bold)
            format_set_bold(f);
        if (look.wrap)
            format_set_text_wrap(f);
        if (hasNumberFormat(look))
            format_set_num_format(f, excelNumberFormat(look.decimals).toUtf8().constData());
        formats.emplace(look, f);
        return f;
    };
    // Column widths are pixels divided by 7.0; for example, 70 px gives 10. Row heights use points
    // with the same 12 px minimum as the XLS writer.
    for (int c = 0; c < grid.columnCount; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), grid.columnWidths[c] / 7.0,
                             nullptr);
    for (int r = 0; r < grid.rowCount; ++r)
        worksheet_set_row(sheet, lxw_row_t(r), pxToPt(std::max(grid.rowHeights[r], 12.0)), nullptr);
    for (const SheetCell& c : grid.cells) {
        lxw_format* f = formatOf(lookOf(report, *c.text));
        if (c.span > 1) // the value goes into the first cell of the range after merging
            worksheet_merge_range(sheet, lxw_row_t(c.row), lxw_col_t(c.column), lxw_row_t(c.row),
                                  lxw_col_t(c.column + c.span - 1), "", f);
        // Numeric cells are written as numbers under their format, so grouping and decimals apply
        // on display while the value stays numeric.
        if (c.text->numeric)
            worksheet_write_number(sheet, lxw_row_t(c.row), lxw_col_t(c.column), c.text->number, f);
        else
            worksheet_write_string(sheet, lxw_row_t(c.row), lxw_col_t(c.column),
                                   cellText(*c.text).toUtf8().constData(), f);
    }
    // workbook_close writes the file, and any error code is turned into text by lxw_strerror for
    // the message.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("%1 yazılamadı: %2")
                         .arg(fileName, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    return true;
}

bool WriteOds(const PreparedReport& report, const QString& fileName, const ExportOptions& o,
              QString* error) {
    const SheetGrid grid = BuildSheetGrid(report);
    // Cell styles are again one per distinct look, collected first so their map order fixes the
    // names ce1, ce2 and so on.
    std::map<CellLook, QString> cellStyles;
    for (const SheetCell& c : grid.cells)
        cellStyles.emplace(lookOf(report, *c.text), QString());
    QString styles;
    QHash<int, QString> numberStyles;
    for (auto& [look, id] : cellStyles) {
        // Number styles are shared per decimal count and named N plus that count. For example,
        // every look with 2 decimals refers to N2, whatever its bold, alignment or wrap.
        if (hasNumberFormat(look) && !numberStyles.contains(look.decimals)) {
            const QString name = QStringLiteral("N%1").arg(look.decimals);
            numberStyles.insert(look.decimals, name);
            styles += QStringLiteral("<number:number-style style:name=\"%1\"><number:number "
                                     "number:decimal-places=\"%2\" number:min-integer-digits=\"1\" "
                                     "number:grouping=\"true\"/></number:number-style>")
                          .arg(name)
                          .arg(look.decimals);
        }
    }
    int n = 0;
    for (auto& [look, id] : cellStyles) {
        id = QStringLiteral("ce%1").arg(++n);
        styles +=
            QStringLiteral("<style:style style:name=\"%1\" style:family=\"table-cell\"").arg(id);
        if (hasNumberFormat(look))
            styles += QStringLiteral(" style:data-style-name=\"%1\"")
                          .arg(numberStyles.value(look.decimals));
        // The markers are out of order in the template. With three arguments, %1 takes the
        // alignment, %2 the bold attribute and %3 the wrap option, wherever they appear.
        styles += QStringLiteral("><style:table-cell-properties style:vertical-align=\"top\"%3/>"
                                 "<style:paragraph-properties fo:text-align=\"%1\"/>"
                                 "<style:text-properties style:font-name=\"Arial\" "
                                 "fo:font-size=\"8pt\"%2/></style:style>")
                      .arg(alignName(look.align, false),
                           look.bold ? QStringLiteral(" fo:font-weight=\"bold\"") : QString(),
                           look.wrap ? QStringLiteral(" fo:wrap-option=\"wrap\"") : QString());
    }
    // Column styles co0, co1 and so on carry widths in millimetres, computed as px × 25.4 / 96;
    // for example, 96 px gives 25.40mm.
    for (int c = 0; c < grid.columnCount; ++c)
        styles += QStringLiteral("<style:style style:name=\"co%1\" style:family=\"table-column\">"
                                 "<style:table-column-properties style:column-width=\"%2mm\"/>"
                                 "</style:style>")
                      .arg(c)
                      .arg(grid.columnWidths[c] * 25.4 / 96.0, 0, 'f', 2);

    QString body;
    body.reserve(int(grid.cells.size()) * 120 + 1024);
    body += QStringLiteral("<table:table table:name=\"%1\">").arg(esc(SheetName(report.name)));
    for (int c = 0; c < grid.columnCount; ++c)
        body += QStringLiteral("<table:table-column table:style-name=\"co%1\"/>").arg(c);
    size_t i = 0;
    for (int r = 0; r < grid.rowCount; ++r) {
        body += QStringLiteral("<table:table-row>");
        int next = 0;
        for (; i < grid.cells.size() && grid.cells[i].row == r; ++i) {
            const SheetCell& c = grid.cells[i];
            // A gap before a cell is filled by one empty cell repeated over the skipped columns.
            if (c.column > next)
                body += QStringLiteral("<table:table-cell table:number-columns-repeated=\"%1\"/>")
                            .arg(c.column - next);
            next = c.column + c.span;
            const QString style = cellStyles[lookOf(report, *c.text)];
            const QString spanned =
                c.span > 1 ? QStringLiteral(" table:number-columns-spanned=\"%1\"").arg(c.span)
                           : QString();
            // A spanning cell is followed by span − 1 covered cells, so the row still accounts for
            // every column the merge hides.
            const QString covered = c.span > 1
                                        ? QStringLiteral("<table:covered-table-cell "
                                                         "table:number-columns-repeated=\"%1\"/>")
                                              .arg(c.span - 1)
                                        : QString();
            // Numeric cells carry their value in office:value and their displayed text as
            // paragraphs.
            if (c.text->numeric)
                body += QStringLiteral("<table:table-cell table:style-name=\"%1\"%2 "
                                       "office:value-type=\"float\" office:value=\"%3\">"
                                       "%4</table:table-cell>%5")
                            .arg(style, spanned, QString::number(c.text->number, 'g', 15),
                                 odfParagraphs(cellText(*c.text)), covered);
            else
                body += QStringLiteral("<table:table-cell table:style-name=\"%1\"%2 "
                                       "office:value-type=\"string\">%3</table:table-cell>%4")
                            .arg(style, spanned, odfParagraphs(cellText(*c.text)), covered);
        }
        // A row with no cells gets one empty cell, so the row element is never empty.
        if (next == 0)
            body += QStringLiteral("<table:table-cell/>");
        body += QStringLiteral("</table:table-row>");
    }
    body += QStringLiteral("</table:table>");

    const QString content =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<office:document-content "
                       "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                       "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
                       "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:"
                       "xsl-fo-compatible:1.0\" "
                       "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
                       "office:version=\"1.2\">"
                       "<office:font-face-decls><style:font-face style:name=\"Arial\" "
                       "svg:font-family=\"Arial\"/></office:font-face-decls>"
                       "<office:automatic-styles>%1</office:automatic-styles>"
                       "<office:body><office:spreadsheet>%2</office:spreadsheet></office:body>"
                       "</office:document-content>\n")
            .arg(styles, body);
    // styles.xml holds only the root element, because all cell, number and column styles are
    // automatic styles inside content.xml.
    const QByteArray stylesXml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-styles "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "office:version=\"1.2\"/>\n";
    // The package gets the spreadsheet media type and three XML parts, with meta.xml built from
    // title, subject and author. write reports failure through error.
    OdfPackage package(QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"));
    package.add(QStringLiteral("content.xml"), content.toUtf8(), QStringLiteral("text/xml"));
    package.add(QStringLiteral("styles.xml"), stylesXml, QStringLiteral("text/xml"));
    package.add(QStringLiteral("meta.xml"), OdfPackage::meta(o.title, o.subject, o.author),
                QStringLiteral("text/xml"));
    return package.write(fileName, error);
}

} // namespace velor::report
