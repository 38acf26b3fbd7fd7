// Reading a list reply into the record tables, against SQLite ":memory:" doing the same load:
// 100,000 account movements (with their running balances) and 100,000 account cards. Both
// sides read the same reply text with the same field conversions; the tables' side is the real
// loader (TDM::FillCariMovements, TDM::FillCariCards), fed the reply without HTTP.

#include "data/DataModule.h"
#include "data/ReplyReader.h"

#include "core/CommonUtils.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using velor::data::AmountValue;
using velor::data::IdValue;
using velor::data::ListReader;
using velor::data::RowFields;
using velor::data::StrictInt;
using velor::data::StrictInt64;

// Both replies hold this many rows, and every benchmark checks its table against it after the
// loop.
constexpr int Rows = 100000;

// Twelve words picked by an index taken modulo 12 in words().
const char* const Words[] = {"Çay",    "Şeker",  "Simit", "Kırtasiye", "Ödeme",   "Tahsilat",
                             "Havale", "Fatura", "Kira",  "Maaş",      "Ambalaj", "Gıda"};

// Each field ends with QChar(3), and each row of a reply ends with QChar(127) after its last
// field.
QString field(const QString& text) {
    return text + QChar(3);
}

// Joins count words chosen by (seed * 7 + i * 5) % 12. For seed 1 and count 3 the indices are 7, 0
// and 5, giving "Fatura Çay Tahsilat".
QString words(int seed, int count) {
    QString out;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += u' ';
        out += QString::fromUtf8(Words[(seed * 7 + i * 5) % 12]);
    }
    return out;
}

// get_cari_data rows: 15 fields, a year of dates, every type but the carried-over one.
const QString& movementReply() {
    // The reply is built once, on the first call, which every benchmark makes before its timed
    // loop. Both sides then read the same text, and building it is never timed.
    static const QString reply = [] {
        QString out;
        // Roughly 110 characters a row, so the string does not grow by reallocating.
        out.reserve(Rows * 110);
        const std::int64_t start = ToUnixSeconds(QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
        // types[i % 10] cycles through ten codes, so each one appears 10,000 times and row 1 gets
        // 'T'.
        const char* types = "BTUVAOPRXY";
        for (int i = 1; i <= Rows; ++i) {
            const QChar tur = QLatin1Char(types[i % 10]);
            // Debit codes put the amount in field 13 and zero in field 14; every other code does
            // the opposite. For i = 3 the code is 'U', the amount is (3 * 37) % 100000 = 111, so
            // field 14 gets "111.25" and field 3 gets 2.
            const bool debit = QStringLiteral("BOPRX").contains(tur);
            const QString sum = QString::number((i * 37) % 100000) + QStringLiteral(".25");
            // The date offset is (i % 50000) * 631 seconds, at most 49,999 * 631 = 31,549,369
            // seconds, so rows i and i + 50000 share a timestamp.
            out += field(QString::number(i)) + field(QStringLiteral("5")) +
                   field(QString::number(tur == u'T' || tur == u'O' ? 1 : 0)) +
                   field(QString::number(tur == u'U' || tur == u'P' ? 2 : 0)) +
                   field(QString::number(start + std::int64_t(i % 50000) * 631)) +
                   field(QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0'))) + field({}) +
                   field(tur) + field(words(i, 3)) +
                   field(i % 9 == 0 ? QStringLiteral("2.5") : QStringLiteral("0")) +
                   field(i % 9 == 0 ? QStringLiteral("14") : QStringLiteral("0")) +
                   field(QString::number(i % 5)) + field({}) +
                   field(debit ? sum : QStringLiteral("0")) +
                   field(debit ? QStringLiteral("0") : sum) + QChar(127);
        }
        return out;
    }();
    return reply;
}

// get_carikart rows: 24 fields.
const QString& cardReply() {
    static const QString reply = [] {
        QString out;
        // Roughly 190 characters per card row.
        out.reserve(Rows * 190);
        const std::int64_t start = ToUnixSeconds(QDateTime(QDate(2023, 1, 1), QTime(9, 0)));
        // Field 1 is start + i * 300 and field 21 is start + i * 600, so both dates rise with the
        // id.
        for (int i = 1; i <= Rows; ++i) {
            out += field(QString::number(i)) + field(QString::number(start + i * 300)) +
                   field(QStringLiteral("1")) + field(QString::number(i % 4)) +
                   field(QStringLiteral("TL")) +
                   field(QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0'))) + field({}) +
                   field(words(i, 4).toUpper() + QStringLiteral(" LTD. ŞTİ.")) +
                   field(QStringLiteral("Ayşe Yılmaz")) + field(QStringLiteral("0532 111 22 33")) +
                   field(QStringLiteral("0212 555 10 20")) + field({}) +
                   field(QStringLiteral("Bağdat Caddesi No: %1").arg(i % 300)) +
                   field(QStringLiteral("İstanbul")) + field(QStringLiteral("Kadıköy")) +
                   field(QStringLiteral("Kadıköy")) + field(QString::number(1000000000 + i)) +
                   field(QStringLiteral("info@ornek.test")) + field({}) +
                   field(QStringLiteral("50000")) + field(QString::number(i % 5)) +
                   field(QString::number(start + i * 600)) +
                   field(QString::number((i * 91) % 250000) + QStringLiteral(".5")) +
                   field(QString::number((i * 53) % 250000)) + QChar(127);
        }
        return out;
    }();
    return reply;
}

// ---------------------------------------------------------------- the record tables

void TablesMovements(benchmark::State& state) {
    // One module is refilled on every iteration, so the check after the loop sees only the last
    // fill.
    TDM dm;
    const QString& reply = movementReply();
    for (auto _ : state) {
        // The fill and the running balances are timed together, matching the SQLite side's insert
        // and window sum.
        dm.FillCariMovements(reply);
        const auto totals = dm.ComputeCariBalances();
        benchmark::DoNotOptimize(totals);
    }
    if (dm.T_Cari.rowCount() != Rows)
        state.SkipWithError("rows lost");
    state.counters["rows"] = Rows;
    // Reports the tables' memory after the last fill, as a counter beside the time.
    state.counters["table_bytes"] = double(dm.T_Cari.memoryBytes());
    state.SetItemsProcessed(state.iterations() * Rows);
}

void TablesCards(benchmark::State& state) {
    TDM dm;
    const QString& reply = cardReply();
    // Each fill asks for "ID DESC" ordering and loads both T_CariKart and X_CariKart, which are
    // checked below.
    for (auto _ : state)
        dm.FillCariCards(reply, QStringLiteral("ID DESC"));
    if (dm.T_CariKart.rowCount() != Rows || dm.X_CariKart.rowCount() != Rows)
        state.SkipWithError("rows lost");
    state.counters["rows"] = Rows;
    state.counters["table_bytes"] =
        double(dm.T_CariKart.memoryBytes() + dm.X_CariKart.memoryBytes());
    state.SetItemsProcessed(state.iterations() * Rows);
}

// ---------------------------------------------------------------- the SQLite baseline

struct Db {
    // Each SQLite iteration opens a fresh ":memory:" connection, so creating the table and index
    // is timed too.
    sqlite3* db = nullptr;
    Db() {
        if (sqlite3_open(":memory:", &db) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open");
    }
    ~Db() { sqlite3_close(db); }
    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is copied before sqlite3_free releases it; "?" stands in when SQLite
            // gives none.
            const std::string text = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }
};

struct Stmt {
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(st); }
    void text(int i, QStringView v) {
        // SQLITE_STATIC makes SQLite use the UTF-16 bytes in place (size * 2 bytes), so the viewed
        // text must live until the step. Here it points into the static reply.
        sqlite3_bind_text16(st, i, v.utf16(), int(v.size() * 2), SQLITE_STATIC);
    }
    void integer(int i, std::int64_t v) { sqlite3_bind_int64(st, i, v); }
    void run() {
        // The step's result is not checked. Reset readies the statement for the next row, and each
        // row rebinds every parameter.
        sqlite3_step(st);
        sqlite3_reset(st);
    }
};

// True only for a one-character code found in codes. An empty or longer tur gives false; for
// example "O" in u"BOPRX" gives true.
bool isOneOf(QStringView tur, const char16_t* codes) {
    return tur.size() == 1 &&
           std::u16string_view(codes).find(tur[0].unicode()) != std::u16string_view::npos;
}

// The same rows into a table ordered by date and time, then the running balance in that order.
void SqliteMovements(benchmark::State& state) {
    const QString& reply = movementReply();
    std::vector<std::int64_t> balances;
    for (auto _ : state) {
        Db db;
        db.exec("CREATE TABLE cari (id INTEGER, cid INTEGER, kid INTEGER, bid INTEGER, "
                "tarih INTEGER, saat INTEGER, kod TEXT, okod TEXT, tur TEXT, aciklama TEXT, "
                "miktar INTEGER, bfiyat INTEGER, renk INTEGER, borc INTEGER, alacak INTEGER, "
                "note INTEGER)");
        // The index matches the window sum's ORDER BY tarih, saat.
        db.exec("CREATE INDEX cari_order ON cari (tarih, saat)");
        // All inserts run in one transaction, so there is no commit per row.
        db.exec("BEGIN");
        {
            Stmt ins(db.db, "INSERT INTO cari VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                            "?, ?, 0)");
            ListReader reader(reply);
            RowFields f;
            QStringView row;
            while (reader.next(row)) {
                f.split(row);
                ins.integer(1, IdValue(f[0]));
                for (int i = 1; i <= 3; ++i)
                    ins.integer(i + 1, StrictInt(f[i]));
                // Seconds are split into day and second of day. For example, 2 * 86400 + 3600
                // gives tarih 2 and saat 3600.
                const std::int64_t when = StrictInt64(f[4]);
                ins.integer(5, when / 86400);
                ins.integer(6, when % 86400);
                ins.text(7, f[5]);
                ins.text(8, f[6]);
                ins.text(9, f[7]);
                ins.text(10, f[8]);
                ins.integer(11, AmountValue(f[9]).units());
                ins.integer(12, AmountValue(f[10]).units());
                ins.integer(13, StrictInt(f[11]));
                // borc is kept only for B, O, P, R and X, and alacak only for A, T, U, V and Y.
                // Row 3 ('U') stores borc 0 and alacak from "111.25".
                ins.integer(14, isOneOf(f[7], u"BOPRX") ? AmountValue(f[13]).units() : 0);
                ins.integer(15, isOneOf(f[7], u"ATUVY") ? AmountValue(f[14]).units() : 0);
                ins.run();
            }
        }
        db.exec("COMMIT");
        // Builds the running balance in date order: the debit codes add borc, A, Y, T, U and V
        // subtract alacak, and anything else adds 0.
        Stmt sum(db.db, "SELECT id, SUM(CASE WHEN tur IN ('B','X','O','P','R') THEN borc "
                        "WHEN tur IN ('A','Y','T','U','V') THEN -alacak ELSE 0 END) "
                        "OVER (ORDER BY tarih, saat ROWS UNBOUNDED PRECEDING) FROM cari "
                        "ORDER BY tarih, saat");
        // Starts with a single 0 ahead of the rows, so the check after the loop expects Rows + 1
        // values.
        balances.assign(1, 0);
        while (sqlite3_step(sum.st) == SQLITE_ROW)
            balances.push_back(sqlite3_column_int64(sum.st, 1));
        benchmark::DoNotOptimize(balances.data());
    }
    if (balances.size() != Rows + 1)
        state.SkipWithError("rows lost");
    state.counters["rows"] = Rows;
    state.SetItemsProcessed(state.iterations() * Rows);
}

void SqliteCards(benchmark::State& state) {
    const QString& reply = cardReply();
    for (auto _ : state) {
        Db db;
        db.exec("CREATE TABLE carikart (id INTEGER PRIMARY KEY, tarih INTEGER, durum INTEGER, "
                "kid INTEGER, pbirim TEXT, kod TEXT, okod TEXT, unvan TEXT, yetkili TEXT, "
                "gsm TEXT, tel TEXT, faks TEXT, adres TEXT, il TEXT, ilce TEXT, vdaire TEXT, "
                "vno TEXT, eposta TEXT, web TEXT, risk_limit INTEGER, renk INTEGER, "
                "starih INTEGER, borc INTEGER, alacak INTEGER, bakiye INTEGER, note INTEGER, "
                "hatirlatma INTEGER)");
        db.exec("BEGIN");
        {
            // 25 bound values, with note and hatirlatma fixed at 0.
            Stmt ins(db.db, "INSERT INTO carikart VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)");
            ListReader reader(reply);
            RowFields f;
            QStringView row;
            while (reader.next(row)) {
                f.split(row);
                ins.integer(1, IdValue(f[0]));
                const std::int64_t tarih = StrictInt64(f[1]);
                // Seconds become days, and zero or negative dates store 0.
                ins.integer(2, tarih > 0 ? tarih / 86400 : 0);
                ins.integer(3, StrictInt(f[2]));
                ins.integer(4, StrictInt(f[3]));
                // Fields 4 to 18 go as text into columns 5 to 19, pbirim through web.
                for (int i = 4; i <= 18; ++i)
                    ins.text(i + 1, f[i]);
                ins.integer(20, AmountValue(f[19]).units());
                ins.integer(21, StrictInt(f[20]));
                const std::int64_t starih = StrictInt64(f[21]);
                ins.integer(22, starih > 0 ? starih / 86400 : 0);
                const std::int64_t borc = AmountValue(f[22]).units();
                const std::int64_t alacak = AmountValue(f[23]).units();
                ins.integer(23, borc);
                ins.integer(24, alacak);
                // bakiye is worked out here as borc minus alacak, in the units AmountValue gives.
                ins.integer(25, borc - alacak);
                ins.run();
            }
        }
        db.exec("COMMIT");
        // The row count is checked inside the loop, so a lost row is reported on any iteration.
        Stmt count(db.db, "SELECT COUNT(*) FROM carikart");
        sqlite3_step(count.st);
        if (sqlite3_column_int(count.st, 0) != Rows)
            state.SkipWithError("rows lost");
    }
    state.counters["rows"] = Rows;
    state.SetItemsProcessed(state.iterations() * Rows);
}

} // namespace

BENCHMARK(TablesMovements)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteMovements)->Unit(benchmark::kMillisecond);
BENCHMARK(TablesCards)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteCards)->Unit(benchmark::kMillisecond);

// The loaders process window messages on long replies, so an application object exists.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Any flag the benchmark library did not take ends the run with 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
