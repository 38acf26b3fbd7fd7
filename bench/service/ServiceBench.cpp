// The service against bare SQLite doing the same work, on one account with 100,000 movements:
// reading the account's movements (get_cari_data) and adding one (add_set_data).

#include "BenchService.h"

#include "core/CommonUtils.h"
#include "service/Database.h"
#include "service/Ledger.h"
#include "service/ReplyGzip.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>
#include <string>

using namespace velor::service;

namespace {

// All 100,000 movements go to the one card that setUp creates.
constexpr int MovementCount = 100000;

// cid holds the service's reply to the card insert and is used as the card id. std::stoll on it
// throws std::invalid_argument if that reply does not start with a number.
struct World : velor::bench::BenchService {
    std::string cid;
    // A read-write raw handle on the service's own database file, used by the bare reads and
    // writes.
    sqlite3* bare = nullptr;
};

World* world = nullptr;

// Sends Accept-Encoding: gzip only when asked, so the gzip:1 runs include the service's
// compression of the reply.
std::string post(const std::string& body, bool gzip = false) {
    httplib::Headers headers;
    if (gzip)
        headers.emplace("Accept-Encoding", "gzip");
    return world->post(body, headers);
}

void setUp() {
    world = new World;
    const QString db = world->dbPath();
    world->start();
    world->openDemoCompany();
    // The company id as text. It is turned back into a number with std::stoll for the direct
    // inserts.
    const std::string fid = std::to_string(world->company);
    // The card is created through the service so it exists as the service writes it: code BENCH,
    // TL currency, empty contact fields, and zero limit and balance.
    world->cid = post("islem=velor.add_set_carikart&status=E&data=" +
                      EncodeDataParam({"id=0",      "tarih=1700000000",
                                       "durum=1",   "kid=0",
                                       "pbirim=TL", "kod=BENCH",
                                       "okod=",     "unvan=YOĞUN HESAP",
                                       "yetkili=",  "gsm=",
                                       "tel=",      "faks=",
                                       "adres=",    "il=",
                                       "ilce=",     "vd=",
                                       "vn=",       "eposta=",
                                       "web=",      "limit=0",
                                       "bakiye=0"})
                          .toStdString() +
                      "&sess_id=" + world->sid);

    // The movements go in behind the service in one transaction, then the totals are rebuilt.
    {
        // Direct inserts skip the service, so RecomputeTotals rebuilds the account totals before
        // the single commit.
        Database store(db);
        Transaction tx(store);
        // Dates start at 1600000000 and rise by 300 per movement, so insertion order is also date
        // order. Odd i are credits of type A (alacak 987600 + i) and even i are debits of type B
        // (borc 1234500 + i); for example, i = 3 gives an A row with 987603.
        for (int i = 0; i < MovementCount; ++i) {
            store
                .prepare("INSERT INTO movement (company_id, cid, tarih, kod, okod, tur, "
                         "aciklama, borc, alacak) VALUES (?, ?, ?, ?, 'ÖZEL', ?, ?, ?, ?)")
                .bind(1, std::stoll(fid))
                .bind(2, std::stoll(world->cid))
                .bind(3, 1600000000 + i * 300)
                .bind(4, QString::number(i).rightJustified(8, u'0'))
                .bind(5, QString(i % 2 ? "A" : "B"))
                .bind(6, QStringLiteral("Hareket açıklaması %1").arg(i))
                .bind(7, i % 2 ? 0 : 1234500 + i)
                .bind(8, i % 2 ? 987600 + i : 0)
                .run();
        }
        RecomputeTotals(store, std::stoll(fid));
        tx.commit();
    }

    // Opened read-write after the commit. synchronous=FULL syncs every commit to disk. The 5,000
    // ms busy timeout makes bare writes wait for a lock held by the running service instead of
    // failing at once.
    sqlite3_open_v2(db.toUtf8().constData(), &world->bare, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(world->bare, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(world->bare, 5000);
}

// Range 0 reads the plain reply and range 1 asks for gzip. reply_bytes is the last reply's size,
// so it shows the compressed size when the server compresses.
void BM_Service_GetCariData(benchmark::State& state) {
    const std::string body =
        "islem=velor.get_cari_data&cid=" + world->cid + "&sess_id=" + world->sid;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string reply = post(body, state.range(0) != 0);
        bytes = reply.size();
        benchmark::DoNotOptimize(reply.data());
    }
    state.counters["reply_bytes"] = double(bytes);
}
BENCHMARK(BM_Service_GetCariData)->Arg(0)->ArgName("gzip")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Service_GetCariData)->Arg(1)->ArgName("gzip")->Unit(benchmark::kMillisecond);

// The same rows read with bare statements: every column of every row as text.
void BM_Bare_GetCariData(benchmark::State& state) {
    sqlite3_stmt* st = nullptr;
    // Prepared once with the 14 movement columns for the card. Each iteration rebinds the card,
    // steps through all rows and resets.
    sqlite3_prepare_v2(world->bare,
                       "SELECT id, IFNULL(cid, 0), IFNULL(kid, 0), IFNULL(bid, 0), tarih, kod, "
                       "okod, tur, aciklama, miktar, bfiyat, renk, borc, alacak FROM movement "
                       "WHERE cid = ? ORDER BY tarih, id",
                       -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, std::stoll(world->cid));
        std::size_t bytes = 0;
        // Reading every column as text makes SQLite render numbers as strings, which is the work a
        // text reply needs.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 14; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                bytes += std::size_t(sqlite3_column_bytes(st, c));
            }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_Bare_GetCariData)->Unit(benchmark::kMillisecond);

// The level of the service's gzip: the movement list (8.7 MB) compressed whole at zlib levels
// 1, 3 and 6 (the default), with the size it comes to.
void BM_GzipLevel(benchmark::State& state) {
    // A function-local static is initialized only on the first call, so the reply is fetched once
    // for all three level runs. The fetch is outside the timed loop.
    static const QByteArray reply = QByteArray::fromStdString(
        post("islem=velor.get_cari_data&cid=" + world->cid + "&sess_id=" + world->sid));
    QByteArray zipped;
    for (auto _ : state)
        zipped = Gzip(reply, int(state.range(0)));
    // ratio is the uncompressed size over the compressed size of the last result; for example,
    // 8,700,000 / 870,000 gives 10. Bytes processed counts uncompressed input, so the library
    // reports throughput per level.
    state.counters["ratio"] = double(reply.size()) / double(zipped.size());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * reply.size());
}
BENCHMARK(BM_GzipLevel)->Arg(1)->Arg(3)->Arg(6)->ArgName("level")->Unit(benchmark::kMillisecond);

void BM_Service_AddSetData(benchmark::State& state) {
    // i gives each movement a unique date, 1700000000 + i. Every such date is later than all
    // seeded dates, the last of which is 1600000000 + 99999 * 300 = 1629999700, so each post
    // becomes the account's latest date. The account grows by one movement per iteration.
    int i = 0;
    for (auto _ : state) {
        const std::string body =
            "islem=velor.add_set_data&data=" +
            EncodeDataParam({"did=0", "cid=" + QString::fromStdString(world->cid), "kid=0", "bid=0",
                             "tarih=" + QString::number(1700000000 + i++), "kod=X",
                             "okod=", "tur=B", "aciklama=Yeni borç", "miktar=0", "bfiyat=0",
                             "borc=125,5", "alacak=0"})
                .toStdString() +
            "&status=E&sess_id=" + world->sid;
        benchmark::DoNotOptimize(post(body));
    }
}
BENCHMARK(BM_Service_AddSetData)->Unit(benchmark::kMillisecond);

// The same write with bare statements: the movement, the account's totals and last date, and
// the totals read back, in one transaction.
void BM_Bare_AddSetData(benchmark::State& state) {
    // Six statements are prepared once and stepped in this order every iteration. BEGIN IMMEDIATE
    // takes the write lock up front, so the transaction never has to upgrade a read lock partway
    // through.
    sqlite3_stmt *begin, *insert, *totals, *date, *read, *commit;
    sqlite3* db = world->bare;
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    // The insert copies company_id from the card row, so no company binding is needed. A cid with
    // no card inserts nothing.
    sqlite3_prepare_v2(db,
                       "INSERT INTO movement (company_id, cid, tarih, kod, okod, tur, aciklama, "
                       "borc, alacak) SELECT company_id, id, ?, 'X', '', 'B', 'Yeni borç', "
                       "1255000, 0 FROM cari_card WHERE id = ?",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "UPDATE cari_card SET borc = borc + 1255000 WHERE id = ?", -1, &totals,
                       nullptr);
    // The last date is recomputed with MAX(tarih) over all of the card's movements instead of
    // being set from the new one. ?1 appears twice and is bound once.
    sqlite3_prepare_v2(db,
                       "UPDATE cari_card SET starih = (SELECT MAX(tarih) FROM movement "
                       "WHERE cid = ?1) WHERE id = ?1",
                       -1, &date, nullptr);
    sqlite3_prepare_v2(db, "SELECT borc, alacak, starih FROM cari_card WHERE id = ?", -1, &read,
                       nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    const sqlite3_int64 cid = std::stoll(world->cid);
    int i = 0;
    for (auto _ : state) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        sqlite3_bind_int64(insert, 1, 1700000000 + i++);
        sqlite3_bind_int64(insert, 2, cid);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_bind_int64(totals, 1, cid);
        sqlite3_step(totals);
        sqlite3_reset(totals);
        sqlite3_bind_int64(date, 1, cid);
        sqlite3_step(date);
        sqlite3_reset(date);
        sqlite3_bind_int64(read, 1, cid);
        sqlite3_step(read);
        // The totals are read back, and reading column 0 means the SELECT cannot be skipped.
        benchmark::DoNotOptimize(sqlite3_column_int64(read, 0));
        sqlite3_reset(read);
        // Only the commit is checked. A failed commit ends the run with an error rather than
        // reporting a time for writes that did not land.
        if (sqlite3_step(commit) != SQLITE_DONE)
            state.SkipWithError("commit failed");
        sqlite3_reset(commit);
    }
    // All six statements are finalized before main closes the handle.
    for (sqlite3_stmt* st : {begin, insert, totals, date, read, commit})
        sqlite3_finalize(st);
}
BENCHMARK(BM_Bare_AddSetData)->Unit(benchmark::kMillisecond);

} // namespace

// Flags are parsed before setUp builds the store. Teardown closes the bare handle, stops the
// server and then frees world.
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
