#include "SampleData.h"

#include "platform/report/Export.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace velor::report;
using namespace velor::printing;

namespace {

QString run(const QString& program, const QStringList& args, int timeoutMs = 120000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString squeezed(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Share of dark pixels on the first page of a PDF, drawn at 60 dpi.
double darkShare(const QString& pdf, const QString& pngBase) {
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
         QStringLiteral("-singlefile"), pdf, pngBase});
    const QImage image(pngBase + QStringLiteral(".png"));
    if (image.isNull())
        return -1;
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    }
    return double(dark) / (qint64(image.width()) * image.height());
}

// Share of dark pixels in the box of the first word of a PDF's first page that equals `word`:
// a white title on a dark bar is mostly dark with light letters; -1 when the word is missing.
double darkShareOfWord(const QString& pdf, const QString& word, const QString& pngBase) {
    const QString boxes =
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    const auto m = QRegularExpression(
                       QStringLiteral("xMin=\"([.0-9]+)\" yMin=\"([.0-9]+)\" xMax=\"([.0-9]+)\" "
                                      "yMax=\"([.0-9]+)\">") +
                       word + QStringLiteral("</word>"))
                       .match(boxes);
    if (!m.hasMatch()) {
        ADD_FAILURE() << "no word " << word.toStdString() << " in "
                      << boxes.left(300).toStdString();
        return -1;
    }
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-f"),
         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
         QStringLiteral("-singlefile"), pdf, pngBase});
    const QImage image(pngBase + QStringLiteral(".png"));
    const QRect box(
        QPoint(qRound(m.captured(1).toDouble() * 2), qRound(m.captured(2).toDouble() * 2)),
        QPoint(qRound(m.captured(3).toDouble() * 2), qRound(m.captured(4).toDouble() * 2)));
    qint64 dark = 0;
    qint64 all = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!image.valid(x, y))
                continue;
            ++all;
            dark += qGray(image.pixel(x, y)) < 128;
        }
    }
    return all ? double(dark) / all : -1;
}

struct Sample {
    const char* name;
    std::vector<const char*> texts; // read back from every format, blanks ignored
    const char* barTitle;           // a word of the title bar
    const char* columnTitle;        // a word of the column-title bar, its first on the page
};

const Sample Samples[] = {
    {"KASAHESAP_A4",
     {"Kasa Hesap Dökümü", "Tarih", "İşlem No", "Tür", "Açıklama", "Tutar", "Bakiye", "Son Bakiye",
      "33.533,60 TL", "Merkez Kasası", "Toplam Gelir", "72.635,90 TL", "hakediş ödemesinin"},
     "Dökümü",
     "Açıklama"},
    {"CARIKART_A4",
     {"Cari Kart Listesi", "Dönem", "2024", "Kod", "Unvan", "Kategori", "Son İşlem",
      "AKDENİZ GIDA SANAYİ VE TİCARET A.Ş.", "Toplam Tahsil Edilecek", "Toplam Bakiye"},
     "Listesi",
     "Unvan"},
};

// Guards against exports that an office suite opens but shows wrongly: texts or column titles
// lost or cut, a year shown with a thousands separator, a filled title bar collapsed under its
// white titles, every text frame drawn with a border. LibreOffice opens each export and prints
// it to PDF; its texts are read back and its first page compared with the program's own PDF.
// Slow (LibreOffice starts once per file): run by scripts/check-exports.
TEST(OfficeExports, LibreOfficeShowsWhatThePrintoutShows) {
    if (qEnvironmentVariable("VELOR_CHECK_EXPORTS") != u"1")
        GTEST_SKIP() << "runs from scripts/check-exports (VELOR_CHECK_EXPORTS=1)";
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice is not installed (scripts/check-exports)";
    QTemporaryDir tmp;
    const QString keep = qEnvironmentVariable("VELOR_REPORT_SAMPLES");
    const QDir out(keep.isEmpty() ? tmp.path() : keep);
    const QString profile =
        QUrl::fromLocalFile(out.filePath(QStringLiteral("lo-profile"))).toString();
    for (const Sample& sample : Samples) {
        const QString name = QString::fromLatin1(sample.name);
        test::SampleOptions o;
        o.bank = true;
        auto engine = test::SampleEngine(name, o);
        ASSERT_NE(engine, nullptr);
        const auto prepared = engine->prepare();
        const QString own = out.filePath(name + QStringLiteral(".pdf"));
        ASSERT_TRUE(ExportReport(*prepared, ExportFormat::Pdf, own));
        const double ownDark = darkShare(own, out.filePath(name + QStringLiteral("-own")));
        ASSERT_GT(ownDark, 0);
        for (const ExportFormat format : {ExportFormat::Xls, ExportFormat::Xlsx, ExportFormat::Ods,
                                          ExportFormat::Doc, ExportFormat::Odt}) {
            const QString ext = ExportExtension(format);
            SCOPED_TRACE(QString(name + u'.' + ext).toStdString());
            const QString dir = out.filePath(name + u'-' + ext);
            QDir().mkpath(dir);
            const QString file = dir + u'/' + name + u'.' + ext;
            QString error;
            ASSERT_TRUE(ExportReport(*prepared, format, file, {}, &error)) << error.toStdString();
            run(soffice,
                {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                 QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                 dir, file},
                180000);
            const QString pdf = dir + u'/' + name + QStringLiteral(".pdf");
            ASSERT_TRUE(QFile::exists(pdf)) << "LibreOffice did not open the file";
            const QString text = run(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            const QString flat = squeezed(text);
            for (const char* expected : sample.texts) {
                // LibreOffice's reader of Excel 2003 XML drops line breaks in cells (Excel keeps
                // them): the second line of a memo only shows in the other formats.
                if (format == ExportFormat::Xls && QByteArray(expected) == "hakediş ödemesinin")
                    continue;
                EXPECT_TRUE(flat.contains(squeezed(QString::fromUtf8(expected)))) << expected;
            }
            // The year prints as written, whatever separator the office locale groups with.
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\b2[.,]024\\b"))));
            if (format == ExportFormat::Doc || format == ExportFormat::Odt) {
                // Frames in place: the page looks like the printout, bars and all, no more.
                const double dark = darkShare(pdf, dir + QStringLiteral("/page"));
                EXPECT_NEAR(dark / ownDark, 1.0, 0.25) << dark << " vs " << ownDark;
                // White titles on the title bar and the column-title bar can be read.
                for (const QString& word :
                     {QString::fromUtf8(sample.barTitle), QString::fromUtf8(sample.columnTitle)}) {
                    const double share = darkShareOfWord(pdf, word, dir + QStringLiteral("/word"));
                    EXPECT_GT(share, 0.45) << word.toStdString();
                    EXPECT_LT(share, 0.97) << word.toStdString();
                }
            }
        }
    }
}

} // namespace
