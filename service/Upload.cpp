/*
 * Provides three separate helpers for uploads. FormBodyFromParts joins name/value pairs into one
 * form body and escapes only the three bytes that carry its structure. Gunzip inflates a single
 * gzip member into a device and caps the output size. ReadImportedAccounts opens an uploaded
 * SQLite file through SqliteReadOnly and refuses a "Cari" table that is virtual. It then maps the
 * table's columns by name and turns each row into an ImportedAccount through cleanText and
 * readAmount. Every refusal goes through fail, which returns nullopt and puts a reason into `why`
 * when the caller gave one.
 */
#include "service/Upload.h"

#include "core/SqliteReadOnly.h"

#include "core/AmountLimit.h"

#include <QIODevice>
#include <QUrl>

#include <sqlite3.h>
#include <zlib.h>

#include <memory>

namespace velor::service {

QByteArray FormBodyFromParts(const std::vector<std::pair<QByteArray, QByteArray>>& parts) {
    // Each byte is tested once, and '%' is escaped like the delimiters, so a literal "%26" in the
    // input becomes "%2526" and decodes back to "%26" rather than "&". Example: name "a=b" with
    // value "x&y" gives "a%3Db=x%26y".
    const auto escaped = [](const QByteArray& text) {
        QByteArray out;
        // Each escape adds two bytes, so the extra 16 covers up to eight escapes before the array
        // has to grow.
        out.reserve(text.size() + 16);
        for (const char c : text) {
            if (c == '%')
                out += "%25";
            else if (c == '&')
                out += "%26";
            else if (c == '=')
                out += "%3D";
            else
                out += c;
        }
        return out;
    };
    QByteArray body;
    for (const auto& [name, value] : parts) {
        // The '&' goes only between pairs. No parts give an empty body, and a pair with an empty
        // name and value still adds "=".
        if (!body.isEmpty())
            body += '&';
        body += escaped(name) + '=' + escaped(value);
    }
    return body;
}

bool Gunzip(const QByteArray& gz, QIODevice& out, qint64 maxBytes) {
    // 18 bytes is a 10-byte gzip header plus the 8-byte trailer, the smallest possible member.
    // Bytes 0 and 1 are the gzip magic, and byte 2 is compression method 8 (deflate).
    if (gz.size() < 18 || std::uint8_t(gz[0]) != 0x1f || std::uint8_t(gz[1]) != 0x8b || gz[2] != 8)
        return false;
    z_stream zs{};
    // 16 + MAX_WBITS: the gzip wrapper only, never a raw or zlib stream.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        return false;
    // Once inflateInit2 has succeeded, the guard calls inflateEnd on every return path below.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, inflateEnd);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
    zs.avail_in = uInt(gz.size());
    qint64 total = 0;
    // One 64 KiB buffer is reused for every round, and each round's output is written before the
    // next inflate call overwrites it.
    char buffer[64 * 1024];
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            return false;
        const qint64 produced = qint64(sizeof buffer - zs.avail_out);
        total += produced;
        // The total is checked before the write, so the chunk that crosses the cap is never
        // written. Earlier chunks stay in `out`, though. Example: with maxBytes 100000, round one
        // writes 65536 bytes; round two brings the total to 131072, and false is returned with
        // 65536 bytes already written.
        if (total > maxBytes || out.write(buffer, produced) != produced)
            return false;
        // Input left after the member's end means a second member or trailing bytes, and the whole
        // input is refused.
        if (rc == Z_STREAM_END)
            return zs.avail_in == 0;
        // No output and no input left means inflate cannot go on, so it stops here instead of
        // looping forever.
        if (produced == 0 && zs.avail_in == 0)
            return false; // the member ends before its trailer
    }
}

namespace {

// Limits as the account editor has them; control characters (the list separators among them)
// become blanks.
QString cleanText(sqlite3_stmt* st, int column, int maxLength) {
    // A column index of -1 marks a column the table does not have, and that field reads as empty.
    if (column < 0)
        return {};
    // The text is fetched before its byte count, the order SQLite asks for, so the count matches
    // the converted text.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    QString text = QString::fromUtf8(p, sqlite3_column_bytes(st, column));
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    // Trimming again after the cut drops a blank the cut exposed. Example: "ab  cd" with maxLength
    // 3 becomes "ab " and then "ab".
    return text.trimmed().left(maxLength).trimmed();
}

// An amount within the limit every other amount of the ledger keeps; anything else refuses
// the file.
std::optional<Amount> readAmount(sqlite3_stmt* st, int column) {
    // With no balance column, every account opens with a zero balance.
    if (column < 0)
        return Amount();
    // This is a coarse bound in whole units, one above the whole part of MaxAmount. It stops
    // far-out integers and floats before they are scaled or converted. IsWithinAmountLimit below
    // makes the exact check.
    const double whole = double(MaxAmount.units() / Amount::Scale) + 1;
    std::optional<Amount> value;
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_NULL:
        return Amount();
    case SQLITE_INTEGER: {
        const std::int64_t number = sqlite3_column_int64(st, column);
        if (double(number) > whole || double(number) < -whole)
            return std::nullopt;
        value = Amount::fromUnits(number * Amount::Scale);
        break;
    }
    case SQLITE_FLOAT: {
        const double number = sqlite3_column_double(st, column);
        // The test is written as a negated pair of comparisons so that NaN, which fails both, is
        // refused.
        if (!(number <= whole && number >= -whole))
            return std::nullopt;
        value = Amount::fromDouble(number);
        break;
    }
    // Text and blob values are trimmed of spaces and tabs. A blank value counts as zero, and
    // anything else must parse as an amount.
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        const std::string_view text(p ? p : "", std::size_t(sqlite3_column_bytes(st, column)));
        const auto first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return Amount();
        const auto last = text.find_last_not_of(" \t");
        value = Amount::parse(text.substr(first, last - first + 1));
        break;
    }
    }
    // All three typed paths end here, so every amount also passes the ledger's exact limit.
    if (!value || !IsWithinAmountLimit(*value))
        return std::nullopt;
    return value;
}

// It returns std::nullopt_t so callers can write `return fail(...)` whatever optional type they
// return.
std::nullopt_t fail(QString* why, const char* text) {
    if (why)
        *why = QString::fromLatin1(text);
    return std::nullopt;
}

} // namespace

std::optional<std::vector<ImportedAccount>> ReadImportedAccounts(const QString& path,
                                                                 QString* why) {
    const velor::core::SqliteReadOnly db(path, 200'000);
    if (!db.isOpen())
        return fail(why, "cannot open the file");

    // An ordinary table only: a virtual table would run a module the file chose.
    {
        // The name is compared with NOCASE because SQLite resolves table names without regard to
        // case.
        const velor::core::SqliteStatement guard = db.prepare(
            "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'Cari' COLLATE NOCASE");
        if (!guard)
            return fail(why, "not a readable SQLite database");
        sqlite3_stmt* st = guard.get();
        if (sqlite3_step(st) != SQLITE_ROW)
            return fail(why, "no table of accounts");
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // simplified() collapses whitespace so that "create   virtual" is caught too. A table
        // without SQL text is refused as well.
        if (!sql || QByteArray(sql).simplified().toUpper().startsWith("CREATE VIRTUAL"))
            return fail(why, "the table of accounts is not an ordinary table");
    }

    // SELECT * lets the loop below find the columns by name, whatever their order or extra
    // columns.
    const velor::core::SqliteStatement guard = db.prepare("SELECT * FROM \"Cari\"");
    if (!guard)
        return fail(why, "the table of accounts cannot be read");
    sqlite3_stmt* st = guard.get();

    // Each entry ties a source column name to its length limit and its member of ImportedAccount.
    // The scan below fills in `column`.
    struct Field {
        const char* name;
        int maxLength;
        QString ImportedAccount::*member;
        int column = -1;
    };
    Field fields[] = {
        {"KOD", 50, &ImportedAccount::kod},       {"OKOD", 50, &ImportedAccount::okod},
        {"UNVAN", 250, &ImportedAccount::unvan},  {"YETKILI", 50, &ImportedAccount::yetkili},
        {"GSM", 50, &ImportedAccount::gsm},       {"TEL", 50, &ImportedAccount::tel},
        {"FAKS", 50, &ImportedAccount::faks},     {"ADRES", 250, &ImportedAccount::adres},
        {"IL", 50, &ImportedAccount::il},         {"ILCE", 50, &ImportedAccount::ilce},
        {"VDAIRE", 50, &ImportedAccount::vdaire}, {"VNO", 50, &ImportedAccount::vno},
        {"EPOSTA", 50, &ImportedAccount::eposta}, {"WEB", 50, &ImportedAccount::web},
    };
    int balanceColumn = -1;
    int statusColumn = -1;
    // Names are compared upper-cased, and when two columns match the same name, the first one
    // wins.
    for (int column = 0; column < sqlite3_column_count(st); ++column) {
        const QByteArray name = QByteArray(sqlite3_column_name(st, column)).toUpper();
        for (Field& f : fields)
            if (name == f.name && f.column < 0)
                f.column = column;
        if (name == "BAKIYE" && balanceColumn < 0)
            balanceColumn = column;
        if (name == "DURUM" && statusColumn < 0)
            statusColumn = column;
    }
    // fields[2] is the UNVAN entry, so reordering `fields` would break this check.
    if (fields[2].column < 0)
        return fail(why, "the table of accounts has no UNVAN column");

    std::vector<ImportedAccount> accounts;
    int step = SQLITE_ROW;
    // The last step result is kept so that the loop's end can tell a finished table from a read
    // error.
    while ((step = sqlite3_step(st)) == SQLITE_ROW) {
        ImportedAccount a;
        for (const Field& f : fields)
            a.*(f.member) = cleanText(st, f.column, f.maxLength);
        // Untitled rows are skipped before their balance is read, so a bad balance on such a row
        // does not fail the file, and they do not count toward the limit.
        if (a.unvan.isEmpty())
            continue; // an account without a title cannot be shown or found
        const auto balance = readAmount(st, balanceColumn);
        if (!balance)
            return fail(why, "a balance is not a number");
        a.bakiye = *balance;
        // An account is inactive only when DURUM holds a value that reads as 0. A missing column
        // or NULL leaves it active.
        a.active = statusColumn < 0 || sqlite3_column_type(st, statusColumn) == SQLITE_NULL ||
                   sqlite3_column_int64(st, statusColumn) != 0;
        // The check comes before the push, so exactly MaxImportedAccounts rows are accepted and
        // one more fails the whole file.
        if (int(accounts.size()) == MaxImportedAccounts)
            return fail(why, "too many accounts");
        accounts.push_back(std::move(a));
    }
    // A step error anywhere fails the whole read instead of returning the rows read so far.
    if (step != SQLITE_DONE)
        return fail(why, "the table of accounts cannot be read to its end");
    return accounts;
}

} // namespace velor::service
