// The report query (velor.get_rapor_cari) against the bare SQLite statement on the same store:
// 1,000 accounts with 100,000 movements over one year, queried for one month and for the year.

#include "BenchService.h"

#include "core/CommonUtils.h"
#include "service/Database.h"
#include "service/Ledger.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>

#include <memory>
#include <string>

using namespace velor::service;

namespace {

// These three constants fix the store every benchmark reads. The 100,000 movements cycle over the
// 1,000 cards, 100 per card, and setUp spreads them over Year.
constexpr int AccountCount = 1000;
constexpr int MovementCount = 100000;
constexpr int Year = 2025;

// Holds the running service from BenchService and a read-only raw SQLite handle on the same
// database file. setUp opens the handle after seeding, and main closes it before the server stops.
struct World : velor::bench::BenchService {
    sqlite3* bare = nullptr;
};

// setUp builds this after the flags are parsed, and every benchmark uses it. No benchmark runs
// before it exists.
World* world = nullptr;

std::string post(const std::string& body) {
    return world->post(body);
}

// Unix seconds of a local date and time, which is the form movement dates are stored and queried
// in.
std::int64_t seconds(const QDate& day, const QTime& time) {
    return ToUnixSeconds(QDateTime(day, time));
}

// One month (January) or the whole year, as the report page asks for them.
std::pair<std::int64_t, std::int64_t> period(bool wholeYear) {
    // Both bounds are inclusive: the end is the last second of the last day, which matches the <=
    // in the bare query.
    const QDate first(Year, 1, 1);
    const QDate last = wholeYear ? QDate(Year, 12, 31) : QDate(Year, 1, 31);
    return {seconds(first, QTime(0, 0)), seconds(last, QTime(23, 59, 59))};
}

void setUp() {
    world = new World;
    const QString db = world->dbPath();
    world->start();
    // httplib's read timeout is in seconds. It is raised to 120 so a slow whole-year reply is
    // still received and the post does not fail.
    world->client->set_read_timeout(120);
    world->openDemoCompany();

    // Cards and movements go in behind the service in one transaction; the totals are rebuilt.
    {
        // Writing directly skips the service's own bookkeeping. That is why RecomputeTotals runs
        // before the single commit.
        Database store(db);
        Transaction tx(store);
        std::int64_t firstCard = 0;
        for (int a = 0; a < AccountCount; ++a) {
            // One card per row. Every tenth card (a = 0, 10, 20, ...) is USD and the rest are TL;
            // codes are zero-padded to five digits, C00000 to C00999.
            store
                .prepare("INSERT INTO cari_card (company_id, pbirim, kod, unvan) "
                         "VALUES (?, ?, ?, ?)")
                .bind(1, world->company)
                .bind(2, QString(a % 10 == 0 ? "USD" : "TL"))
                .bind(3, QStringLiteral("C%1").arg(a, 5, 10, QChar(u'0')))
                .bind(4, QStringLiteral("ŞİRKET %1 TİCARET").arg(a))
                .run();
            // Movements address cards as firstCard plus an offset below AccountCount, so this
            // needs the 1,000 cards to take consecutive ids.
            if (a == 0)
                firstCard = store.lastInsertId();
        }
        const auto [start, end] = period(true);
        // The eight type letters repeat in order. B, O, P and R rows are debits and the other four
        // are credits, so half the movements are each.
        const char* types = "BATUOPVR";
        for (int i = 0; i < MovementCount; ++i) {
            const char tur = types[i % 8];
            const bool debit = tur == 'B' || tur == 'O' || tur == 'P' || tur == 'R';
            // The card offset is (i * 7919) % 1000. Because 7919 shares no factor with 1000, each
            // card gets exactly 100 movements; for example, i = 1 goes to offset 919. The date
            // step is (end - start) / MovementCount = 315 seconds, so January holds the first
            // 8,503 movements and the year holds all of them.
            store
                .prepare("INSERT INTO movement (company_id, cid, tarih, kod, okod, tur, "
                         "aciklama, borc, alacak) VALUES (?, ?, ?, ?, 'ÖZEL', ?, ?, ?, ?)")
                .bind(1, world->company)
                .bind(2, firstCard + (i * 7919) % AccountCount)
                .bind(3, start + (end - start) / MovementCount * i)
                .bind(4, QString::number(i).rightJustified(8, u'0'))
                .bind(5, QString(QChar(tur)))
                .bind(6, QStringLiteral("Hareket açıklaması %1").arg(i))
                .bind(7, debit ? 1234500 + i : 0)
                .bind(8, debit ? 0 : 987600 + i)
                .run();
        }
        RecomputeTotals(store, world->company);
        tx.commit();
    }
    // Opened only after the commit, and read-only, so the bare benchmarks see the seeded rows and
    // cannot change them.
    sqlite3_open_v2(db.toUtf8().constData(), &world->bare, SQLITE_OPEN_READONLY, nullptr);
}

// The page's query: a period, optionally a description to find.
std::string reportBody(bool wholeYear, const QString& description = QString()) {
    // The period and the optional description travel as one sorgu parameter built by
    // EncodeDataParam. An empty description adds no aciklama item.
    const auto [start, end] = period(wholeYear);
    QStringList items{"start=" + QString::number(start), "end=" + QString::number(end)};
    if (!description.isEmpty())
        items << "aciklama=" + description;
    return "islem=velor.get_rapor_cari&sorgu=" + EncodeDataParam(items).toStdString() +
           "&sess_id=" + world->sid;
}

// Range 0 asks for January and range 1 for the year. reply_bytes is the size of the last reply.
void BM_Service_Report(benchmark::State& state) {
    const std::string body = reportBody(state.range(0) != 0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string reply = post(body);
        bytes = reply.size();
        benchmark::DoNotOptimize(reply.data());
    }
    state.counters["reply_bytes"] = double(bytes);
}
// Registered once per argument, so month and year report as separate runs, named year:0 and
// year:1.
BENCHMARK(BM_Service_Report)->Arg(0)->ArgName("year")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Service_Report)->Arg(1)->ArgName("year")->Unit(benchmark::kMillisecond);

// A description criterion over the year: every row's text folded and searched in the service.
void BM_Service_ReportDescription(benchmark::State& state) {
    const std::string body = reportBody(true, QStringLiteral("açıklaması 99"));
    for (auto _ : state)
        benchmark::DoNotOptimize(post(body).data());
}
BENCHMARK(BM_Service_ReportDescription)->Unit(benchmark::kMillisecond);

// The same rows with the bare statement: every column of every row read as text.
void bareReport(benchmark::State& state, const char* extra, const char* pattern) {
    // extra is placed before ORDER BY so that an added condition joins the WHERE clause. Its ?4 is
    // bound only when pattern is not null.
    const std::string sql =
        std::string("SELECT m.id, m.cid, IFNULL(m.kid, 0), IFNULL(m.bid, 0), m.tarih, m.kod, "
                    "m.okod, m.tur, IFNULL(c.kid, 0), c.unvan, m.aciklama, m.miktar, m.bfiyat, "
                    "m.renk, m.borc, m.alacak, c.pbirim FROM movement m JOIN cari_card c "
                    "ON c.id = m.cid WHERE m.company_id = ?1 AND m.tarih >= ?2 "
                    "AND m.tarih <= ?3") +
        extra + " ORDER BY m.tarih, m.id";
    sqlite3_stmt* st = nullptr;
    // Prepared once. Each iteration rebinds, steps through every row and resets, so SQL parsing is
    // not timed.
    sqlite3_prepare_v2(world->bare, sql.c_str(), -1, &st, nullptr);
    const auto [start, end] = period(state.range(0) != 0);
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, world->company);
        sqlite3_bind_int64(st, 2, start);
        sqlite3_bind_int64(st, 3, end);
        if (pattern)
            sqlite3_bind_text(st, 4, pattern, -1, SQLITE_STATIC);
        std::size_t bytes = 0;
        // Reading each of the 17 columns as text makes SQLite convert numbers to text, the closest
        // match to building a text reply.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 17; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                bytes += std::size_t(sqlite3_column_bytes(st, c));
            }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(st);
}

void BM_Bare_Report(benchmark::State& state) {
    bareReport(state, "", nullptr);
}
BENCHMARK(BM_Bare_Report)->Arg(0)->ArgName("year")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_Report)->Arg(1)->ArgName("year")->Unit(benchmark::kMillisecond);

// SQLite's LIKE folds ASCII letters only; it is the nearest bare equivalent of the search.
void BM_Bare_ReportDescription(benchmark::State& state) {
    // The pattern has % on both sides, so a row matches wherever the words appear in its
    // description.
    bareReport(state, " AND m.aciklama LIKE ?4", "%açıklaması 99%");
}
// Only the year period is registered here, as in the service description benchmark, which always
// asks for the year.
BENCHMARK(BM_Bare_ReportDescription)->Arg(1)->ArgName("year")->Unit(benchmark::kMillisecond);

} // namespace

// Initialize parses the benchmark flags before setUp seeds the store. Teardown closes the bare
// handle, stops the server and then frees world.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sqlite3_close(world->bare);
    world->server->stop();
    delete world;
    return 0;
}
