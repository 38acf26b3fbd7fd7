// Record tables against SQLite ":memory:" on the same work: filling from a list reply,
// a two-word "like" filter, an ordering, and the memory a loaded row takes.
//
//   bench_table --benchmark_counters_tabular=true

#include "core/CommonUtils.h"
#include "platform/table/RecordTable.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <malloc.h>
#include <random>
#include <stdexcept>
#include <vector>

using namespace velor::table;

namespace {

// 100,000 rows, or VELOR_BENCH_ROWS (e.g. 1000000 for the million-card figures).
int rowsToUse() {
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so any
    // value that is not positive falls back to 100,000 rows.
    const int rows = qEnvironmentVariableIntValue("VELOR_BENCH_ROWS");
    return rows > 0 ? rows : 100000;
}
// Read once during static initialization, before main. Every data set and every per-row counter
// uses this count.
const int Rows = rowsToUse();

// ------------------------------------------------------------------ reply-like data

const char* const TitleWords[] = {
    "GIDA",       "KURU",    "TİCARET",     "LTD",       "ŞTİ",     "İNŞAAT",    "TEKSTİL",
    "OTOMOTİV",   "ÖZTÜRK",  "YILMAZ",      "KAYA",      "DEMİR",   "ÇELİK",     "AHMET",
    "MEHMET",     "AYŞE",    "FATMA",       "PAZARLAMA", "SANAYİ",  "VE",        "A.Ş.",
    "ELEKTRİK",   "MOBİLYA", "KIRTASİYE",   "MARKET",    "ECZANE",  "NAKLİYAT",  "TURİZM",
    "KUYUMCULUK", "TARIM",   "HAYVANCILIK", "GÜNEŞ",     "YILDIZ",  "ŞAHİN",     "KOÇ",
    "ARSLAN",     "DOĞAN",   "KILIÇ",       "AYDIN",     "ÖZDEMİR", "BAKKAL",    "ERZAK",
    "SEBZE",      "MEYVE",   "HIRDAVAT",    "BOYA",      "CAM",     "ALÜMİNYUM", "PLASTİK",
    "KIRAATHANE"};
// Some words start with a capital (Şeker, Fatura, Maaş) and the rest are lower case, so
// descriptions mix cases the way typed text would.
const char* const NoteWords[] = {"çay",   "Şeker",    "un",      "yağ",    "peynir",   "Fatura",
                                 "ödeme", "tahsilat", "nakliye", "KDV",    "iade",     "avans",
                                 "kira",  "Maaş",     "yakıt",   "bakım",  "tamir",    "malzeme",
                                 "çek",   "senet",    "havale",  "EFT",    "kart",     "indirim",
                                 "fark",  "devir",    "sipariş", "teslim", "irsaliye", "fiş"};
const char* const Cities[] = {"İSTANBUL", "ANKARA", "İZMİR",     "BURSA",     "KONYA",
                              "ANTALYA",  "ADANA",  "ŞANLIURFA", "GAZİANTEP", "KAYSERİ"};

// Both list replies, built once, together with their UTF-8 sizes; the per-row memory figures are
// compared against these sizes.
struct Data {
    QString cards;
    QString moves;
    std::size_t cardBytes = 0;
    std::size_t moveBytes = 0;
};

// Joins count words with single spaces, each drawn with rng() % n, so repeats can occur. n limits
// the draw to the first n words from the pointer given.
QString pick(std::mt19937& rng, const char* const* words, std::size_t n, int count) {
    QString s;
    for (int i = 0; i < count; ++i) {
        if (i)
            s += u' ';
        s += QString::fromUtf8(words[rng() % n]);
    }
    return s;
}

// A decimal text with a whole part below max and exactly two fraction digits; for example, draws
// of 1234 and 5 give "1234.05".
QString amountText(std::mt19937& rng, int max) {
    return QString::number(rng() % unsigned(max)) + u'.' +
           QString::number(rng() % 100).rightJustified(2, u'0');
}

const Data& data() {
    // As a function-local static this is built on the first call only and shared afterwards.
    // Callers reach it before their timed loops, so building it is never timed.
    static const Data d = [] {
        Data out;
        // A fixed seed gives the same rows on every run, so the table runs and SQLite runs load
        // identical data.
        std::mt19937 rng(7);
        const QChar et = FieldSeparator;
        QString& c = out.cards;
        for (int i = 1; i <= Rows; ++i) {
            // The city field and the tax office, which is the city plus " V.D.", come from the
            // same draw.
            const QString city = QString::fromUtf8(Cities[rng() % std::size(Cities)]);
            // 24 fields per card, in CardField order up to C_ALACAK, so reply position k is table
            // field k. About a quarter of the TARIH texts and a third of the STARIH texts are "0",
            // which the loaders leave empty. The contact is one of TitleWords 13 to 16 followed by
            // one of 8 to 12.
            const QStringList f = {
                QString::number(i),
                rng() % 4 ? QString::number(1420070400 + rng() % 315360000) : QStringLiteral("0"),
                QString::number(rng() % 10 ? 1 : 0),
                QString::number(rng() % 12),
                rng() % 5 ? QStringLiteral("TL") : QStringLiteral("USD"),
                QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0')),
                rng() % 8 ? QString() : QStringLiteral("Ö%1").arg(i),
                pick(rng, TitleWords, std::size(TitleWords), 3 + int(rng() % 3)),
                pick(rng, TitleWords + 13, 4, 1) + u' ' + pick(rng, TitleWords + 8, 5, 1),
                QStringLiteral("0532%1").arg(rng() % 10000000, 7, 10, QLatin1Char('0')),
                QStringLiteral("0212%1").arg(rng() % 10000000, 7, 10, QLatin1Char('0')),
                rng() % 4 ? QString() : QStringLiteral("02125550000"),
                QStringLiteral("ATATÜRK CAD. NO:%1 D:%2").arg(rng() % 200).arg(rng() % 20),
                city,
                QStringLiteral("MERKEZ"),
                city + QStringLiteral(" V.D."),
                QString::number(1000000000 + rng() % 999999999),
                QStringLiteral("info%1@firma.com.tr").arg(i),
                rng() % 3 ? QString() : QStringLiteral("www.firma%1.com.tr").arg(i),
                amountText(rng, 100000),
                QString::number(rng() % 5),
                rng() % 3 ? QString::number(1577836800 + rng() % 157680000) : QStringLiteral("0"),
                amountText(rng, 1000000),
                amountText(rng, 1000000),
            };
            c += f.join(et);
            c += RowSeparator;
        }
        // Ten one-letter movement kinds, each drawn with equal odds.
        const char* const kinds[] = {"B", "T", "U", "V", "A", "O", "P", "R", "X", "Y"};
        QString& m = out.moves;
        for (int i = 1; i <= Rows; ++i) {
            const bool debit = rng() % 2;
            const bool qty = rng() % 5 == 0;
            // 15 fields per movement. The date travels as seconds in position 4 and becomes both
            // TARIH and SAAT on load, so from position 5 on, reply and table positions differ by
            // one. One row in five carries a quantity and a price, and every row has either a
            // debit or a credit amount, with the other "0".
            const QStringList f = {
                QString::number(i),
                QString::number(1 + rng() % 5000),
                QString::number(rng() % 3 ? 0 : 1 + rng() % 5),
                QStringLiteral("0"),
                QString::number(1577836800 + rng() % 157680000),
                QStringLiteral("TH%1").arg(i, 6, 10, QLatin1Char('0')),
                QString(),
                QString::fromLatin1(kinds[rng() % std::size(kinds)]),
                pick(rng, NoteWords, std::size(NoteWords), 2 + int(rng() % 4)),
                qty ? QString::number(1 + rng() % 50) : QString(),
                qty ? amountText(rng, 500) : QString(),
                QStringLiteral("0"),
                QStringLiteral("0"),
                debit ? amountText(rng, 50000) : QStringLiteral("0"),
                debit ? QStringLiteral("0") : amountText(rng, 50000),
            };
            m += f.join(et);
            m += RowSeparator;
        }
        // Sizes are taken in UTF-8, as the reply would travel, not in the QString's UTF-16 units.
        out.cardBytes = std::size_t(out.cards.toUtf8().size());
        out.moveBytes = std::size_t(out.moves.toUtf8().size());
        return out;
    }();
    return d;
}

// ------------------------------------------------------------------ shared parsing

using Fields = std::array<QStringView, 32>;

// Splits a list reply into rows at DEL and fields at ETX, as the loaders do.
template <class Sink> void forEachRow(QStringView reply, Sink&& sink) {
    // The field views point into reply and stay valid only while it lives. Slots at n and beyond
    // keep the previous row's views, so sinks must read only below n.
    Fields f;
    qsizetype pos = 0;
    while (pos < reply.size()) {
        // A reply that ends in a row separator gives no empty last row, because pos then equals
        // reply.size() and the loop stops. An empty reply never calls sink.
        qsizetype end = reply.indexOf(RowSeparator, pos);
        if (end < 0)
            end = reply.size();
        const QStringView row = reply.mid(pos, end - pos);
        int n = 0;
        qsizetype p = 0;
        for (;;) {
            const qsizetype e = row.indexOf(FieldSeparator, p);
            // The last slot takes the rest of the row, separators included, so a row with more
            // than 32 fields still fits. A row with three fields gives n = 3.
            if (e < 0 || n == int(f.size()) - 1) {
                f[std::size_t(n++)] = row.mid(p);
                break;
            }
            f[std::size_t(n++)] = row.mid(p, e - p);
            p = e + 1;
        }
        sink(f, n);
        // Steps past the separator. For a last row without one, end is reply.size(), and this ends
        // the loop.
        pos = end + 1;
    }
}

int toInt(QStringView s) {
    // QStringView::toInt returns 0 for empty or non-numeric text, so an empty integer field loads
    // as 0.
    return s.toInt();
}

// The amount texts of the reply in 1/10000 units (the same exact reading on both sides).
std::int64_t units(QStringView s) {
    // Reads digits into whole until a '.' or ',' starts the fraction, keeps at most four fraction
    // digits (further ones are dropped, not rounded) and scales to four places. For example,
    // "12.5" gives whole 12 and frac 5 padded to 5000, so 125000; "1234.05" gives 12340500; an
    // empty text gives 0.
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int decimals = -1;
    bool negative = false;
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c == u'-') {
            negative = true;
        } else if (c == u'.' || c == u',') {
            decimals = 0;
        } else if (decimals < 0) {
            whole = whole * 10 + (c - u'0');
        } else if (decimals < 4) {
            frac = frac * 10 + (c - u'0');
            ++decimals;
        }
    }
    for (int d = std::max(decimals, 0); d < 4; ++d)
        frac *= 10;
    const std::int64_t v = whole * 10000 + frac;
    // A '-' anywhere in the text makes the value negative, so "-3" gives -30000.
    return negative ? -v : v;
}

// The Julian day that second 0 of Unix time falls on.
constexpr std::int64_t UnixEpochJulianDay = 2440588;

QDate dayOfUnix(std::int64_t secs) {
    // Whole days since the epoch in UTC, with no time zone applied. For example, 172800 seconds is
    // two days, which is Julian day 2440590. Inputs here are positive, so integer division rounds
    // down.
    return QDate::fromJulianDay(UnixEpochJulianDay + secs / 86400);
}

// Resident anonymous memory of the process: heap and mapped pages alike. The text columns
// live in pages of their own that the allocator's figures never see, and pages never written
// (an empty column) cost nothing, so this is what a table really holds.
std::size_t residentAnon() {
    // A Linux figure: reads the RssAnon line, which is given in kB, so "RssAnon: 2048 kB" gives
    // 2097152 bytes. Without /proc or without that line it returns 0, which makes the memory
    // counters 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return std::size_t(line.mid(8).trimmed().split(' ').value(0).toULongLong()) * 1024;
    }
    return 0;
}

// ------------------------------------------------------------------ record tables

enum CardField {
    // Positions follow the addField order in cardTable, 0 to 26, and the reply's first 24 fields
    // use the same positions. Adding or reordering fields there means these must move too.
    C_ID,
    C_TARIH,
    C_DURUM,
    C_KID,
    C_PBIRIM,
    C_KOD,
    C_OKOD,
    C_UNVAN,
    C_YETKILI,
    C_GSM,
    C_TEL,
    C_FAKS,
    C_ADRES,
    C_IL,
    C_ILCE,
    C_VDAIRE,
    C_VNO,
    C_EPOSTA,
    C_WEB,
    C_LIMIT,
    C_RENK,
    C_STARIH,
    C_BORC,
    C_ALACAK,
    C_BAKIYE,
    C_NOTE,
    C_HATIRLATMA
};

std::unique_ptr<RecordTable> cardTable() {
    auto t = std::make_unique<RecordTable>(QStringLiteral("T_CariKart"));
    // The fifteen text fields with their sizes, added in reply order so they take positions 4 to
    // 18.
    const std::pair<const char*, int> texts[] = {
        {"PBIRIM", 5}, {"KOD", 25},    {"OKOD", 25}, {"UNVAN", 250}, {"YETKILI", 50},
        {"GSM", 50},   {"TEL", 50},    {"FAKS", 50}, {"ADRES", 250}, {"IL", 50},
        {"ILCE", 50},  {"VDAIRE", 50}, {"VNO", 50},  {"EPOSTA", 50}, {"WEB", 50}};
    t->addField("ID", FieldType::Integer);
    t->addField("TARIH", FieldType::Date);
    t->addField("DURUM", FieldType::Integer);
    t->addField("KID", FieldType::Integer);
    for (const auto& [name, size] : texts)
        t->addField(QString::fromLatin1(name), FieldType::Text, size);
    t->addField("LIMIT", FieldType::Amount);
    t->addField("RENK", FieldType::Integer);
    t->addField("STARIH", FieldType::Date);
    t->addField("BORC", FieldType::Amount);
    t->addField("ALACAK", FieldType::Amount);
    t->addField("BAKIYE", FieldType::Amount);
    t->addField("NOTE", FieldType::Integer);
    t->addField("HATIRLATMA", FieldType::Integer);
    // The calculated field comes after the 27 stored ones, so it does not shift any CardField
    // position.
    t->addCalculatedField("XKATEGORI", FieldType::Text, 50);
    t->setFilterCaseInsensitive(true);
    return t;
}

void fillCards(RecordTable& t, QStringView reply) {
    // The number of row separators, one per row in this data, is passed to bulkLoad as the row
    // count.
    auto load = t.bulkLoad(std::size_t(reply.count(RowSeparator)));
    forEachRow(reply, [&](const Fields& f, int n) {
        // A row with fewer than 24 fields stops the whole load with an exception.
        if (n < 24)
            throw std::runtime_error("short row");
        load.beginRow();
        load.setInteger(C_ID, toInt(f[0]));
        // A "0" or empty date leaves the field unset instead of storing the epoch day.
        if (const qint64 s = f[1].toLongLong(); s > 0)
            load.setDate(C_TARIH, dayOfUnix(s));
        load.setInteger(C_DURUM, toInt(f[2]));
        load.setInteger(C_KID, toInt(f[3]));
        // Text positions are the same in the reply and the table, so fields 4 to 18 are copied
        // straight across.
        for (int k = 4; k <= 18; ++k)
            load.setText(k, f[std::size_t(k)]);
        load.setAmount(C_LIMIT, velor::Amount::fromUnits(units(f[19])));
        load.setInteger(C_RENK, toInt(f[20]));
        if (const qint64 s = f[21].toLongLong(); s > 0)
            load.setDate(C_STARIH, dayOfUnix(s));
        const std::int64_t borc = units(f[22]);
        const std::int64_t alacak = units(f[23]);
        load.setAmount(C_BORC, velor::Amount::fromUnits(borc));
        load.setAmount(C_ALACAK, velor::Amount::fromUnits(alacak));
        // BAKIYE is not in the reply. It is derived as debit minus credit; for example, 100.00 and
        // 40.50 give 1000000 - 405000 = 595000 units.
        load.setAmount(C_BAKIYE, velor::Amount::fromUnits(borc - alacak));
        load.setInteger(C_NOTE, 0);
        load.setInteger(C_HATIRLATMA, 0);
        load.endRow();
    });
}

// Positions follow the addField order in moveTable. SAAT at 5 has no reply field of its own, which
// is why fillMoves maps each field by name and not by position.
enum MoveField {
    M_ID,
    M_CID,
    M_KID,
    M_BID,
    M_TARIH,
    M_SAAT,
    M_KOD,
    M_OKOD,
    M_TUR,
    M_ACIKLAMA,
    M_MIKTAR,
    M_BFIYAT,
    M_RENK,
    M_BORC,
    M_ALACAK,
    M_NOTE
};

std::unique_ptr<RecordTable> moveTable() {
    auto t = std::make_unique<RecordTable>(QStringLiteral("T_Cari"));
    t->addField("ID", FieldType::Integer);
    t->addField("CID", FieldType::Integer);
    t->addField("KID", FieldType::Integer);
    t->addField("BID", FieldType::Integer);
    t->addField("TARIH", FieldType::Date);
    t->addField("SAAT", FieldType::Time);
    t->addField("KOD", FieldType::Text, 25);
    t->addField("OKOD", FieldType::Text, 25);
    t->addField("TUR", FieldType::Text, 1);
    t->addField("ACIKLAMA", FieldType::Text, 250);
    t->addField("MIKTAR", FieldType::Amount);
    t->addField("BFIYAT", FieldType::Amount);
    t->addField("RENK", FieldType::Integer);
    t->addField("BORC", FieldType::Amount);
    t->addField("ALACAK", FieldType::Amount);
    t->addField("NOTE", FieldType::Integer);
    // The calculated fields come after the 16 stored ones, so MoveField positions stay intact.
    for (const char* x : {"XTUTAR", "XBAKIYE"})
        t->addCalculatedField(QString::fromLatin1(x), FieldType::Amount);
    t->addCalculatedField("XTUR", FieldType::Text, 25);
    t->addCalculatedField("XACIKLAMA", FieldType::Text, 250);
    t->setFilterCaseInsensitive(true);
    return t;
}

void fillMoves(RecordTable& t, QStringView reply) {
    auto load = t.bulkLoad(std::size_t(reply.count(RowSeparator)));
    forEachRow(reply, [&](const Fields& f, int n) {
        if (n < 15)
            throw std::runtime_error("short row");
        load.beginRow();
        load.setInteger(M_ID, toInt(f[0]));
        load.setInteger(M_CID, toInt(f[1]));
        load.setInteger(M_KID, toInt(f[2]));
        load.setInteger(M_BID, toInt(f[3]));
        // One seconds value gives both the day and the time of day. For example, 90061 seconds is
        // epoch day 1 at 3661 seconds, which is 01:01:01.
        const qint64 when = f[4].toLongLong();
        load.setDate(M_TARIH, dayOfUnix(when));
        load.setTime(M_SAAT, QTime::fromMSecsSinceStartOfDay(int(when % 86400) * 1000));
        load.setText(M_KOD, f[5]);
        load.setText(M_OKOD, f[6]);
        load.setText(M_TUR, f[7]);
        load.setText(M_ACIKLAMA, f[8]);
        // Quantity and price are set only when positive, so the empty texts of most rows leave
        // them unset.
        if (const std::int64_t q = units(f[9]); q > 0)
            load.setAmount(M_MIKTAR, velor::Amount::fromUnits(q));
        if (const std::int64_t p = units(f[10]); p > 0)
            load.setAmount(M_BFIYAT, velor::Amount::fromUnits(p));
        load.setInteger(M_RENK, toInt(f[11]));
        // Neither loader reads reply field 12. Debit and credit come from fields 13 and 14.
        load.setAmount(M_BORC, velor::Amount::fromUnits(units(f[13])));
        load.setAmount(M_ALACAK, velor::Amount::fromUnits(units(f[14])));
        load.setInteger(M_NOTE, 0);
        load.endRow();
    });
}

// ------------------------------------------------------------------ SQLite

void check(int rc, sqlite3* db) {
    // SQLITE_ROW and SQLITE_DONE count as success alongside SQLITE_OK, so step results pass
    // through. Any other code throws with the connection's message.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void exec(sqlite3* db, const char* sql) {
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

// Each Db is a fresh, private in-memory database. It opens on construction and is dropped, with
// all its data, on destruction.
struct Db {
    sqlite3* db = nullptr;
    Db() { check(sqlite3_open(":memory:", &db), db); }
    ~Db() { sqlite3_close(db); }
};

void bindText(sqlite3_stmt* st, int col, QStringView s) {
    // The length is in bytes, two per UTF-16 unit. SQLITE_STATIC means SQLite keeps the pointer
    // without copying, so the reply text must outlive the step; here it does.
    sqlite3_bind_text16(st, col, s.utf16(), int(s.size() * 2), SQLITE_STATIC);
}

void sqliteCards(sqlite3* db, QStringView reply) {
    // The columns match the card table. Dates are stored as Julian day numbers and amounts as
    // 1/10000 integers, so both sides hold equal values. The column is named LIMIT_ because LIMIT
    // is an SQL keyword.
    exec(db, "CREATE TABLE cards(ID INTEGER, TARIH INTEGER, DURUM INTEGER, KID INTEGER,"
             " PBIRIM TEXT, KOD TEXT, OKOD TEXT, UNVAN TEXT, YETKILI TEXT, GSM TEXT, TEL TEXT,"
             " FAKS TEXT, ADRES TEXT, IL TEXT, ILCE TEXT, VDAIRE TEXT, VNO TEXT, EPOSTA TEXT,"
             " WEB TEXT, LIMIT_ INTEGER, RENK INTEGER, STARIH INTEGER, BORC INTEGER,"
             " ALACAK INTEGER, BAKIYE INTEGER, NOTE INTEGER, HATIRLATMA INTEGER)");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO cards VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
                             "?,?,?,?,?,?)",
                             -1, &st, nullptr),
          db);
    // All inserts run in one transaction, so rows are not committed one at a time.
    exec(db, "BEGIN");
    forEachRow(reply, [&](const Fields& f, int) {
        sqlite3_bind_int(st, 1, toInt(f[0]));
        if (const qint64 s = f[1].toLongLong(); s > 0)
            sqlite3_bind_int64(st, 2, dayOfUnix(s).toJulianDay());
        else
            sqlite3_bind_null(st, 2);
        sqlite3_bind_int(st, 3, toInt(f[2]));
        sqlite3_bind_int(st, 4, toInt(f[3]));
        // SQLite parameters count from 1, so reply field k binds to parameter k + 1.
        for (int k = 4; k <= 18; ++k)
            bindText(st, k + 1, f[std::size_t(k)]);
        sqlite3_bind_int64(st, 20, units(f[19]));
        sqlite3_bind_int(st, 21, toInt(f[20]));
        if (const qint64 s = f[21].toLongLong(); s > 0)
            sqlite3_bind_int64(st, 22, dayOfUnix(s).toJulianDay());
        else
            sqlite3_bind_null(st, 22);
        const std::int64_t borc = units(f[22]);
        const std::int64_t alacak = units(f[23]);
        sqlite3_bind_int64(st, 23, borc);
        sqlite3_bind_int64(st, 24, alacak);
        sqlite3_bind_int64(st, 25, borc - alacak);
        sqlite3_bind_int(st, 26, 0);
        sqlite3_bind_int(st, 27, 0);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    });
    exec(db, "COMMIT");
    sqlite3_finalize(st);
}

void sqliteMoves(sqlite3* db, QStringView reply) {
    // Built the same way as sqliteCards. SAAT holds the same milliseconds since midnight that the
    // table's SAAT is built from.
    exec(db, "CREATE TABLE moves(ID INTEGER, CID INTEGER, KID INTEGER, BID INTEGER,"
             " TARIH INTEGER, SAAT INTEGER, KOD TEXT, OKOD TEXT, TUR TEXT, ACIKLAMA TEXT,"
             " MIKTAR INTEGER, BFIYAT INTEGER, RENK INTEGER, BORC INTEGER, ALACAK INTEGER,"
             " NOTE INTEGER)");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO moves VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
                             &st, nullptr),
          db);
    exec(db, "BEGIN");
    forEachRow(reply, [&](const Fields& f, int) {
        for (int k = 0; k < 4; ++k)
            sqlite3_bind_int(st, k + 1, toInt(f[std::size_t(k)]));
        const qint64 when = f[4].toLongLong();
        sqlite3_bind_int64(st, 5, dayOfUnix(when).toJulianDay());
        sqlite3_bind_int(st, 6, int(when % 86400) * 1000);
        // SAAT takes parameter 6, so reply fields 5 to 8 shift to parameters 7 to 10.
        for (int k = 5; k <= 8; ++k)
            bindText(st, k + 2, f[std::size_t(k)]);
        // As in fillMoves, a zero or empty quantity or price becomes NULL, not 0.
        if (const std::int64_t q = units(f[9]); q > 0)
            sqlite3_bind_int64(st, 11, q);
        else
            sqlite3_bind_null(st, 11);
        if (const std::int64_t p = units(f[10]); p > 0)
            sqlite3_bind_int64(st, 12, p);
        else
            sqlite3_bind_null(st, 12);
        sqlite3_bind_int(st, 13, toInt(f[11]));
        sqlite3_bind_int64(st, 14, units(f[13]));
        sqlite3_bind_int64(st, 15, units(f[14]));
        sqlite3_bind_int(st, 16, 0);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    });
    exec(db, "COMMIT");
    sqlite3_finalize(st);
}

// Collects the first column of a query, as a grid would get its row list.
std::vector<std::int64_t> sqliteIds(sqlite3* db, const char* sql) {
    // Each call prepares, steps through every row and finalizes, so preparing is part of every
    // timed query.
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
    std::vector<std::int64_t> ids;
    while (sqlite3_step(st) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return ids;
}

// The per-row figures divide by Rows. x_reply is memory over reply size; for example, 40 MB held
// for a 20 MB reply gives 2.
void setMemoryCounters(benchmark::State& state, std::size_t bytes, std::size_t replyBytes) {
    state.counters["bytes_per_row"] = double(bytes) / Rows;
    state.counters["reply_bytes_per_row"] = double(replyBytes) / Rows;
    state.counters["x_reply"] = double(bytes) / double(replyBytes);
}

// The two lists measured: the cards and the movements, each in a record table and in SQLite.
struct List {
    // Function pointers build, fill and load each list. The member pointers pick the list's reply
    // and size from Data and are read as d.*reply.
    std::unique_ptr<RecordTable> (*table)();
    void (*fill)(RecordTable&, QStringView);
    void (*fillSqlite)(sqlite3*, QStringView);
    QString Data::*reply;
    std::size_t Data::*replyBytes;
};

const List Cards{cardTable, fillCards, sqliteCards, &Data::cards, &Data::cardBytes};
const List Moves{moveTable, fillMoves, sqliteMoves, &Data::moves, &Data::moveBytes};

// ------------------------------------------------------------------ (a) fill + (d) memory

void fillTable(benchmark::State& state, const List& list) {
    // Building and filling are timed, and the memory reading is paused. held is the resident
    // anonymous memory while the table is alive. What remains after freeing the table and trimming
    // the heap is subtracted from it, and std::min clamps the result at zero if memory grew in the
    // meantime.
    const Data& d = data();
    for (auto _ : state) {
        auto t = list.table();
        list.fill(*t, d.*list.reply);
        benchmark::DoNotOptimize(t->rowCount());
        state.PauseTiming();
        // What the table gives back when it goes is what it held.
        const std::size_t held = residentAnon();
        t.reset();
        // malloc_trim returns freed heap pages to the system so that the drop shows up in RssAnon.
        malloc_trim(0);
        setMemoryCounters(state, held - std::min(held, residentAnon()), d.*list.replyBytes);
        state.ResumeTiming();
    }
}

// Memory here is SQLite's own allocator count, taken before the Db opens and again while it is
// still open. The Db closes at the end of the loop body after timing resumes, so closing is timed.
void fillSqlite(benchmark::State& state, const List& list) {
    const Data& d = data();
    for (auto _ : state) {
        const auto before = sqlite3_memory_used();
        Db db;
        list.fillSqlite(db.db, d.*list.reply);
        state.PauseTiming();
        setMemoryCounters(state, std::size_t(sqlite3_memory_used() - before), d.*list.replyBytes);
        state.ResumeTiming();
    }
}

void BM_Cards_Fill_Table(benchmark::State& state) {
    fillTable(state, Cards);
}

void BM_Cards_Fill_Sqlite(benchmark::State& state) {
    fillSqlite(state, Cards);
}

// The one-by-one path (append, set fields, post) that hooks need, under the cards' usual
// "ID DESC" order with ids arriving ascending: every record goes in at the top.
void BM_Cards_AppendPost_Table(benchmark::State& state) {
    // Only the fields set below get values. RENK, STARIH, BAKIYE, NOTE and HATIRLATMA are left
    // untouched by each post.
    const Data& d = data();
    for (auto _ : state) {
        auto t = cardTable();
        // The order is set before any record goes in, so each post places its record under ID DESC
        // while the table fills.
        t->setIndexFieldNames("ID DESC");
        t->disableControls();
        forEachRow(d.cards, [&](const Fields& f, int) {
            t->append();
            t->field(C_ID).setInteger(toInt(f[0]));
            if (const qint64 s = f[1].toLongLong(); s > 0)
                t->field(C_TARIH).setDate(dayOfUnix(s));
            t->field(C_DURUM).setInteger(toInt(f[2]));
            t->field(C_KID).setInteger(toInt(f[3]));
            // Each text field is copied into a QString here, whereas the bulk path passes views.
            for (int k = 4; k <= 18; ++k)
                t->field(k).setString(f[std::size_t(k)].toString());
            t->field(C_LIMIT).setAmount(velor::Amount::fromUnits(units(f[19])));
            t->field(C_BORC).setAmount(velor::Amount::fromUnits(units(f[22])));
            t->field(C_ALACAK).setAmount(velor::Amount::fromUnits(units(f[23])));
            t->post();
        });
        t->enableControls();
        benchmark::DoNotOptimize(t->rowCount());
    }
}

void BM_Moves_Fill_Table(benchmark::State& state) {
    fillTable(state, Moves);
}

void BM_Moves_Fill_Sqlite(benchmark::State& state) {
    fillSqlite(state, Moves);
}

// ------------------------------------------------------------------ (b) two-word like filter

const QString CardWords = QStringLiteral("kuru gıda");
// The two search texts shared by the table and SQLite runs, in lower case with Turkish letters.
// The SQLite queries spell the same words as fixed patterns.
const QString MoveWords = QStringLiteral("çay şeker");

// Warm: the table has filtered on the field before (its folded keys exist), as when a user
// types a second letter into the quick search.
void likeTable(benchmark::State& state, const List& list, const QString& filter) {
    // Filling happens once, outside the loop. Each iteration times setting the filter and
    // switching it on. The untimed switch-off returns the table to the unfiltered state the next
    // iteration starts from.
    auto t = list.table();
    list.fill(*t, data().*list.reply);
    int rows = 0;
    for (auto _ : state) {
        t->setFilter(filter);
        t->setFiltered(true);
        rows = t->rowCount();
        state.PauseTiming();
        t->setFiltered(false);
        state.ResumeTiming();
    }
    // rows is the match count of the last run, reported so the two sides' counts can be compared.
    state.counters["rows"] = rows;
}

void likeSqlite(benchmark::State& state, const List& list, const char* sql) {
    Db db;
    list.fillSqlite(db.db, data().*list.reply);
    std::size_t n = 0;
    for (auto _ : state) {
        // Each iteration prepares and runs the query afresh and collects the matching ids as a row
        // list.
        n = sqliteIds(db.db, sql).size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["rows"] = double(n);
}

void BM_Cards_Like_Table(benchmark::State& state) {
    // ID>0 matches every row, since ids run from 1 to Rows, so the result depends on the like part
    // alone. The SQLite query opens with the same condition.
    likeTable(state, Cards, "(ID>0) and " + LikeFilter("UNVAN", TurkishCase(CardWords, 1)));
}

// Cold: the first filter on the field after loading, folding every title once.
void BM_Cards_LikeFirst_Table(benchmark::State& state) {
    // A new table is built and filled untimed in each iteration, so only the first filter on fresh
    // data is timed.
    const QString filter = "(ID>0) and " + LikeFilter("UNVAN", TurkishCase(CardWords, 1));
    for (auto _ : state) {
        state.PauseTiming();
        auto t = cardTable();
        fillCards(*t, data().cards);
        state.ResumeTiming();
        t->setFilter(filter);
        t->setFiltered(true);
        benchmark::DoNotOptimize(t->rowCount());
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
}

void BM_Cards_Like_Sqlite(benchmark::State& state) {
    // KURU and GIDA are plain ASCII, which SQLite's LIKE matches in any case, so upper-case
    // patterns find the upper-case titles.
    likeSqlite(state, Cards,
               "SELECT ID FROM cards WHERE ID > 0 AND UNVAN LIKE '%KURU%'"
               " AND UNVAN LIKE '%GIDA%'");
}

void BM_Moves_Like_Table(benchmark::State& state) {
    // Matches either of the two TurkishCase forms of the words, as the SQLite query matches either
    // of its two spelled-out pairs.
    likeTable(state, Moves,
              "(ID>0) and (" + LikeFilter("ACIKLAMA", TurkishCase(MoveWords, 1)) + " or " +
                  LikeFilter("ACIKLAMA", TurkishCase(MoveWords, 0)) + ")");
}

void BM_Moves_Like_Sqlite(benchmark::State& state) {
    // Ç and Ş lie outside ASCII, so LIKE does not fold them. Both words are written once in upper
    // case and once in lower case, and each pair is joined by AND.
    likeSqlite(state, Moves,
               "SELECT ID FROM moves WHERE ID > 0 AND ((ACIKLAMA LIKE '%ÇAY%' AND"
               " ACIKLAMA LIKE '%ŞEKER%') OR (ACIKLAMA LIKE '%çay%' AND"
               " ACIKLAMA LIKE '%şeker%'))");
}

// ------------------------------------------------------------------ (c) ordering

void BM_Cards_SortUnvan_Table(benchmark::State& state) {
    // The UNVAN order is built once before the loop; this is the warm case. Each iteration
    // switches to ID DESC untimed, then times the switch back and reads the first record of the
    // new order.
    auto t = cardTable();
    fillCards(*t, data().cards);
    t->setIndexFieldNames("UNVAN");
    for (auto _ : state) {
        state.PauseTiming();
        t->setIndexFieldNames("ID DESC");
        state.ResumeTiming();
        t->setIndexFieldNames("UNVAN");
        benchmark::DoNotOptimize(t->recordAt(0));
    }
}

// The cold case: a fresh, untimed table in each iteration, with only the first UNVAN ordering
// timed.
void BM_Cards_SortUnvanFirst_Table(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto t = cardTable();
        fillCards(*t, data().cards);
        state.ResumeTiming();
        t->setIndexFieldNames("UNVAN");
        benchmark::DoNotOptimize(t->recordAt(0));
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
}

// A plain ORDER BY compares the stored text with SQLite's BINARY collation, byte by byte, with no
// case folding.
void BM_Cards_SortUnvan_Sqlite(benchmark::State& state) {
    Db db;
    sqliteCards(db.db, data().cards);
    for (auto _ : state)
        benchmark::DoNotOptimize(sqliteIds(db.db, "SELECT ID FROM cards ORDER BY UNVAN"));
}

// NOCASE folds only ASCII letters, so Turkish letters still sort by their raw bytes.
void BM_Cards_SortUnvanNocase_Sqlite(benchmark::State& state) {
    Db db;
    sqliteCards(db.db, data().cards);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            sqliteIds(db.db, "SELECT ID FROM cards ORDER BY UNVAN COLLATE NOCASE"));
}

// Warm, like the card sort: an untimed ID DESC, then the timed two-key order, by date first and by
// time of day within a date.
void BM_Moves_SortDate_Table(benchmark::State& state) {
    auto t = moveTable();
    fillMoves(*t, data().moves);
    for (auto _ : state) {
        state.PauseTiming();
        t->setIndexFieldNames("ID DESC");
        state.ResumeTiming();
        t->setIndexFieldNames("TARIH ASC, SAAT ASC");
        benchmark::DoNotOptimize(t->recordAt(0));
    }
}

// Uses the same two keys over the Julian day and milliseconds columns. Each query is prepared, run
// and collected in full.
void BM_Moves_SortDate_Sqlite(benchmark::State& state) {
    Db db;
    sqliteMoves(db.db, data().moves);
    for (auto _ : state)
        benchmark::DoNotOptimize(sqliteIds(db.db, "SELECT ID FROM moves ORDER BY TARIH, SAAT"));
}

} // namespace

// Iterations fixes the count for each benchmark instead of letting the library choose it. The
// paused sections make each run's wall time longer than its reported time.
BENCHMARK(BM_Cards_Fill_Table)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Cards_Fill_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Cards_AppendPost_Table)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Moves_Fill_Table)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Moves_Fill_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Cards_Like_Table)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Cards_LikeFirst_Table)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Cards_Like_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Moves_Like_Table)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Moves_Like_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Cards_SortUnvan_Table)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Cards_SortUnvanFirst_Table)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Cards_SortUnvan_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Cards_SortUnvanNocase_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Moves_SortDate_Table)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Moves_SortDate_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(20);

// BENCHMARK_MAIN supplies main, which parses the flags, such as the tabular counters option, and
// runs every registered benchmark.
BENCHMARK_MAIN();
