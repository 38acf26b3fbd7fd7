// The report engine against LibreOffice, each turning 10,000 rows into a PDF.
//
// Ours: an account-card list (CARIKART_A4 with the grid's columns) and an account statement
// (CARIHESAP_A4) of 10,000 rows each, read from record tables as the print window hands them
// over, prepared and written to PDF. Baseline: `soffice --headless --convert-to pdf` turning
// the same 10,000 card rows, written as CSV, into a PDF. Run every benchmark in its own process
// (run.sh) so that the peak memory counter belongs to that work alone.
#include "platform/report/Engine.h"
#include "platform/report/Export.h"
#include "platform/report/RecordTableDataSet.h"
#include "printing/BuiltinTemplates.h"
#include "printing/VLRPrintCol.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <sys/resource.h>

using namespace velor::report;
using velor::Amount;
using velor::table::FieldType;
using velor::table::RecordTable;

namespace {

constexpr int Rows = 10000;

// Returns the process's peak resident set size in MiB by dividing ru_maxrss by 1024. With
// RUSAGE_SELF it covers this whole process, including the table built before timing. With
// RUSAGE_CHILDREN it is the peak of the largest terminated, waited-for child.
double peakMiB(int who) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_maxrss / 1024.0; // kilobytes on Linux
}

// Formats an Amount with the pattern "#,##0.00": digit grouping and two decimals. Both
// display-text callbacks build their balance text with it.
QString money(Amount a) {
    return FormatFloat(QStringLiteral("#,##0.00"), Value(a));
}

// These six names are cycled by i % 6 in cardTable and decoded with fromUtf8, so the report and
// the CSV carry non-ASCII Turkish letters.
const char* const Names[] = {"AKDENİZ GIDA SANAYİ VE TİCARET A.Ş.",
                             "BOĞAZİÇİ LOJİSTİK LTD. ŞTİ.",
                             "ÇAMLICA YAPI MALZEMELERİ",
                             "DOĞU ANADOLU TARIM ÜRÜNLERİ",
                             "EGE TEKSTİL İTHALAT İHRACAT",
                             "FIRAT ELEKTRİK TAAHHÜT"};

// T_CariKart as the data module fills it: the printed fields and the balance display text.
std::unique_ptr<RecordTable> cardTable() {
    // addField returns each column's index. The loader and the display-text callback address
    // fields only through these indices.
    auto t = std::make_unique<RecordTable>(QStringLiteral("T_CariKart"));
    const int id = t->addField("ID", FieldType::Integer);
    const int kod = t->addField("KOD", FieldType::Text, 25);
    const int unvan = t->addField("UNVAN", FieldType::Text, 250);
    const int kategori = t->addField("XKATEGORI", FieldType::Text, 50);
    const int starih = t->addField("STARIH", FieldType::Date);
    const int bakiye = t->addField("BAKIYE", FieldType::Amount);
    const int pbirim = t->addField("PBIRIM", FieldType::Text, 5);
    // The callback captures the two indices by value. It builds BAKIYE's text from the formatted
    // amount, a space and the row's PBIRIM, so the same amount reads as TL or USD. The CSV writer
    // reads it through displayText, and the Bakiye column is built with getText set.
    t->setDisplayText(bakiye, [bakiye, pbirim](const velor::table::RowView& r) -> QString {
        return money(r.amount(bakiye)) + u' ' + r.text(pbirim);
    });
    // The loader is sized for Rows rows up front. Each row sits between beginRow and endRow, and
    // finish comes after the last one, in that order.
    auto load = t->bulkLoad(Rows);
    for (int i = 0; i < Rows; ++i) {
        load.beginRow();
        load.setInteger(id, i + 1);
        // Zero-pads the 1-based number to five digits: i = 0 gives "C00001" and i = 9999 gives
        // "C10000".
        load.setText(kod, QStringLiteral("C%1").arg(i + 1, 5, 10, QChar(u'0')));
        // The name cycles with i % 6 and gets the row number appended. For example, i = 7 gives
        // the second name followed by " 7".
        load.setText(unvan, QString(QString::fromUtf8(Names[i % 6]) + u' ' + QString::number(i)));
        // Odd rows are Müşteri and even rows Tedarikçi, so the category column alternates.
        load.setText(kategori, i % 2 ? QStringLiteral("Müşteri") : QStringLiteral("Tedarikçi"));
        // Dates repeat every 365 rows from 2024-01-01, so i = 365 falls on the first of January
        // again.
        load.setDate(starih, QDate(2024, 1, 1).addDays(i % 365));
        // The 64-bit product keeps i * 7919 from overflowing int. For these 10,000 rows the
        // product stays under 250,000,000, so the modulo never wraps. Every balance is therefore
        // negative, from -100,000,000 units at i = 0 up to -20,817,919 units at i = 9999.
        load.setAmount(bakiye, Amount::fromUnits((i * 7919LL % 250000000) - 100000000));
        // i % 3 == 0 gives USD and the other two of every three rows give TL.
        load.setText(pbirim, i % 3 ? QStringLiteral("TL") : QStringLiteral("USD"));
        load.endRow();
    }
    load.finish();
    return t;
}

// T_Cari with its calculated-field values stored, as a statement prints them.
std::unique_ptr<RecordTable> movementTable() {
    auto t = std::make_unique<RecordTable>(QStringLiteral("T_Cari"));
    const int tarih = t->addField("TARIH", FieldType::Date);
    const int kod = t->addField("KOD", FieldType::Text, 25);
    const int tur = t->addField("XTUR", FieldType::Text, 25);
    const int aciklama = t->addField("XACIKLAMA", FieldType::Text, 250);
    const int borc = t->addField("BORC", FieldType::Amount);
    const int alacak = t->addField("ALACAK", FieldType::Amount);
    const int tutar = t->addField("XTUTAR", FieldType::Amount);
    const int bakiye = t->addField("XBAKIYE", FieldType::Amount);
    t->setDisplayText(bakiye, [bakiye](const velor::table::RowView& r) -> QString {
        return money(r.amount(bakiye)) + QStringLiteral(" TL");
    });
    auto load = t->bulkLoad(Rows);
    // The running balance starts from a default Amount. It accumulates over the loop and each row
    // stores it as XBAKIYE.
    Amount balance;
    for (int i = 0; i < Rows; ++i) {
        // The amount is always at least 500,000 units. For example, i = 1 gives 500,000 + 104,729
        // = 604,729, and i = 9999 gives 500,000 + 57,185,271.
        const Amount a = Amount::fromUnits(500000 + (i * 104729LL % 90000000));
        // Rows with i % 3 == 1 (1, 4, 7, …) are credits and the rest are debits: two debits for
        // every credit.
        const bool debit = i % 3 != 1;
        balance += debit ? a : -a;
        load.beginRow();
        // Eight movements share a day: rows 0–7 fall on 2020-01-01 and row 8 on 2020-01-02, so the
        // 10,000 rows span 1,250 days.
        load.setDate(tarih, QDate(2020, 1, 1).addDays(i / 8));
        load.setText(kod, QString::number(100000 + i));
        load.setText(tur,
                     debit ? QStringLiteral("Borç Dekontu") : QStringLiteral("Nakit Tahsilat"));
        // Every tenth row carries a long description and the rest a short invoice number, so the
        // description column gets both short and long text.
        load.setText(aciklama, i % 10 == 0 ? QStringLiteral("Sözleşme gereği yapılan hakediş "
                                                            "ödemesinin ikinci taksiti, fatura "
                                                            "ve irsaliye ekte")
                                           : QStringLiteral("Fatura No: A-%1").arg(i));
        // Only one of BORC and ALACAK holds the amount; the other gets a default Amount. XTUTAR
        // carries the signed amount, whose sum over the rows so far is the running balance.
        load.setAmount(borc, debit ? a : Amount());
        load.setAmount(alacak, debit ? Amount() : a);
        load.setAmount(tutar, debit ? a : -a);
        load.setAmount(bakiye, balance);
        load.endRow();
    }
    load.finish();
    return t;
}

// A single-row company dataset registered under "Firma" by both engines.
std::shared_ptr<MapDataSet> firma() {
    return MapDataSet::single({{"DONEM", 2024},
                               {"UNVAN", QStringLiteral("ÖRNEK BİLİŞİM TİCARET LTD. ŞTİ.")},
                               {"TEL", QStringLiteral("0212 555 12 34")},
                               {"GSM", QStringLiteral("0532 123 45 67")},
                               {"ADRES", QStringLiteral("Büyükdere Cad. No: 185")},
                               {"IL", QStringLiteral("İstanbul")},
                               {"ILCE", QStringLiteral("Şişli")}});
}

// Field names and formats are ASCII and go through fromLatin1. Headers such as "İşlem No" and "Son
// İşlem" need fromUtf8. getText is passed true only for the two balance columns, the fields that
// have a display text set.
TKolon column(int idx, const char* field, const char* header, double width, const char* format = "",
              quint8 align = 0, bool getText = false) {
    return {idx,   true,  QString::fromLatin1(field),  QString::fromUtf8(header),
            width, align, QString::fromLatin1(format), getText};
}

// The engine the print window would have for a card list of the table.
std::unique_ptr<ReportEngine> cardListEngine(const RecordTable& cards) {
    auto engine = std::make_unique<ReportEngine>();
    engine->setReport(*velor::printing::LoadBuiltinTemplate(QStringLiteral("CARIKART_A4")));
    engine->registerDataSet(QStringLiteral("CariKart"),
                            std::make_shared<RecordTableDataSet>(cards));
    engine->registerDataSet(QStringLiteral("Firma"), firma());
    // KAYIT is the record count, equal to the Rows placed in the table.
    engine->registerDataSet(QStringLiteral("UserDetay"),
                            MapDataSet::single({{"KAYIT", Rows}, {"TCOUNT", 2}}));
    // Two fixed total rows, one per currency that occurs in PBIRIM. They are literals, not sums of
    // the table.
    auto totals = std::make_shared<MapDataSet>();
    totals->addRow({{"TOPLAM1", 1234567.5},
                    {"TOPLAM2", -765432.25},
                    {"TOPLAM3", 469135.25},
                    {"PBIRIM", "TL"}});
    totals->addRow(
        {{"TOPLAM1", 2345.5}, {"TOPLAM2", -432.25}, {"TOPLAM3", 1913.25}, {"PBIRIM", "USD"}});
    engine->registerDataSet(QStringLiteral("Toplam"), totals);
    LayoutColumns(*engine, QStringLiteral("CariKart"),
                  {column(0, "KOD", "Kod", 1.8), column(2, "UNVAN", "Unvan", 0),
                   column(13, "XKATEGORI", "Kategori", 2.0),
                   column(14, "STARIH", "Son İşlem", 1.8, "dd.mm.yyyy", 2),
                   column(17, "BAKIYE", "Bakiye", 2.8, "#,##0.00", 1, true)});
    return engine;
}

std::unique_ptr<ReportEngine> statementEngine(const RecordTable& movements) {
    auto engine = std::make_unique<ReportEngine>();
    engine->setReport(*velor::printing::LoadBuiltinTemplate(QStringLiteral("CARIHESAP_A4")));
    engine->registerDataSet(QStringLiteral("CariHesap"),
                            std::make_shared<RecordTableDataSet>(movements));
    engine->registerDataSet(QStringLiteral("Firma"), firma());
    engine->registerDataSet(QStringLiteral("CariKart"),
                            MapDataSet::single({{"UNVAN", QStringLiteral("GÜNEŞ OFİS MOBİLYALARI")},
                                                {"PBIRIM", "TL"},
                                                {"BAKIYE", 12345.5}}));
    engine->registerDataSet(QStringLiteral("UserDetay"),
                            MapDataSet::single({{"KAYIT", Rows}, {"NOTES", QString()}}));
    LayoutColumns(*engine, QStringLiteral("CariHesap"),
                  {column(0, "TARIH", "Tarih", 1.7, "dd.mm.yyyy", 2),
                   column(2, "KOD", "İşlem No", 1.7), column(4, "XTUR", "Tür", 2.4),
                   column(5, "XACIKLAMA", "Açıklama", 0),
                   column(8, "XTUTAR", "Tutar", 2.4, "#,##0.00", 1),
                   column(11, "XBAKIYE", "Bakiye", 2.8, "#,##0.00", 1, true)});
    return engine;
}

// kIsIterationInvariantRate multiplies the page count by the iterations and divides by the run
// time, which gives pages per second. The memory figure is read once after the loop.
void reportPages(benchmark::State& state, int pages) {
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] =
        benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MiB"] = peakMiB(RUSAGE_SELF);
}

// The table and engine are built before the loop, so only prepare() is timed.
void BM_CardList_Prepare(benchmark::State& state) {
    const auto cards = cardTable();
    const auto engine = cardListEngine(*cards);
    int pages = 0;
    for (auto _ : state)
        pages = engine->prepare()->pageCount();
    reportPages(state, pages);
}

void BM_CardList_PrepareAndPdf(benchmark::State& state) {
    const auto cards = cardTable();
    const auto engine = cardListEngine(*cards);
    // Each iteration writes to the same file in a temporary directory, which is removed when the
    // benchmark returns.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cari.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const auto prepared = engine->prepare();
        pages = prepared->pageCount();
        if (!ExportReport(*prepared, ExportFormat::Pdf, file))
            state.SkipWithError("export failed");
    }
    reportPages(state, pages);
}

void BM_Statement_PrepareAndPdf(benchmark::State& state) {
    const auto movements = movementTable();
    const auto engine = statementEngine(*movements);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ekstre.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const auto prepared = engine->prepare();
        pages = prepared->pageCount();
        if (!ExportReport(*prepared, ExportFormat::Pdf, file))
            state.SkipWithError("export failed");
    }
    reportPages(state, pages);
}

// The same 10,000 card rows (the five printed columns) as CSV, converted by LibreOffice.
void BM_LibreOffice_CsvToPdf(benchmark::State& state) {
    // findExecutable returns an empty string when soffice is not on PATH, and the benchmark is
    // then skipped.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        state.SkipWithError("soffice not installed (apt-get install libreoffice-calc-nogui)");
        return;
    }
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("cari.csv"));
    {
        // The inner block ends before conversion starts. The stream is flushed, the file is closed
        // and the card table is freed before soffice reads the CSV.
        const auto cards = cardTable();
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        // The header lists the five printed columns, separated by semicolons.
        out << "Kod;Unvan;Kategori;Son İşlem;Bakiye\n";
        // The four plain fields are written with text(). The balance is written last with
        // displayText, so the CSV holds the same amount-and-currency text that the report's
        // balance column is given.
        const int fields[] = {cards->fieldIndex(u"KOD"), cards->fieldIndex(u"UNVAN"),
                              cards->fieldIndex(u"XKATEGORI"), cards->fieldIndex(u"STARIH")};
        const int balance = cards->fieldIndex(u"BAKIYE");
        for (const auto id : cards->rows()) {
            for (const int field : fields)
                out << cards->text(id, field) << ';';
            out << cards->displayText(id, balance) << '\n';
        }
    }
    // The profile path lives in the temporary directory and is passed as a file URL. Every run
    // therefore starts with a fresh profile, apart from the user's own.
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    const auto convert = [&] {
        QProcess p;
        // --outdir puts the result next to the CSV as cari.pdf, the file pdfinfo reads afterwards.
        p.start(soffice, {QStringLiteral("-env:UserInstallation=") + profile,
                          QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                          QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.path(), csv});
        // The call fails if soffice has not finished within 300,000 ms (five minutes) or exits
        // with a nonzero code.
        return p.waitForFinished(300000) && p.exitCode() == 0;
    };
    // A user's LibreOffice has its profile already: making it on the first start is not part
    // of a conversion, and counting it would flatter our side.
    if (!convert()) {
        state.SkipWithError("soffice failed");
        return;
    }
    int pages = 0;
    // Each iteration starts a whole soffice process. Iterations(3) keeps the count low.
    for (auto _ : state) {
        if (!convert())
            state.SkipWithError("soffice failed");
    }
    // The page count comes from pdfinfo's "Pages:" line; mid(6) drops that six-character prefix.
    // If pdfinfo is absent or prints no such line, pages stays 0.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("cari.pdf"))});
    info.waitForFinished();
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"Pages:"))
            pages = line.mid(6).trimmed().toInt();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] =
        benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    // RUSAGE_CHILDREN gives the peak of the largest finished child, soffice or pdfinfo, not this
    // process's own memory.
    state.counters["peak_MiB"] = peakMiB(RUSAGE_CHILDREN);
}

} // namespace

// Real time is used because the conversion benchmark's work happens in child processes, whose time
// the calling thread's CPU clock would not include.
BENCHMARK(BM_CardList_Prepare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CardList_PrepareAndPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Statement_PrepareAndPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibreOffice_CsvToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    // The variable is set before QApplication is constructed, so Qt picks the offscreen platform
    // and needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication exists for every benchmark, since it is constructed before any of them run
    // and lives until main returns.
    QApplication app(argc, argv);
    // Initialize runs after QApplication has seen the arguments and handles the benchmark flags.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
