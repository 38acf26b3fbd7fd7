#include "Fixtures.h"

#include "platform/report/Export.h"
#include "platform/report/ExportWriters.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace velor::report;

namespace {

// A two-page sample with Turkish letters, a logo-like picture, lines and amounts.
std::shared_ptr<const PreparedReport> sampleReport() {
    auto engine = test::makeListEngine(60);
    Report& r = engine->report();
    r.memo(QStringLiteral("MemoTitle"))->setText(QStringLiteral("ÇAĞLAR İŞ ÖZGÜR ŞÜKRÜ"));
    Band* title = r.findBand(QStringLiteral("ReportTitle1"));
    Picture* logo = r.createPicture(*title, QStringLiteral("FLogo"));
    logo->setGeometry(QRectF(600, 0, 100, 40));
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    logo->setImage(image);
    Line* line = r.createLine(*title, QStringLiteral("TitleLine"));
    line->setGeometry(QRectF(0, 40, 700, 0));
    r.memo(QStringLiteral("MemoBottom"))->setLink(QStringLiteral("https://velor.example/"));
    return engine->prepare();
}

bool wellFormed(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_report = sampleReport();
        ASSERT_EQ(m_report->pageCount(), 2);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString exportAs(ExportFormat format) {
        const QString file = path(QStringLiteral("rapor.") + ExportExtension(format));
        QString error;
        EXPECT_TRUE(ExportReport(*m_report, format, file, {}, &error)) << error.toStdString();
        return file;
    }

    QTemporaryDir m_dir;
    std::shared_ptr<const PreparedReport> m_report;
};

// Guards against a PDF that readers cannot open, that lacks its metadata or fonts, or whose
// text cannot be found.
TEST_F(ExportTest, PdfOpensInAReaderWithTextMetadataAndEmbeddedFonts) {
    const QString file = exportAs(ExportFormat::Pdf);
    const auto info = test::runTool(QStringLiteral("pdfinfo"), {file});
    ASSERT_TRUE(info) << "pdfinfo failed";
    const QString i = QString::fromUtf8(*info);
    EXPECT_TRUE(i.contains(QRegularExpression(QStringLiteral("Title:\\s+Velor PDF Dosyası"))))
        << i.toStdString();
    EXPECT_TRUE(i.contains(QRegularExpression(QStringLiteral("Author:\\s+Velor"))));
    EXPECT_TRUE(i.contains(QRegularExpression(QStringLiteral("Subject:\\s+Velor PDF Dosyası"))));
    EXPECT_TRUE(i.contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
    EXPECT_TRUE(
        i.contains(QRegularExpression(QStringLiteral("595[.0-9]* x 84[12][.0-9]* pts \\(A4\\)"))))
        << i.toStdString();
    const QString text = QString::fromUtf8(*test::runTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}));
    for (const char* s :
         {"ÇAĞLAR İŞ ÖZGÜR ŞÜKRÜ", "Müşteri 60", "K0001", "12,35", "Sayfa 2 / 2", "ALT BİLGİ"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    const QString fonts = QString::fromUtf8(*test::runTool(QStringLiteral("pdffonts"), {file}));
    const auto lines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& l : lines) // embedded, subset, with a Unicode map
        EXPECT_TRUE(l.contains(QRegularExpression(QStringLiteral("\\byes\\s+yes\\s+yes\\b"))))
            << l.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // No archival conformance is claimed that the file does not carry (subset fonts have no
    // CIDSet).
    EXPECT_FALSE(bytes.contains("pdfaid"));
    EXPECT_FALSE(bytes.contains("GTS_PDFA"));
    EXPECT_TRUE(bytes.contains("/URI (https://velor.example/)"));
}

// Guards against spreadsheets that lose texts, turn amounts into text or are not valid XML.
TEST_F(ExportTest, XlsxKeepsTextsAndAmountsAsNumbers) {
    const QString file = exportAs(ExportFormat::Xlsx);
    const auto shared = test::zipEntry(file, QStringLiteral("xl/sharedStrings.xml"));
    const auto sheet = test::zipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    const auto core = test::zipEntry(file, QStringLiteral("docProps/core.xml"));
    ASSERT_TRUE(shared && sheet && core);
    EXPECT_TRUE(wellFormed(*shared) && wellFormed(*sheet));
    const QString strings = QString::fromUtf8(*shared);
    for (const char* s : {"ÇAĞLAR İŞ ÖZGÜR ŞÜKRÜ", "Müşteri 60", "K0001", "Sayfa 1 / 2"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
    // Row 60's amount 74.07 (60 * 1.2345) is a number cell (no t="s"), not a string.
    static const QRegularExpression numberCell(
        QStringLiteral("<c r=\"[A-Z]+\\d+\"(?: s=\"\\d+\")?><v>([^<]+)</v>"));
    bool found = false;
    for (auto it = numberCell.globalMatch(QString::fromUtf8(*sheet)); it.hasNext();)
        found = found || std::abs(it.next().captured(1).toDouble() - 74.07) < 1e-9;
    EXPECT_TRUE(found);
    EXPECT_FALSE(strings.contains(QStringLiteral("74,07")));
    EXPECT_TRUE(core->contains("<dc:creator>Velor</dc:creator>"));
}

// A page as a spreadsheet sees it: a centred title over the width, a label with a year
// printed without a format, a right-aligned amount and a memo of two lines.
PreparedReport sheetSample() {
    PreparedReport r;
    r.name = QStringLiteral("Sheet");
    TextStyle plain;
    TextStyle centred = plain;
    centred.hAlign = HAlign::Center;
    TextStyle right = plain;
    right.hAlign = HAlign::Right;
    r.styles = {plain, centred, right};
    PreparedPage page;
    const auto text = [&](QRectF rect, const char* s, int style) {
        PreparedText t;
        t.rect = rect;
        t.text = QString::fromUtf8(s);
        t.style = style;
        return t;
    };
    page.items.emplace_back(text({40, 40, 700, 20}, "Kasa Hesap Dökümü", 1));
    page.items.emplace_back(text({40, 70, 60, 16}, "Dönem", 0));
    PreparedText year = text({100, 70, 60, 16}, "2024", 0);
    year.numeric = true;
    year.number = 2024;
    page.items.emplace_back(year);
    page.items.emplace_back(text({500, 70, 240, 16}, "33.533,60 TL", 2));
    page.items.emplace_back(text({40, 100, 300, 30}, "Uzun açıklama\nikinci satır", 0));
    page.items.emplace_back(text({100, 140, 60, 16}, "Tutar", 0));
    r.pages.push_back(page);
    return r;
}

// Guards against spreadsheet cells cut to where the next column starts (titles, centred and
// right-aligned texts), a year given a thousands separator and memo lines joined with blanks.
TEST(SheetExport, CellsCoverTheirTextsAndKeepNumbersAndLines) {
    const PreparedReport report = sheetSample();
    const SheetGrid grid = BuildSheetGrid(report);
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        const SheetCell& c = grid.cells[i];
        double covered = 0;
        for (int k = c.column; k < c.column + c.span; ++k)
            covered += grid.columnWidths[k];
        EXPECT_GE(covered, c.text->rect.width() - 4.5) << c.text->text.toStdString();
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.xls"));
    ASSERT_TRUE(ExportReport(report, ExportFormat::Xls, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(f.readAll());
    // The title spans all three columns (starting at 40, 100 and 500 px).
    EXPECT_TRUE(xml.contains(QRegularExpression(QString::fromUtf8(
        "<Cell ss:MergeAcross=\"2\"[^>]*><Data ss:Type=\"String\">Kasa Hesap Dökümü"))));
    EXPECT_TRUE(xml.contains(QString::fromUtf8("Uzun açıklama&#10;ikinci satır")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Data ss:Type=\"Number\">2024</Data>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("ss:Format=\"#,##0\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("ss:WrapText=\"1\"")));
}

// Guards against the Excel 2003 XML form being malformed or typing amounts as strings.
TEST_F(ExportTest, XlsIsAnExcelXmlSpreadsheet) {
    const QString file = exportAs(ExportFormat::Xls);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(wellFormed(xml));
    EXPECT_TRUE(xml.contains("<?mso-application progid=\"Excel.Sheet\"?>"));
    EXPECT_TRUE(xml.contains("<Data ss:Type=\"Number\">74.07</Data>"));
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<Data ss:Type=\"String\">Müşteri 60</Data>").toUtf8()));
    EXPECT_TRUE(xml.contains("ss:Format=\"#,##0.00\""));
}

// Guards against OpenDocument packages that office programs reject: the mimetype must come
// first and uncompressed, every part must be listed and well formed.
TEST_F(ExportTest, OdsAndOdtArePackagedAsOpenDocument) {
    for (const ExportFormat format : {ExportFormat::Ods, ExportFormat::Odt}) {
        const QString file = exportAs(format);
        const QStringList names = test::zipNames(file);
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(names.front(), QStringLiteral("mimetype"));
        QFile raw(file);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        const QByteArray head = raw.read(120);
        // A stored entry: compression method 0 at offset 8 and the mimetype text at 38.
        EXPECT_EQ(head[8], 0);
        EXPECT_EQ(head.mid(30, 8), QByteArray("mimetype"));
        const QByteArray mime = format == ExportFormat::Ods
                                    ? "application/vnd.oasis.opendocument.spreadsheet"
                                    : "application/vnd.oasis.opendocument.text";
        EXPECT_EQ(head.mid(38, mime.size()), mime);
        const auto manifest = test::zipEntry(file, QStringLiteral("META-INF/manifest.xml"));
        ASSERT_TRUE(manifest);
        for (const QString& part : {QStringLiteral("content.xml"), QStringLiteral("styles.xml"),
                                    QStringLiteral("meta.xml")}) {
            const auto data = test::zipEntry(file, part);
            ASSERT_TRUE(data) << part.toStdString();
            EXPECT_TRUE(wellFormed(*data)) << part.toStdString();
            EXPECT_TRUE(manifest->contains(part.toUtf8()));
        }
        const QString content = QString::fromUtf8(*test::zipEntry(file, "content.xml"));
        for (const char* s : {"ÇAĞLAR İŞ ÖZGÜR ŞÜKRÜ", "Müşteri 60", "Sayfa 2 / 2"})
            EXPECT_TRUE(content.contains(QString::fromUtf8(s))) << s;
        if (format == ExportFormat::Ods) {
            EXPECT_TRUE(content.contains(
                QStringLiteral("office:value-type=\"float\" office:value=\"74.07\"")));
        } else {
            EXPECT_TRUE(content.contains(QStringLiteral("text:anchor-page-number=\"2\"")));
            EXPECT_EQ(content.count(QStringLiteral("fo:break-before")), 1);
            EXPECT_TRUE(names.contains(QStringLiteral("Pictures/image1.png")));
        }
    }
}

// Reads the text runs of an RTF document: control words dropped, \uN escapes decoded.
QString rtfText(const QByteArray& rtf, int* depthError) {
    QString out;
    int depth = 0;
    *depthError = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                *depthError = 1;
        } else if (c == '\\') {
            if (i + 1 < rtf.size() &&
                (rtf[i + 1] == '\\' || rtf[i + 1] == '{' || rtf[i + 1] == '}')) {
                out += QChar(rtf[++i]);
                continue;
            }
            qsizetype j = i + 1;
            while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k]))))
                ++k;
            while (k < rtf.size() && std::isdigit(uchar(rtf[k])))
                ++k;
            const int param = rtf.mid(j, k - j).toInt();
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            if (word == "u") {
                out += QChar(ushort(short(param)));
                if (k < rtf.size() && rtf[k] == '?')
                    ++k;
            } else if (word == "par" || word == "line") {
                out += u'\n';
            } else if (word == "pict") {
                // skip the picture data up to its closing brace
                while (k < rtf.size() && rtf[k] != '}')
                    ++k;
            }
            i = k - 1;
        } else if (c != '\n' && c != '\r') {
            out += QChar(uchar(c));
        }
    }
    if (depth != 0)
        *depthError = 1;
    return out;
}

// Guards against an RTF document with unbalanced groups or mangled Turkish letters.
TEST_F(ExportTest, DocIsBalancedRtfWithTheTexts) {
    const QString file = exportAs(ExportFormat::Doc);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    int depthError = 0;
    const QString text = rtfText(rtf, &depthError);
    EXPECT_EQ(depthError, 0);
    for (const char* s : {"ÇAĞLAR İŞ ÖZGÜR ŞÜKRÜ", "Müşteri 60", "12,35", "Sayfa 2 / 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(rtf.count("\\page"), 1);
    EXPECT_TRUE(rtf.contains("\\pngblip"));
}

// Guards against pictures of the wrong size or quality, or pages missing.
TEST_F(ExportTest, JpgWritesOnePictureAPage) {
    const QString file = path(QStringLiteral("rapor.jpg"));
    QStringList written;
    QString error;
    ASSERT_TRUE(ExportReport(*m_report, ExportFormat::Jpg, file, {}, &error, &written));
    ASSERT_EQ(written, QStringList({file, path(QStringLiteral("rapor_2.jpg"))}));
    for (const QString& name : written) {
        QImageReader reader(name);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), QSize(1240, 1754)); // A4 at 150 dpi
        // The page is mostly white paper with dark text on it.
        EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    }
}

// Guards against a cancelled export leaving a half-written file reported as done.
TEST_F(ExportTest, ProgressReportsPagesAndCanCancel) {
    ExportOptions o;
    QList<int> seen;
    o.progress = [&](int done, int total) {
        seen << done;
        EXPECT_EQ(total, 2);
        return done < 1;
    };
    QString error;
    const QString file = path(QStringLiteral("iptal.pdf"));
    EXPECT_FALSE(ExportReport(*m_report, ExportFormat::Pdf, file, o, &error));
    EXPECT_EQ(seen, QList<int>({1}));
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
