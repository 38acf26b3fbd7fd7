/*
 * Tests the service's import of a gzipped SQLite account file, posted as a multipart form to /api.
 * `gzip` packs bytes into a single gzip member. `database` writes an SQLite file from SQL
 * statements and returns its bytes, and `sample` fills a Cari table. `upload` posts the form with
 * the fixture's session. The tests then read the results back through `call`, `count` and
 * `sqlValue` of the fixture.
 */
#include "BooksFixture.h"

#include <httplib.h>
#include <sqlite3.h>
#include <zlib.h>

#include <QFile>

namespace velor::service::test {
namespace {

// Deflates `chunk` repeated `times` into one gzip member, as the wizard's upload copy is made.
QByteArray gzip(const QByteArray& chunk, int times = 1) {
    // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocator.
    z_stream zs{};
    // A windowBits of 16 + MAX_WBITS makes deflate write a gzip header and trailer instead of a
    // zlib wrapper.
    EXPECT_EQ(
        deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
        Z_OK);
    QByteArray out;
    char buffer[64 * 1024];
    for (int i = 0; i < times; ++i) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData()));
        zs.avail_in = uInt(chunk.size());
        // Only the last repetition finishes the stream, so every repetition lands in one member;
        // with times = 257, 256 passes use Z_NO_FLUSH and the last uses Z_FINISH.
        const int flush = i + 1 == times ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        // Loops while deflate filled the whole buffer, meaning output may still be pending, and on
        // the final pass until it reports Z_STREAM_END.
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buffer);
            zs.avail_out = sizeof buffer;
            rc = deflate(&zs, flush);
            // Appends only the bytes deflate wrote this pass, which is the buffer size minus what
            // is left in avail_out.
            out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
        } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }
    deflateEnd(&zs);
    return out;
}

// The sample upload: an SQLite database with the "Cari" table the service reads (the schema of
// service/README.md), written by the statements given.
const char* const SampleSchema =
    "CREATE TABLE Cari (ID INTEGER PRIMARY KEY, KOD TEXT, OKOD TEXT, UNVAN TEXT NOT NULL, "
    "YETKILI TEXT, GSM TEXT, TEL TEXT, FAKS TEXT, ADRES TEXT, IL TEXT, ILCE TEXT, VDAIRE TEXT, "
    "VNO TEXT, EPOSTA TEXT, WEB TEXT, BAKIYE NUMERIC, DURUM INTEGER)";

class ImportTest : public BooksFixture {
protected:
    QByteArray database(const QStringList& statements) {
        // The counter gives each call its own file (upload-1.db, upload-2.db, …), so statements
        // never run against a database built earlier.
        const QString path = m_dir.filePath(QStringLiteral("upload-%1.db").arg(++m_files));
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        for (const QString& sql : statements) {
            char* error = nullptr;
            // A failing statement is reported together with SQLite's message and the SQL text; the
            // loop then goes on with the next statement.
            EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error),
                      SQLITE_OK)
                << (error ? error : "") << " in " << sql.toStdString();
            sqlite3_free(error);
        }
        sqlite3_close(db);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    QByteArray sample() {
        // There are four rows but three accounts. The lower-case code, okod and title come back
        // upper-cased, the negative balance comes back as a credit, and the title of only spaces
        // is skipped. The address with char(3) and char(127) comes back as "Satır sonu".
        return database({SampleSchema,
                         "INSERT INTO Cari (KOD, OKOD, UNVAN, YETKILI, GSM, IL, BAKIYE, DURUM) "
                         "VALUES ('c100', 'ök', 'ahmet yılmaz', 'Ahmet Yılmaz', '0532 000 00 00', "
                         "'İzmir', '1500.75', 1)",
                         "INSERT INTO Cari (UNVAN, BAKIYE, DURUM) VALUES ('Şirket A.Ş.', -200, 0)",
                         "INSERT INTO Cari (UNVAN, BAKIYE) VALUES ('   ', 50)",
                         "INSERT INTO Cari (KOD, UNVAN, ADRES, BAKIYE) VALUES ('C102', 'SIFIR', "
                         "'Satır' || char(3) || 'sonu' || char(127), 0)"});
    }

    // The wizard's multipart request; `omit` leaves one part out.
    HttpReply upload(const QString& fid, const QByteArray& file, const QString& kid = "0",
                     const QString& truncate = "0", const QString& pbirim = "USD",
                     const QByteArray& sid = {}) {
        // Each item is name, content, filename and content type.
        httplib::MultipartFormDataItems items{
            {"islem", "firma.aktar", "", ""},
            {"fid", fid.toStdString(), "", ""},
            {"kid", kid.toStdString(), "", ""},
            {"pbirim", pbirim.toStdString(), "", ""},
            {"truncate", truncate.toStdString(), "", ""},
            {"sess_id", (sid.isEmpty() ? m_sid : sid).toStdString(), "", ""},
        };
        // A null array leaves the file part out, which the "no file" case relies on.
        if (!file.isNull())
            items.push_back({"firma", file.toStdString(), "7.tmpx", "multipart/form-data"});
        httplib::Client client("127.0.0.1", m_server->port());
        // Long timeouts cover the 33 MiB oversized body and the inflation-bound case.
        client.set_read_timeout(60);
        client.set_write_timeout(60);
        auto res = client.Post("/api", items);
        // Without any HTTP response the reply is default-constructed, so the status checks fail
        // instead of crashing.
        if (!res)
            return {};
        return {res->status, QByteArray::fromStdString(res->body)};
    }
    QString company() const { return QString::number(m_company); }

    // Numbers the database files made by `database`.
    int m_files = 0;
};

// Guards the import of a good file: every titled row becomes an account of the chosen category
// and currency, with its opening balance as the card's first movement; the upload is kept.
TEST_F(ImportTest, GoodFileAddsItsAccounts) {
    // The new category's id is sent as kid, and every imported card is expected to carry it in
    // column 3.
    const QString group = newCategory("AKTARILAN");
    const qsizetype before = Rows(call("velor.get_carikart")).size();
    const HttpReply r = upload(company(), gzip(sample()), group);
    ASSERT_EQ(r.text(), "OK") << r.status;

    const auto cards = Rows(call("velor.get_carikart"));
    // Three, not four: the row whose title is only spaces adds no card.
    ASSERT_EQ(cards.size(), before + 3);
    QStringList ahmet, sirket, sifir;
    for (const QStringList& row : cards) {
        // Column 7 holds the title, upper-cased on import.
        if (row.value(7) == "AHMET YILMAZ")
            ahmet = row;
        else if (row.value(7) == "ŞİRKET A.Ş.")
            sirket = row;
        else if (row.value(7) == "SIFIR")
            sifir = row;
    }
    ASSERT_FALSE(ahmet.isEmpty());
    ASSERT_FALSE(sirket.isEmpty());
    ASSERT_FALSE(sifir.isEmpty());
    // Columns 2–7 are durum, category, currency, code, okod and title.
    EXPECT_EQ(ahmet.mid(2, 6), (QStringList{"1", group, "USD", "C100", "ÖK", "AHMET YILMAZ"}));
    EXPECT_EQ(ahmet.value(8), "Ahmet Yılmaz");
    EXPECT_EQ(ahmet.value(13), "İzmir");
    // Columns 22–23 split the balance into two sides: 1500.75 goes to the first, and Şirket's -200
    // shows up as "0", "200".
    EXPECT_EQ(ahmet.mid(22, 2), (QStringList{"1500.75", "0"}));
    EXPECT_EQ(sirket.value(2), "0");
    EXPECT_FALSE(sirket.value(5).isEmpty()); // a number of its own when the file has none
    EXPECT_EQ(sirket.mid(22, 2), (QStringList{"0", "200"}));
    EXPECT_EQ(sifir.value(12), "Satır sonu");
    EXPECT_EQ(sifir.mid(22, 2), (QStringList{"0", "0"}));
    // The new card's movements come back as a single row, whose column 7 is "X".
    const auto opening = Rows(call("velor.get_cari_data", "&cid=" + ahmet.value(0)));
    ASSERT_EQ(opening.size(), 1);
    EXPECT_EQ(opening[0].value(7), "X");
    EXPECT_EQ(count("upload", "company_id = " + company()), 1);

    // A second upload adds again and keeps only the newest file.
    ASSERT_EQ(upload(company(), gzip(sample()), "0").text(), "OK");
    // The second upload adds the same three accounts again, with kid "0".
    EXPECT_EQ(Rows(call("velor.get_carikart")).size(), before + 6);
    EXPECT_EQ(count("upload", "company_id = " + company()), 1);
}

// Guards "clear first": the company's accounts go with their movements (the cash boxes they
// touched get their totals back), and the fixed group number names its category.
TEST_F(ImportTest, ClearingFirstReplacesTheAccounts) {
    const QString kasa = newKasa();
    const QString old = newCari("ESKİ HESAP");
    // Only the 40 is tied to the old account; the 7 touches just the cash box.
    addMovement({.cid = old, .kid = kasa, .tur = "T", .amount = "40"});
    addMovement({.kid = kasa, .tur = "C", .amount = "7"});

    // Group number "2" with truncate "1" and currency TL; the loop below expects every card to
    // carry the company's "Tedarikçi" category.
    ASSERT_EQ(upload(company(), gzip(sample()), "2", "1", "TL").text(), "OK");
    const auto cards = Rows(call("velor.get_carikart"));
    // Only the three imported accounts remain, because the old one was cleared.
    EXPECT_EQ(cards.size(), 3);
    const QString supplier = QString::number(sqlValue(
        "SELECT id FROM category WHERE kategori = 'Tedarikçi' AND company_id = " + company()));
    for (const QStringList& row : cards) {
        EXPECT_EQ(row.value(3), supplier);
        EXPECT_EQ(row.value(4), "TL");
    }
    EXPECT_EQ(count("movement", "cid = " + old), 0);
    // The cash box's totals in columns 7–8 drop back to the untied 7, since the cleared account's
    // 40 went with it.
    EXPECT_EQ(rowOf(call("velor.get_kasakart"), kasa).mid(7, 2), (QStringList{"7", "0"}));
}

// Guards the refusals: another account's company, a carried-over period, no session, an
// oversized upload, a file that is not gzip, a gzip that is no usable database of accounts,
// one that inflates beyond the bound, malformed options. None changes anything.
TEST_F(ImportTest, RefusedUploadsChangeNothing) {
    std::int64_t foreignCompany = 0;
    // A second account with a company of its own, for the 403 case.
    addAccount("baska@velor.test", "parola123", true, &foreignCompany);
    const QString foreign = QString::number(foreignCompany);
    // Adds a period-2000 company for the same account whose devir names the test company;
    // uploading into that row is expected to give 409.
    sql("INSERT INTO company (account_id, donem, unvan, devir) SELECT account_id, 2000, 'ESKİ', " +
        company() + " FROM company WHERE id = " + company());
    const QString carried = QString::number(sqlValue("SELECT MAX(id) FROM company"));
    const QByteArray good = gzip(sample());
    // Counted over all companies, so a partial import anywhere would show.
    const std::int64_t cards = count("cari_card", "1");

    const QByteArray noTable = gzip(database({"CREATE TABLE Firma (ID INTEGER, UNVAN TEXT)"}));
    const QByteArray view =
        gzip(database({"CREATE TABLE t (UNVAN TEXT)", "INSERT INTO t VALUES ('GÖRÜNÜM')",
                       "CREATE VIEW Cari AS SELECT * FROM t"}));
    const QByteArray virtualTable = gzip(database(
        {"CREATE VIRTUAL TABLE Cari USING fts5(UNVAN)", "INSERT INTO Cari VALUES ('SANAL')"}));
    const QByteArray noTitle = gzip(database({"CREATE TABLE Cari (KOD TEXT)"}));
    const QByteArray badBalance =
        gzip(database({SampleSchema, "INSERT INTO Cari (UNVAN, BAKIYE) VALUES ('A', 'on lira')"}));
    QByteArray truncatedGzip = good;
    // Cutting 12 bytes removes the 8-byte gzip trailer and the end of the deflate data.
    truncatedGzip.chop(12);
    // 257 × 1 MiB of zeros inflates to 257 MiB from under 2 MiB compressed, as the next line
    // checks.
    const QByteArray bomb = gzip(QByteArray(1024 * 1024, '\0'), 257);
    ASSERT_LT(bomb.size(), 2 * 1024 * 1024);
    // The raw body, without gzip, so the size refusal comes before any content check.
    const QByteArray oversized(33 * 1024 * 1024, 'x');

    const struct {
        const char* name;
        QString fid;
        QByteArray file;
        QString kid, truncate, pbirim;
        int status;
    } cases[] = {
        {"another account's company", foreign, good, "0", "0", "TL", 403},
        {"carried-over period", carried, good, "0", "0", "TL", 409},
        {"not gzip", company(), sample(), "0", "0", "TL", 400},
        {"gzip of text", company(), gzip("merhaba dünya"), "0", "0", "TL", 400},
        {"damaged gzip", company(), truncatedGzip, "0", "0", "TL", 400},
        {"no account table", company(), noTable, "0", "0", "TL", 400},
        {"a view", company(), view, "0", "0", "TL", 400},
        {"a virtual table", company(), virtualTable, "0", "0", "TL", 400},
        {"no title column", company(), noTitle, "0", "0", "TL", 400},
        {"balance not a number", company(), badBalance, "0", "0", "TL", 400},
        {"inflates too far", company(), bomb, "0", "0", "TL", 400},
        {"oversized", company(), oversized, "0", "0", "TL", 400},
        {"no file", company(), QByteArray(), "0", "0", "TL", 400},
        {"foreign category", company(), good, "999999", "0", "TL", 403},
        {"group number out of range", company(), good, "4", "1", "TL", 400},
        {"bad truncate", company(), good, "0", "2", "TL", 400},
        {"bad currency", company(), good, "0", "0", "T&L", 400},
    };
    // Every case must fail with its own status; the checks after the loop confirm nothing changed.
    for (const auto& c : cases) {
        const HttpReply r = upload(c.fid, c.file, c.kid, c.truncate, c.pbirim);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_NE(r.text(), "OK") << c.name;
    }
    // A well-formed session id that no one holds is refused with 403.
    EXPECT_EQ(upload(company(), good, "0", "0", "TL", "0123456789abcdef0123456789abcdef").status,
              403);
    EXPECT_EQ(count("cari_card", "1"), cards);
    // No refused upload leaves a stored file behind.
    EXPECT_EQ(count("upload", "1"), 0);
}

} // namespace
} // namespace velor::service::test
