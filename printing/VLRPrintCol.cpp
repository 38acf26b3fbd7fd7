/*
 * Turns grid columns into print columns, stores them as XML and reads them back, then lays them
 * out as memos in a report. Columns come from ColumnsFromGrid or ColumnsFromXml and go to
 * LayoutColumns. LayoutColumns measures the first page, asks SharedColumnWidth for the width of
 * columns without one, and places one title memo in PageHeader1 and one value memo in MasterData1
 * for each printed column, left to right. Widths stay in centimetres throughout and use a decimal
 * comma in the XML, and alignment is the 0/1/2 code of TKolon everywhere.
 */
#include "printing/VLRPrintCol.h"

#include "platform/report/Engine.h"
#include "platform/report/Units.h"
#include "platform/table/RecordTable.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridColumn.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

using namespace velor::report;

// The gap left after each printed column; SharedColumnWidth subtracts the same gap between columns
// so the row fits the printable width.
constexpr double ColumnGapCm = 0.1;
constexpr double HeaderBandHeightCm = 0.8;
constexpr double CellHeightCm = 0.4;
constexpr double HeaderTopCm = 0.1;

// Any code other than 1 or 2 is written as "left", matching how alignFromText and hAlignOf read
// codes back.
QString alignText(quint8 align) {
    switch (align) {
    case 1:
        return QStringLiteral("right");
    case 2:
        return QStringLiteral("center");
    default:
        return QStringLiteral("left");
    }
}

// Unknown words, including an empty Align element, read as 0 (left).
quint8 alignFromText(const QString& text) {
    if (text.compare(u"right", Qt::CaseInsensitive) == 0)
        return 1;
    if (text.compare(u"center", Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

// Up to 15 significant digits, so a width survives the round trip, and the dot becomes the comma
// that widthFromText expects: 1.7 is written "1,7".
QString widthText(double width) {
    return QString::number(width, 'g', 15).replace(u'.', u',');
}

// The program's decimal comma; anything else is unreadable and counts as 0.
double widthFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.contains(u'.'))
        return 0.0;
    bool ok = false;
    const double v = QString(t).replace(u',', u'.').toDouble(&ok);
    return ok ? v : 0.0;
}

HAlign hAlignOf(quint8 align) {
    switch (align) {
    case 1:
        return HAlign::Right;
    case 2:
        return HAlign::Center;
    default:
        return HAlign::Left;
    }
}

// Only these four format strings get a date/time or number kind; any other string, including an
// empty one, is kept as a text format.
DisplayFormat formatOf(const QString& format) {
    if (format == u"dd.mm.yyyy" || format == u"hh:mm:ss")
        return DisplayFormat(DisplayFormat::Kind::DateTime, format);
    if (format == u"##,###.###" || format == u"#,##0.00")
        return DisplayFormat(DisplayFormat::Kind::Number, format);
    return DisplayFormat(DisplayFormat::Kind::Text, format);
}

} // namespace

TKolonArray ColumnsFromGrid(const QList<velor::widgets::GridColumn>& columns,
                            const velor::table::RecordTable* table) {
    using velor::table::FieldType;
    TKolonArray out;
    for (int i = 0; i < columns.size(); ++i) {
        const velor::widgets::GridColumn& g = columns[i];
        quint8 align = 0;
        // Only the horizontal bits count, and right is tested before centre, so a column flagged
        // with both prints right-aligned.
        const Qt::Alignment h = g.alignment & Qt::AlignHorizontal_Mask;
        if (h & Qt::AlignRight)
            align = 1;
        else if (h & Qt::AlignHCenter)
            align = 2;
        else if (!h && table) {
            // The field type is used only when the grid sets no horizontal alignment; a field the
            // table does not know counts as text and stays left.
            const int field = table->fieldIndex(g.field);
            const FieldType type = field >= 0 ? table->fieldDef(field).type : FieldType::Text;
            if (type == FieldType::Integer || type == FieldType::Float || type == FieldType::Amount)
                align = 1;
        }
        // idx is the position in the given list, so hidden columns keep their numbers; the print
        // width in hundredths is divided by 100 to give centimetres.
        out << TKolon{i,     g.visible,     g.field,           g.title, g.printWidth / 100.0,
                      align, g.printFormat, g.printDisplayText};
    }
    return out;
}

TKolonArray ColumnsFromGrid(const velor::widgets::DBGrid& grid) {
    return ColumnsFromGrid(grid.columns(), grid.table());
}

QString ColumnsToXml(const TKolonArray& columns) {
    QString out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Reports"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("Columns"));
    for (const TKolon& c : columns) {
        w.writeStartElement(QStringLiteral("Column"));
        w.writeAttribute(QStringLiteral("idx"), QString::number(c.idx));
        w.writeTextElement(QStringLiteral("Status"),
                           c.Status ? QStringLiteral("1") : QStringLiteral("0"));
        w.writeTextElement(QStringLiteral("Field"), c.Field);
        w.writeTextElement(QStringLiteral("Header"), c.Header);
        w.writeTextElement(QStringLiteral("Width"), widthText(c.Width));
        w.writeTextElement(QStringLiteral("Align"), alignText(c.Align));
        w.writeTextElement(QStringLiteral("Format"), c.Format);
        w.writeTextElement(QStringLiteral("GetText"),
                           c.GetText ? QStringLiteral("1") : QStringLiteral("0"));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // QXmlStreamWriter on a QString writes no encoding; the stored text is UTF-8.
    out.replace(QStringLiteral("<?xml version=\"1.0\"?>"),
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    return out;
}

TKolonArray ColumnsFromXml(const QString& xml) {
    TKolonArray columns;
    if (xml.trimmed().isEmpty())
        return columns;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        // Every token is scanned, so Column elements are found wherever they sit; the Reports and
        // Columns wrappers are not checked.
        if (!r.isStartElement() || r.name() != u"Column")
            continue;
        TKolon c;
        bool ok = false;
        // A missing or non-numeric idx attribute gives 0.
        c.idx = r.attributes().value(QStringLiteral("idx")).toInt(&ok);
        if (!ok)
            c.idx = 0;
        // Reads the Column's children until its end tag; readElementText leaves the reader on each
        // child's end tag, so the next call moves to the following sibling, and anything nested
        // deeper is skipped.
        while (r.readNextStartElement()) {
            const QString name = r.name().toString();
            const QString text = r.readElementText(QXmlStreamReader::SkipChildElements);
            if (name == u"Status")
                c.Status = text == u"1";
            else if (name == u"Field")
                c.Field = text;
            else if (name == u"Header")
                c.Header = text;
            else if (name == u"Width")
                c.Width = widthFromText(text);
            else if (name == u"Align")
                c.Align = alignFromText(text.trimmed());
            else if (name == u"Format")
                c.Format = text;
            else if (name == u"GetText")
                c.GetText = text == u"1";
        }
        if (r.hasError())
            break; // a column cut off by broken text is not taken
        columns << c;
    }
    return columns;
}

double SharedColumnWidth(const TKolonArray& columns, double printableWidthCm) {
    int n = 0;
    int a = 0;
    double s = 0.0;
    for (const TKolon& c : columns) {
        if (!c.Status)
            continue;
        ++n;
        if (c.Width > 0)
            s += c.Width;
        else
            ++a;
    }
    // With no unsized printed column nothing shares the width, so 0 is returned and each column
    // uses its own width.
    if (a == 0)
        return 0.0;
    // Example: W = 19 cm with printed widths 3 and 4 and two unsized columns gives n = 4, s = 7, a
    // = 2 and free = 19 − 7 − 3 × 0.1 = 11.7, so each unsized column gets 5.85 cm. Hidden columns
    // count in neither n nor s.
    const double free =
        n >= 2 ? printableWidthCm - s - (n - 1) * ColumnGapCm : printableWidthCm - s;
    return free / a;
}

bool LayoutColumns(ReportEngine& engine, const QString& kind, const TKolonArray& columns) {
    Report& report = engine.report();
    Band* header = report.findBand(QStringLiteral("PageHeader1"));
    Band* data = report.findBand(QStringLiteral("MasterData1"));
    if (report.pages().empty() || !header || !data)
        return false;
    // Stretching lets the band grow when an auto-growing value memo wraps.
    data->setStretch(true);
    header->setHeight(cmToPx(HeaderBandHeightCm));
    // Earlier run-time memos are removed first, so laying out again replaces them instead of
    // adding copies.
    report.deleteObjects(*header, QStringLiteral("col_"));
    report.deleteObjects(*data, QStringLiteral("col_"));
    // With no data set of that name, the band keeps the one it already had, and bindField below
    // uses whatever the band holds.
    if (engine.hasDataSet(kind))
        data->setDataSet(kind);
    const Page& page = *report.pages().front();
    // The paper width less both margins, divided by 10, gives the centimetres SharedColumnWidth
    // takes; only the first page is measured.
    const double available = (page.paperWidth() - page.leftMargin() - page.rightMargin()) / 10.0;
    const double shared = SharedColumnWidth(columns, available);
    double x = 0.0;
    for (int i = 0; i < columns.size(); ++i) {
        const TKolon& c = columns[i];
        if (!c.Status)
            continue;
        const double w = cmToPx(c.Width > 0 ? c.Width : shared);

        // Memo names carry the list index, so they stay unique even where hidden columns leave
        // gaps.
        Memo* title = report.createMemo(*header, QStringLiteral("col_H%1").arg(i));
        if (!title)
            continue;
        title->setGeometry(QRectF(x, cmToPx(HeaderTopCm), w, cmToPx(CellHeightCm)));
        title->setText(c.Header);
        MemoStyle& ts = title->style();
        ts.font = FontSpec{QStringLiteral("Arial"), 8.0, true, false, false};
        ts.textColor = Qt::white;
        ts.hAlign = HAlign::Center;
        ts.vAlign = VAlign::Top;
        ts.frame.right = true;
        ts.frame.color = Qt::white;
        ts.wordWrap = false;

        Memo* value = report.createMemo(*data, QStringLiteral("col_D%1").arg(i));
        if (!value)
            continue;
        value->setGeometry(QRectF(x, 0, w, cmToPx(CellHeightCm)));
        MemoStyle& vs = value->style();
        vs.font = FontSpec{QStringLiteral("Arial"), 8.0, false, false, false};
        vs.textColor = Qt::black;
        vs.hAlign = hAlignOf(c.Align);
        vs.vAlign = VAlign::Top;
        // Only the XACIKLAMA field wraps and grows in height; every other value keeps a single 0.4
        // cm line.
        const bool grows = c.Field == u"XACIKLAMA";
        vs.wordWrap = grows;
        value->setAutoGrow(grows);
        value->setFormat(formatOf(c.Format));
        // GetText columns are bound to the field so its display text prints; the others print an
        // expression over kind."Field".
        if (c.GetText) {
            value->bindField(data->dataSet(), c.Field.trimmed(), true);
        } else {
            const QString field = QStringLiteral("%1.\"%2\"").arg(kind, c.Field);
            // For the #,##0.00 format the IIF prints nothing for a zero amount: with kind K and
            // field F the text is [IIF(<K."F"> <> 0, <K."F">, '')].
            value->setText(c.Format == u"#,##0.00"
                               ? QStringLiteral("[IIF(<%1> <> 0, <%1>, '')]").arg(field)
                               : QStringLiteral("[%1]").arg(field));
        }
        // x moves on only past printed columns whose title and value memos were both created.
        x += w + cmToPx(ColumnGapCm);
    }
    return true;
}
