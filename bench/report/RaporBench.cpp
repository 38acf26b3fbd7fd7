// The reports page over 200,000 account movements of the last year, 1,000 accounts in five
// categories: the period fetch (service query, transfer, load into the table, the category and
// type filter) and the local filter alone, beside the same query and filter as bare SQLite
// statements on the same store; the totals of 100,000 report rows beside SQLite's GROUP BY.
//
// bench_rapor [--shots DIR] [benchmark flags]: with --shots, writes the screenshots of the
// report page, its totals window and an account's balance chart (both looks) into DIR and exits.

#include "ui/accounts/Cari.h"
#include "ui/lists/ListPanel.h"
#include "ui/reports/Grafik.h"
#include "ui/reports/Rapor.h"
#include "ui/reports/Total.h"
#include "ui/reports/TotalRows.h"

#include "bench/DemoStore.h"
#include "bench/ui/DemoShots.h"

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Look.h"
#include "service/Database.h"
#include "service/Ledger.h"
#include "service/Server.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

constexpr int AccountCount = 1000;
constexpr int MovementCount = 200000;
constexpr int CategoryCount = 5;
const char* const Types = "BATUOPVRXY";

using velor::service::Database;

// The demo store with the accounts, categories and movements written straight to the store.
void seedBooks(const QString& path) {
    const std::int64_t company = SeedDemoStore(path);
    Database db(path);
    velor::service::Transaction tx(db);
    std::vector<std::int64_t> categories;
    for (int c = 0; c < CategoryCount; ++c) {
        db.prepare("INSERT INTO category (company_id, kategori) VALUES (?, ?)")
            .bind(1, company)
            .bind(2, QStringLiteral("GRUP %1").arg(c))
            .run();
        categories.push_back(db.lastInsertId());
    }
    std::vector<std::int64_t> accounts;
    for (int a = 0; a < AccountCount; ++a) {
        db.prepare("INSERT INTO cari_card (company_id, tarih, durum, kid, pbirim, kod, unvan) "
                   "VALUES (?, 0, 1, ?, ?, ?, ?)")
            .bind(1, company)
            .bind(2, categories[std::size_t(a % CategoryCount)])
            .bind(3, QString(a % 10 == 0 ? "USD" : "TL"))
            .bind(4, QStringLiteral("R%1").arg(a, 5, 10, QChar(u'0')))
            .bind(5, QStringLiteral("RAPOR ŞİRKETİ %1 TİCARET A.Ş.").arg(a))
            .run();
        accounts.push_back(db.lastInsertId());
    }
    const qint64 today = ToUnixSeconds(QDateTime(velor::core::Today(), QTime(12, 0)));
    for (int i = 0; i < MovementCount; ++i) {
        velor::service::MovementRecord m;
        m.companyId = company;
        m.cid = accounts[std::size_t((i * 7919 + i / 10) % AccountCount)];
        // Spread over the last 360 days, oldest first.
        m.tarih = today - qint64(MovementCount - i) * 155;
        m.kod = QString::number(i).rightJustified(8, u'0');
        m.tur = QString(QChar(Types[i % 10]));
        m.aciklama = QStringLiteral("Rapor hareketi %1").arg(i);
        const std::int64_t amount = (1 + i % 997) * 10000 + i % 7;
        (QStringLiteral("BXOPR").contains(m.tur) ? m.borc : m.alacak) = amount;
        velor::service::InsertMovement(db, m);
    }
    tx.commit();
}

struct World {
    World() {
        seedBooks(dir.filePath(QStringLiteral("bench.db")));
        velor::service::ServerOptions options;
        options.dbPath = dir.filePath(QStringLiteral("bench.db"));
        server = std::make_unique<velor::service::Server>(options);
        if (!server->start())
            throw std::runtime_error("service did not start");
        qputenv("VELOR_SERVICE_URL", server->baseUrl().toUtf8());
        dm = std::make_unique<TDM>();
        if (dm->SignIn(QStringLiteral("demo@velor.test"), QStringLiteral("demo1234")) !=
                velor::core::SignInResult::SignedIn ||
            !dm->LoadCompanies() || !dm->LoadNotes() || !dm->LoadCategories() ||
            !dm->LoadCariCards(QStringLiteral("ID DESC")))
            throw std::runtime_error("the demo company did not load");
        company = dm->T_Firma.integer(dm->T_Firma.currentRecord(), 0);
        sqlite3_open_v2(options.dbPath.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
        page = std::make_unique<Tfrm_Rapor>(nullptr, QString());
        page->resize(1200, 800);
        page->show();
        (void)QTest::qWaitForWindowExposed(page.get());
        page->ScreenShown(true);
    }
    ~World() { sqlite3_close(bare); }
    QTemporaryDir dir;
    std::unique_ptr<velor::service::Server> server;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<Tfrm_Rapor> page;
    sqlite3* bare = nullptr;
    int company = 0;
};

std::unique_ptr<World> theWorld;

World& world() {
    if (!theWorld)
        theWorld = std::make_unique<World>();
    return *theWorld;
}

// "GRUP 1" and "Tüm Tahsilatlar" set quietly (or "Tümü" in both); the period box to `preset`
// (13: "Son 12 Ay", 11: "Son 6 Ay").
void setBoxes(Tfrm_Rapor& page, int preset, bool filtered) {
    for (QComboBox* box : {page.RP_ComboBox1, page.RP_ComboBox2, page.RP_ComboBox3})
        box->setEnabled(false);
    page.RP_ComboBox1->setCurrentIndex(preset);
    page.RP_ComboBox2->setCurrentIndex(filtered ? page.RP_ComboBox2->findText("GRUP 1") : 0);
    page.RP_ComboBox3->setCurrentIndex(filtered ? 11 : 0);
    for (QComboBox* box : {page.RP_ComboBox1, page.RP_ComboBox2, page.RP_ComboBox3})
        box->setEnabled(true);
}

// Ours: "Son 12 Ay" fetched, loaded and filtered by a category and "Tüm Tahsilatlar".
void BM_Rapor_PeriodFetch(benchmark::State& state) {
    World& w = world();
    setBoxes(*w.page, 13, true);
    for (auto _ : state)
        w.page->LoadReport(true);
    state.counters["loaded"] = w.dm->T_RaporCari.totalCount();
    state.counters["shown"] = w.dm->T_RaporCari.rowCount();
}
BENCHMARK(BM_Rapor_PeriodFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ours: the category and type boxes over the fetched rows (no request).
void BM_Rapor_LocalFilter(benchmark::State& state) {
    World& w = world();
    setBoxes(*w.page, 13, false);
    w.page->LoadReport(true);
    const int first = w.page->RP_ComboBox2->findText(QStringLiteral("GRUP 0"));
    int category = 0;
    for (auto _ : state) {
        // Filters through the page, as a user's choice does.
        w.page->RP_ComboBox2->setCurrentIndex(first + category);
        category = (category + 1) % CategoryCount;
    }
    state.counters["loaded"] = w.dm->T_RaporCari.totalCount();
    state.counters["shown"] = w.dm->T_RaporCari.rowCount();
}
BENCHMARK(BM_Rapor_LocalFilter)->Unit(benchmark::kMillisecond);

// Baseline: the service's statement for the same year read as text, bare.
const char* const ReportSql =
    "SELECT m.id, m.cid, IFNULL(m.kid, 0), IFNULL(m.bid, 0), m.tarih, m.kod, m.okod, m.tur, "
    "IFNULL(c.kid, 0), c.unvan, m.aciklama, m.miktar, m.bfiyat, m.renk, m.borc, m.alacak, "
    "c.pbirim FROM movement m JOIN cari_card c ON c.id = m.cid WHERE m.company_id = ?1 "
    "AND m.tarih >= ?2 AND m.tarih <= ?3";

std::pair<qint64, qint64> period(int preset) {
    // As the page asks: from the first day's start to the last day's end.
    const auto range = DateRangePreset(velor::reports::RaporPresetKey(preset));
    return {ToUnixSeconds(QDateTime(range.first.date(), QTime(0, 0))),
            ToUnixSeconds(QDateTime(range.second.date(), QTime(23, 59, 59)))};
}

void bareRows(benchmark::State& state, const std::string& sql, int preset, int columns) {
    World& w = world();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(w.bare, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(w.bare));
    const auto [start, end] = period(preset);
    std::int64_t rows = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, w.company);
        sqlite3_bind_int64(st, 2, start);
        sqlite3_bind_int64(st, 3, end);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = double(rows);
}

void BM_Bare_PeriodQuery(benchmark::State& state) {
    bareRows(state, std::string(ReportSql) + " ORDER BY m.tarih, m.id", 13, 17);
}
BENCHMARK(BM_Bare_PeriodQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Bare_FilteredQuery(benchmark::State& state) {
    bareRows(state,
             std::string(ReportSql) + " AND c.kid = (SELECT MIN(id) FROM category WHERE "
                                      "kategori = 'GRUP 1') AND m.tur IN ('T', 'U', 'V') "
                                      "ORDER BY m.tarih, m.id",
             13, 17);
}
BENCHMARK(BM_Bare_FilteredQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ours: the totals window's sums over the report rows of "Son 6 Ay" (about 100,000).
void BM_Totals_Report(benchmark::State& state) {
    World& w = world();
    setBoxes(*w.page, 11, false);
    w.page->LoadReport(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            velor::reports::ComputeTotals(velor::reports::TotalKind::Rapor, w.dm->T_RaporCari));
    state.counters["rows"] = w.dm->T_RaporCari.rowCount();
}
BENCHMARK(BM_Totals_Report)->Unit(benchmark::kMillisecond);

// Baseline: the same four sums per currency as one GROUP BY on the store.
void BM_Bare_Totals(benchmark::State& state) {
    bareRows(state,
             "SELECT c.pbirim, SUM(CASE WHEN m.tur IN ('B','X') THEN m.borc ELSE 0 END), "
             "SUM(CASE WHEN m.tur IN ('T','U','V') THEN m.alacak ELSE 0 END), "
             "SUM(CASE WHEN m.tur IN ('A','Y') THEN m.alacak ELSE 0 END), "
             "SUM(CASE WHEN m.tur IN ('O','P','R') THEN m.borc ELSE 0 END) "
             "FROM movement m JOIN cari_card c ON c.id = m.cid WHERE m.company_id = ?1 "
             "AND m.tarih >= ?2 AND m.tarih <= ?3 GROUP BY c.pbirim ORDER BY c.pbirim",
             11, 5);
}
BENCHMARK(BM_Bare_Totals)->Unit(benchmark::kMillisecond);

// ---- the screenshots of the docs

void save(QWidget* w, const QString& dir, const QString& name, bool dark) {
    w->grab().save(dir + u'/' + name +
                   (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
}

int writeShots(const QString& dir) {
    return WithDemoCompany([&dir](TDM& dm) {
        Tfrm_Rapor page(nullptr, QString());
        page.resize(1100, 640);
        page.show();
        (void)QTest::qWaitForWindowExposed(&page);
        page.ScreenShown(true);
        Tfrm_Cari cari(nullptr, velor::shell::GeneralSettings{}, QString());
        cari.resize(1100, 640);
        for (const bool dark : {false, true}) {
            velor::widgets::ApplyLook(dark, 0);
            page.show();
            setBoxes(page, 13, false);
            page.LoadReport(true);
            QApplication::processEvents();
            save(&page, dir, QStringLiteral("rapor"), dark);
            QTimer::singleShot(300, [&] {
                if (Tfrm_Total* t = TotalsWindow()) {
                    save(t, dir, QStringLiteral("toplam"), dark);
                    t->reject();
                }
            });
            OpenTotals(&page, velor::reports::TotalKind::Rapor, page.RP_DBGrid);
            page.hide();

            cari.show();
            (void)QTest::qWaitForWindowExposed(&cari);
            // The demo account with the most movements.
            int best = 0, bestCount = -1;
            for (const auto rec : dm.T_CariKart.allRecords()) {
                const int id = dm.T_CariKart.integer(rec, 0);
                cari.OpenAccountMovements(id);
                if (dm.T_Cari.rowCount() > bestCount) {
                    bestCount = dm.T_Cari.rowCount();
                    best = id;
                }
            }
            cari.OpenAccountMovements(best);
            cari.HideChart();
            cari.ToggleChart();
            QApplication::processEvents();
            save(&cari, dir, QStringLiteral("grafik"), dark);
            cari.HideChart();
            cari.hide();
        }
        return 0;
    });
}

} // namespace

int main(int argc, char** argv) {
    // The benchmark's world holds windows: they go before the application object.
    return RunWindowBench(argc, argv, writeShots, [] { theWorld.reset(); });
}
