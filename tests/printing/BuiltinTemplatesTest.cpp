/*
 * Checks every built-in print template end to end. Each template is filled with demo data from the
 * sample engine and prepared into pages. The first test exports those pages to PDF and reads them
 * back with the pdfinfo and pdftotext tools to check the paper size and the printed texts. The
 * second test walks the prepared pages band by band to check item placement. The third checks how
 * template names are built and what loading an unknown name reports.
 */
#include "SampleData.h"

#include "platform/report/Export.h"
#include "platform/report/Units.h"
#include "printing/BuiltinTemplates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <variant>

#include <gtest/gtest.h>

using namespace velor::report;
using namespace velor::printing;

namespace {

// Starts the program, waits up to 60 seconds and returns its standard output decoded as UTF-8. The
// exit code is not looked at, so a tool that fails gives empty or partial text, and the caller's
// match or contains check reports it instead.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Expected result for one template: the report name its design must carry, the paper size in
// millimetres the PDF must report, and texts that must appear in the extracted text.
struct TemplateCase {
    const char* name;
    const char* reportName;
    double widthMm, heightMm; // the paper
    std::vector<const char*> texts;
};

// Thirteen cases, tied to the count of built-in names at the first assertion of the first test.
// Texts are compared with their blanks removed, so "T E Ş E K K Ü R" only needs "TEŞEKKÜR" in the
// squeezed output.
const TemplateCase Cases[] = {
    {"CARIKART_A4",
     "Cari Kart Listesi",
     210,
     297,
     {"ÖRNEK BİLİŞİM TİCARET LTD. ŞTİ.", "Cari Kart Listesi", "Dönem", "2024", "23 Kayıt",
      "05.03.2024", "14:07:09", "Son İşlem", "AKDENİZ GIDA SANAYİ", "Toplam Tahsil Edilecek",
      "Toplam Ödenecek", "Toplam Bakiye", "Telefon : 0212 555 12 34", "Sayfa 1 / 1",
      "bu rapor Velor Hesap Takip Sistemi üzerinden oluşturuldu."}},
    {"KASAKART_A4",
     "Kasa Kart Listesi",
     210,
     297,
     {"Kasa Kart Listesi", "Kasa Adı", "Merkez Kasası", "Toplam Gelir", "Toplam Gider"}},
    {"BANKAKART_A4",
     "Banka Kart Listesi",
     210,
     297,
     {"Banka Kart Listesi", "Hesap Adı", "Ziraat Bankası", "Toplam Gelir"}},
    {"HATIRLATMA_A4",
     "Hatırlatmalar",
     210,
     297,
     {"Hatırlatmalar", "Vade", "Taksit", "Tamamlandı", "Toplam Tahsilat", "Bekleyen Tahsilat",
      "Toplam Ödeme", "Bekleyen Ödeme"}},
    {"RAPORCARI_A4",
     "Raporlar",
     210,
     297,
     {"Hareketler", "Borç Dekontu", "Toplam Borç", "Toplam Tahsilat", "Toplam Alacak",
      "Toplam Ödeme"}},
    {"CARIHESAP_A4",
     "Cari Hesap Dökümü",
     210,
     297,
     {"Cari Hesap Dökümü", "GÜNEŞ OFİS MOBİLYALARI", "Mehmet Öztürk", "Gsm     0533 444 55 66",
      "Faks     0232 421 00 12", "Atatürk Cad. No: 12/3 - Konak İzmir", "Son Bakiye", "Toplam Borç",
      "Toplam Alacak", "Banka Bilgileri", "TR33 0006 1005 1978 6457 8413 26", "Notlar",
      "Sayfa 1 / 1"}},
    {"KASAHESAP_A4",
     "Kasa Hesap Dökümü",
     210,
     297,
     {"Kasa Hesap Dökümü", "Merkez Kasası", "Toplam Gelir", "Toplam Gider", "Son Bakiye"}},
    {"BANKAHESAP_A4",
     "Banka Hesap Dökümü",
     210,
     297,
     {"Banka Hesap Dökümü", "Ziraat Bankası - Ticari Hesap", "Iban No", "Toplam Gelir"}},
    {"CARIHESAP_80MM",
     "Cari Hesap Dökümü",
     80,
     297,
     {"Cari Hesap Dökümü", "GÜNEŞ OFİS MOBİLYALARI", "Mehmet Öztürk - 0533 444 55 66",
      "İzmir Konak", "Toplam Borç", "Bu fiş bilgi amaçlı olup mali değeri yoktur",
      "T E Ş E K K Ü R"}},
    {"KASAHESAP_80MM",
     "Kasa Hesap Dökümü",
     80,
     297,
     {"Kasa Hesap Dökümü", "Merkez Kasası", "Toplam Gelir", "Tel : 0212 555 12 34"}},
    {"BANKAHESAP_80MM",
     "Banka Hesap Dökümü",
     80,
     297,
     {"Banka Hesap Dökümü", "Ziraat Bankası", "Toplam Gider", "Şişli - İstanbul"}},
    {"DATADETAY_A5",
     "İşlem Detayı",
     210,
     148,
     {"Borç Dekontu", "GÜNEŞ OFİS MOBİLYALARI", "Mehmet Öztürk   0533 444 55 66",
      "Mart ayı bakım ve destek hizmet bedeli", "İşlem Tarihi", "05.03.2024", "14:07:09",
      "İşlem No", "2417", "İşlem Tutarı", "3.750,00 TL", "18.437,25 TL", "Kaşe / İmza"}},
    {"DATADETAY_80MM",
     "İşlem Detayı",
     80,
     210,
     {"Borç Dekontu", "Açıklama", "İşlem Tutarı", "3.750,00 TL", "Kaşe / İmza",
      "Bu fiş bilgi amaçlı olup mali değeri yoktur"}},
};

// Guards against a built-in template that fails to load, lacks the names the print window
// addresses, or prints without its data: each one renders from demo data to a PDF that a
// reader opens, on the right paper, with the texts a finished document carries.
TEST(BuiltinTemplates, EveryTemplateRendersAFinishedDocument) {
    // The loop below runs over Cases rather than over these names, so adding a template without
    // adding a case fails here.
    ASSERT_EQ(BuiltinTemplateNames().size(), 13);
    QTemporaryDir tmp;
    // When VELOR_REPORT_SAMPLES is set, PDFs and first-page PNGs are written there and kept;
    // otherwise they go into a temporary folder that is removed at the end.
    const QString keep = qEnvironmentVariable("VELOR_REPORT_SAMPLES");
    const QDir out(keep.isEmpty() ? tmp.path() : keep);
    for (const TemplateCase& c : Cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        test::SampleOptions o;
        // Bank details and notes are filled in so that sections such as "Banka Bilgileri" and
        // "Notlar" have content and print.
        o.bank = true;
        o.notes = QString::fromUtf8("Ödemenizi ay sonuna kadar yapmanızı rica ederiz.");
        auto engine = test::SampleEngine(name, o);
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->report().name(), QString::fromUtf8(c.reportName));
        EXPECT_NE(engine->report().picture(QStringLiteral("FLogo")), nullptr);
        const auto prepared = engine->prepare();
        // Any preparation warning fails the case, with all warnings listed one per line.
        EXPECT_TRUE(prepared->warnings.isEmpty()) << prepared->warnings.join(u'\n').toStdString();
        const QString pdf = out.filePath(name + u".pdf");
        QString error;
        ASSERT_TRUE(ExportReport(*prepared, ExportFormat::Pdf, pdf, {}, &error))
            << error.toStdString();
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        const auto size =
            QRegularExpression(QStringLiteral("Page size:\\s+([.0-9]+) x ([.0-9]+) pts"))
                .match(info);
        ASSERT_TRUE(size.hasMatch()) << info.toStdString();
        // PDF points are 1/72 inch, so mm = pts × 25.4 / 72; A4's 595.28 pts gives 210.00 mm,
        // within the 0.05 mm tolerance.
        EXPECT_NEAR(size.captured(1).toDouble() * 25.4 / 72, c.widthMm, 0.05);
        EXPECT_NEAR(size.captured(2).toDouble() * 25.4 / 72, c.heightMm, 0.05);
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Readers space out the letters of wide texts their own way: compare without blanks.
        const QString squeezed = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
        for (const char* expected : c.texts) {
            // Only plain spaces are removed from the expected text, while all whitespace is
            // removed from the output, so expected texts must not hold tabs or line breaks.
            const QString e = QString::fromUtf8(expected).remove(u' ');
            EXPECT_TRUE(squeezed.contains(e)) << expected;
        }
        // A preview of page 1 at 110 dpi, written only when the samples are kept.
        if (!keep.isEmpty())
            run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"),
                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                 QStringLiteral("1"), pdf, out.filePath(name)});
    }
}

// Lines carry no rect, so their box is built from the two end points and normalized. A line from
// (50,10) to (20,10) gives left 20, right 50 and height 0. if constexpr lets the lambda compile
// for every other alternative, which must have a rect member.
QRectF itemRect(const PreparedItem& item) {
    return std::visit(
        [](const auto& it) {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, PreparedLine>)
                return QRectF(it.line.p1(), it.line.p2()).normalized();
            else
                return it.rect;
        },
        item);
}

// Name of the design object the item was printed from, used to find that object in the design
// again.
QString itemObject(const PreparedItem& item) {
    return std::visit([](const auto& it) { return it.object; }, item);
}

// Guards against objects printed over the next band (a closing balance below its title band,
// under the column-title bar) and labels left beside the wrong values when a value above them
// wraps. Checked on the prepared pages of every template, with texts long enough to wrap and
// notes typed with Windows line ends.
TEST(BuiltinTemplates, ObjectsStayInTheirBandsAndLabelsBesideTheirValues) {
    // Allows half a pixel of rounding between band and item edges.
    constexpr double Tolerance = 0.5; // px
    for (const QString& name : BuiltinTemplateNames()) {
        // The detail templates are checked once for each of the three data kinds; all other
        // templates only with CARI.
        const QStringList deps = name.startsWith(u"DATADETAY")
                                     ? QStringList{"CARI", "KASA", "BANKA"}
                                     : QStringList{"CARI"};
        for (const QString& dep : deps) {
            SCOPED_TRACE(QString(name + u' ' + dep).toStdString());
            test::SampleOptions o;
            o.longTexts = true;
            o.bank = true;
            o.dep = dep;
            // A cash box name only applies when the data kind is KASA.
            o.cashBox = dep == u"KASA" ? QStringLiteral("TL - Merkez Kasası") : QString();
            // Notes with Windows line ends: the check below requires each carriage return to be
            // gone from every printed text.
            o.notes = test::Long(o, QStringLiteral("Birinci satır")) +
                      QStringLiteral("\r\nİkinci satır\r\nÜçüncü satır");
            auto engine = test::SampleEngine(name, o);
            ASSERT_NE(engine, nullptr);
            const Report& design = engine->report();
            const auto prepared = engine->prepare();
            int movedRows = 0;
            for (const PreparedPage& page : prepared->pages) {
                for (const PreparedBand& band : page.bands) {
                    // A band's items are the half-open range firstItem to endItem of the page's
                    // item list.
                    for (size_t i = band.firstItem; i < band.endItem; ++i) {
                        const QRectF r = itemRect(page.items[i]);
                        const QString object = itemObject(page.items[i]);
                        if (const auto* t = std::get_if<PreparedText>(&page.items[i])) {
                            EXPECT_FALSE(t->text.contains(u'\r')) << object.toStdString();
                        }
                        // Only fixed bands get the containment check; stretching bands get the row
                        // check below instead.
                        if (band.stretches)
                            continue;
                        EXPECT_TRUE(r.top() >= band.rect.top() - Tolerance &&
                                    r.bottom() <= band.rect.bottom() + Tolerance &&
                                    r.left() >= band.rect.left() - Tolerance &&
                                    r.right() <= band.rect.right() + Tolerance)
                            << object.toStdString() << " lies outside " << band.name.toStdString();
                    }
                    if (!band.stretches)
                        continue;
                    // Objects that start on one line in the template print on one line.
                    for (size_t i = band.firstItem; i < band.endItem; ++i) {
                        // Only memos that exist in the design are compared; other items are
                        // skipped.
                        const ReportObject* a = design.findObject(itemObject(page.items[i]));
                        if (!a || a->kind() != ReportObject::Kind::Memo)
                            continue;
                        // How far the item moved down from its place in the design, relative to
                        // the band. A band top of 100, a design top of 8 and a printed top of 120
                        // give 12.
                        const double moved =
                            itemRect(page.items[i]).top() - band.rect.top() - a->geometry().top();
                        // Memos whose design tops lie within 1.0 form one row and must print at
                        // the same top. A pair is counted as moved only when its first memo
                        // shifted by more than the tolerance.
                        for (size_t j = i + 1; j < band.endItem; ++j) {
                            const ReportObject* b = design.findObject(itemObject(page.items[j]));
                            if (!b || b->kind() != ReportObject::Kind::Memo ||
                                std::abs(a->geometry().top() - b->geometry().top()) > 1.0)
                                continue;
                            EXPECT_NEAR(itemRect(page.items[i]).top(),
                                        itemRect(page.items[j]).top(), Tolerance)
                                << a->name().toStdString() << " and " << b->name().toStdString();
                            if (moved > Tolerance)
                                ++movedRows;
                        }
                    }
                }
            }
            // The roll headers wrap a long title or name above labelled values: the check
            // above saw rows that had to move.
            if (name.endsWith(u"_80MM") && !name.startsWith(u"KASA")) {
                EXPECT_GT(movedRows, 0);
            }
        }
    }
}

// Guards against the print window's name rule and an unknown template going unnoticed.
TEST(BuiltinTemplates, NamesFollowKindAndPaperSize) {
    // The name is the kind and paper upper-cased and joined with an underscore: "CariHesap" and
    // "80mm" give "CARIHESAP_80MM".
    EXPECT_EQ(BuiltinTemplateName(QStringLiteral("CariHesap"), QStringLiteral("80mm")),
              QStringLiteral("CARIHESAP_80MM"));
    EXPECT_EQ(BuiltinTemplateName(QStringLiteral("DataDetay"), QStringLiteral("A5")),
              QStringLiteral("DATADETAY_A5"));
    QString error;
    // There is no A5 list template, so loading fails and the error names the requested template.
    EXPECT_FALSE(LoadBuiltinTemplate(QStringLiteral("CARIKART_A5"), &error));
    EXPECT_EQ(error, QString::fromUtf8("Rapor Bulunamadı : CARIKART_A5"));
    // The A4 lists and statements carry the two bands their run-time columns go into.
    for (const QString& name : BuiltinTemplateNames()) {
        const auto r = LoadBuiltinTemplate(name);
        ASSERT_TRUE(r) << name.toStdString();
        const bool a4 = name.endsWith(u"_A4");
        // Both bands must exist exactly when the name ends in _A4 or contains HESAP.
        // CARIHESAP_80MM needs them; DATADETAY_A5 must have neither.
        EXPECT_EQ(r->findBand(QStringLiteral("PageHeader1")) != nullptr &&
                      r->findBand(QStringLiteral("MasterData1")) != nullptr,
                  a4 || name.contains(u"HESAP"))
            << name.toStdString();
        // Every template carries the logo picture FLogo, whichever paper it is for.
        EXPECT_NE(r->picture(QStringLiteral("FLogo")), nullptr) << name.toStdString();
    }
}

} // namespace
