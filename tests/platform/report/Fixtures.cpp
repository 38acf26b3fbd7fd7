/*
 * Builds the shared test material for the report tests: a list report assembled in code, a row
 * data set to fill it, an engine holding both, and readers for prepared pages, external tools and
 * zip files. makeListEngine ties the pieces together by putting makeListReport() and makeRows()
 * into one ReportEngine under the data set name "Rows", which the row band and its field
 * expressions refer to. The tool and zip helpers return std::nullopt or an empty list on failure,
 * so a test can tell that a tool or file was unusable apart from wrong content.
 */
#include "Fixtures.h"

#include "platform/report/Units.h"

#include <QFile>
#include <QProcess>

#include <zip.h>

namespace velor::report::test {

namespace {

// Takes the position and size in millimetres and turns each one into pixels with mmToPx, so the
// layout below can be read as paper measurements.
Memo* memo(Report& r, Band& band, const QString& name, double leftMm, double topMm, double widthMm,
           double heightMm, const QString& text) {
    Memo* m = r.createMemo(band, name);
    m->setGeometry(QRectF(mmToPx(leftMm), mmToPx(topMm), mmToPx(widthMm), mmToPx(heightMm)));
    m->setText(text);
    return m;
}

} // namespace

Report makeListReport() {
    Report r;
    r.setName(QStringLiteral("Deneme Listesi"));
    Page& page = r.addPage();
    Band* title = r.addBand(page, BandType::ReportTitle, QStringLiteral("ReportTitle1"));
    title->setHeight(mmToPx(12));
    // style() returns a reference, so making the font bold here changes the memo that the report
    // already holds.
    memo(r, *title, QStringLiteral("MemoTitle"), 0, 0, 190, 8, QStringLiteral("LİSTE BAŞLIĞI"))
        ->style()
        .font.bold = true;
    Band* header = r.addBand(page, BandType::PageHeader, QStringLiteral("PageHeader1"));
    header->setHeight(mmToPx(6));
    memo(r, *header, QStringLiteral("HeadKod"), 0, 0, 30, 5, QStringLiteral("Kod"));
    memo(r, *header, QStringLiteral("HeadUnvan"), 31, 0, 120, 5, QStringLiteral("Unvan"));
    Band* data = r.addBand(page, BandType::MasterData, QStringLiteral("MasterData1"));
    data->setDataSet(QStringLiteral("Rows"));
    data->setHeight(mmToPx(5));
    // The stretch setting together with the auto-growing UNVAN memo lets a row grow taller than 5
    // mm when its text needs more space.
    data->setStretch(true);
    memo(r, *data, QStringLiteral("RowKod"), 0, 0, 30, 5, QStringLiteral("[Rows.\"KOD\"]"));
    memo(r, *data, QStringLiteral("RowUnvan"), 31, 0, 120, 5, QStringLiteral("[Rows.\"UNVAN\"]"))
        ->setAutoGrow(true);
    Memo* amount = memo(r, *data, QStringLiteral("RowTutar"), 152, 0, 38, 5,
                        QStringLiteral("[Rows.\"TUTAR\"]"));
    amount->setFormat(DisplayFormat(DisplayFormat::Kind::Number, QStringLiteral("#,##0.00")));
    amount->style().hAlign = HAlign::Right;
    Band* footer = r.addBand(page, BandType::Footer, QStringLiteral("Footer1"));
    footer->setHeight(mmToPx(6));
    // The SUM reads TUTAR over the MasterData1 band and gets the same number format as the rows,
    // so totals and rows use the same separators.
    Memo* sum = memo(r, *footer, QStringLiteral("MemoSum"), 100, 0, 90, 5,
                     QStringLiteral("Toplam [SUM(<Rows.\"TUTAR\">, MasterData1)]"));
    sum->setFormat(DisplayFormat(DisplayFormat::Kind::Number, QStringLiteral("#,##0.00")));
    Band* summary = r.addBand(page, BandType::ReportSummary, QStringLiteral("ReportSummary1"));
    summary->setHeight(mmToPx(10));
    // With print-at-bottom set, the summary is placed at the bottom of the last page rather than
    // straight after the footer.
    summary->setPrintAtBottom(true);
    memo(r, *summary, QStringLiteral("MemoBottom"), 0, 0, 190, 10, QStringLiteral("ALT BİLGİ"));
    Band* pageFooter = r.addBand(page, BandType::PageFooter, QStringLiteral("PageFooter1"));
    pageFooter->setHeight(mmToPx(6));
    memo(r, *pageFooter, QStringLiteral("MemoPage"), 100, 0, 90, 5,
         QStringLiteral("Sayfa [Page#] / [TotalPages#]"));
    return r;
}

std::shared_ptr<MapDataSet> makeRows(int count) {
    auto rows = std::make_shared<MapDataSet>(QStringList{"KOD", "UNVAN", "TUTAR"});
    // Rows are numbered from 1. KOD is padded to four digits, so row 7 becomes "K0007", and TUTAR
    // grows with i as Amount::fromUnits(i * 12345).
    for (int i = 1; i <= count; ++i)
        rows->addRow({{"KOD", QStringLiteral("K%1").arg(i, 4, 10, QChar(u'0'))},
                      {"UNVAN", QStringLiteral("Müşteri %1").arg(i)},
                      {"TUTAR", QVariant::fromValue(Amount::fromUnits(i * 12345))}});
    return rows;
}

std::unique_ptr<ReportEngine> makeListEngine(int rows) {
    auto engine = std::make_unique<ReportEngine>();
    engine->setReport(makeListReport());
    engine->registerDataSet(QStringLiteral("Rows"), makeRows(rows));
    // A fixed clock keeps any time-dependent output the same on every run.
    engine->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    return engine;
}

QStringList pageTexts(const PreparedReport& report, int page) {
    QStringList out;
    // Texts are collected in the order ReadingRows gives them, row by row, and within a row in the
    // order of its items.
    for (const auto& row : ReadingRows(report.pages[page]))
        for (const PreparedText* t : row)
            out << t->text;
    return out;
}

std::optional<QByteArray> runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // The process gets at most 10 s to start and 60 s to finish; a timeout or a nonzero exit code
    // gives nullopt. Only standard output is returned.
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000) || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

std::optional<QByteArray> zipEntry(const QString& zipFile, const QString& name) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &code);
    if (!z)
        return std::nullopt;
    std::optional<QByteArray> out;
    zip_stat_t st;
    zip_stat_init(&st);
    // zip_stat supplies the entry size up front, so the buffer can be sized before reading. A
    // short read leaves out empty, and the archive is closed on every path once it has been
    // opened.
    if (zip_stat(z, name.toUtf8().constData(), 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0);
        if (f) {
            QByteArray data(qsizetype(st.size), Qt::Uninitialized);
            if (zip_fread(f, data.data(), st.size) == zip_int64_t(st.size))
                out = data;
            zip_fclose(f);
        }
    }
    zip_close(z);
    return out;
}

QStringList zipNames(const QString& zipFile) {
    QStringList names;
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &code);
    if (!z)
        return names;
    // Names are read by index from 0 to n-1, which is the stored order.
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_close(z);
    return names;
}

} // namespace velor::report::test
