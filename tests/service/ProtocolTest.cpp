/*
 * Exercises the service at the protocol level: raw request bodies, reply compression and chunking,
 * TLS, and the standalone program. Fixture tests post hand-built bodies or use an HTTP client
 * against the fixture's server. The ReplyGzip tests call the Accept-Encoding parser and GzipWriter
 * directly. The process tests start VELOR_SERVICE_EXE on a temporary store and read the port from
 * its first output line, then sign in with a hashed password and a session id.
 */
#include "ServiceFixture.h"

#include "service/Database.h"
#include "service/ReplyGzip.h"
#include "support/Certificate.h"
#include "support/Wait.h"

#include <httplib.h>

#include <QProcess>

#include <zlib.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace velor::service::test {
namespace {

class ProtocolTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        openDemoCompany();
    }

    // A payload made from exact serialized text, as a broken or hostile client might send.
    static QByteArray rawPayload(const QByteArray& serialized) {
        return UrlEncode(Base64Encode(serialized)).toLatin1();
    }
};

// Guards bad input of every kind: each gets a failure status and changes nothing.
TEST_F(ProtocolTest, BadInputFailsAndChangesNothing) {
    // Every body carries a valid session, so only the part under test is wrong.
    const QByteArray s = "&sess_id=" + m_sid;
    const QByteArray category = "islem=velor.add_set_kategori&status=E" + s + "&data=";
    const struct {
        QByteArray body;
        int status;
    } cases[] = {
        {"", 400},
        {"foo=bar" + s, 400},
        {"islem=velor.bilinmeyen" + s, 404},
        {"islem=velor.get_cari_data" + s, 400},
        {"islem=velor.get_cari_data&cid=abc" + s, 400},
        {"islem=velor.get_cari_data&cid=1&cid=2" + s, 400},
        {"islem=velor.get_cari_data&cid=-1" + s, 400},
        {"islem=velor.get_kasa_data_ara&ilktarih=x&sontarih=1&kid=1" + s, 400},
        {"islem=velor.get_cari_data&=1" + s, 400},
        {category + "bm90IGEgcGF5bG9hZA%3D%3D", 400},
        {category + rawPayload(R"(a:2:{s:2:"id";s:1:"0";s:8:"kategori";s:1:"X";})"), 200},
        {category + rawPayload(R"(a:2:{s:2:"id";s:2:"0";s:8:"kategori";s:1:"X";})"), 400},
        {category + rawPayload(R"(a:3:{s:2:"id";s:1:"0";s:8:"kategori";s:1:"X";})"), 400},
        {category + rawPayload(R"(a:2:{s:2:"id";s:1:"0";s:8:"kategori";s:1:"X";}x)"), 400},
        {category + rawPayload(R"(a:2:{s:2:"id";s:01:"0";s:8:"kategori";s:1:"X";})"), 400},
        {category + rawPayload(R"(a:2:{s:2:"id";s:1:"0";s:8:"kategori";s:9999999999:"X";})"), 400},
        {category + rawPayload(R"(a:2:{s:2:"id";s:1:"0";s:8:"kategori";s:1:"X"})"), 400},
        {category + rawPayload(R"(a:2:{s:2:"id";s:1:"0";s:2:"id";s:1:"0";})"), 400},
        {category + rawPayload(R"(a:1:{s:2:"id";s:1:"0";})"), 400},
        {category + rawPayload(R"(a:2:{s:2:"id";s:1:"x";s:8:"kategori";s:1:"X";})"), 400},
        {category + rawPayload("a:2:{s:2:\"id\";s:1:\"0\";s:8:\"kategori\";s:1:\"\xff\";}"), 400},
        {category + rawPayload("a:2:{s:2:\"id\";s:1:\"0\";s:8:\"kategori\";s:1:\"\x03\";}"), 400},
        {category + rawPayload("a:2:{s:2:\"id\";s:1:\"0\";s:8:\"kategori\";s:1:\"\x7f\";}"), 400},
        {"islem=velor.add_set_kategori&status=E" + s, 400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(post(c.body).status, c.status) << c.body.constData();
    // Only the one well-formed case added a category.
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM category WHERE kategori = 'X'"), 1);
}

// Guards a body that tries to reach SQL through a parameter: it stays a value.
TEST_F(ProtocolTest, ParametersNeverBecomeSql) {
    // The name quotes its way out of a literal and appends a DELETE.
    const QString name = "X'); DELETE FROM category; --";
    const HttpReply r =
        call("velor.add_set_kategori", data({"id=0", "kategori=" + name}) + "&status=E");
    EXPECT_TRUE(r.ok());
    // The list still holds four rows, the new one included, so the DELETE never ran.
    EXPECT_EQ(Rows(call("velor.get_kategori")).size(), 4);
    // A quote inside dep is refused outright rather than run.
    EXPECT_EQ(call("velor.get_not", "&dep=CK' OR '1'='1&depid=1").status, 400);
}

// Guards compression: a client that accepts gzip gets a gzip body; one that does not, plain.
TEST_F(ProtocolTest, GzipOnlyWhenAccepted) {
    httplib::Client client("127.0.0.1", m_server->port());
    // Without automatic decompression the raw bytes stay visible, and 0x1f is the first gzip magic
    // byte.
    client.set_decompress(false);
    const std::string body = "islem=velor.get_carikart&sess_id=" + m_sid.toStdString();
    auto zipped = client.Post("/api", {{"Accept-Encoding", "gzip"}}, body,
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(zipped);
    EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
    ASSERT_GE(zipped->body.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(zipped->body[0]), 0x1f);
    // No Accept-Encoding header means no Content-Encoding in the reply.
    auto plain = client.Post("/api", body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->get_header_value("Content-Encoding"), "");
    EXPECT_EQ(plain->get_header_value("Content-Type"), "text/plain; charset=utf-8");
}

// Guards long lists, which are sent while they are read: chunked, every row once and whole
// across the slices, the same bytes gzipped (slice by slice) or not, and the cards in order.
TEST_F(ProtocolTest, LongListsArriveWholeInChunks) {
    const QString count =
        QStringLiteral("SELECT COUNT(*) FROM cari_card WHERE company_id = %1").arg(m_company);
    const std::int64_t before = sqlValue(count);
    // About 400 bytes a row: several slices of the reply.
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "1500) INSERT INTO cari_card (company_id, pbirim, kod, unvan, adres) "
                       "SELECT %1, 'TL', 'K' || i, 'ŞİRKET ' || i || ' ÇAĞDAŞ GIDA', "
                       "replace(hex(zeroblob(300)), '00', 'ğ') FROM n")
            .arg(m_company));
    const std::int64_t cards = sqlValue(count);
    ASSERT_EQ(cards, before + 1500);

    httplib::Client client("127.0.0.1", m_server->port());
    const std::string body = "islem=velor.get_carikart&sess_id=" + m_sid.toStdString();
    auto plain = client.Post("/api", body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->get_header_value("Transfer-Encoding"), "chunked");
    EXPECT_EQ(plain->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    // More than 192 KiB, so the reply spans several chunks.
    EXPECT_GT(plain->body.size(), 3u * 64u * 1024u);
    auto zipped = client.Post("/api", {{"Accept-Encoding", "gzip"}}, body,
                              "application/x-www-form-urlencoded");
    // The client inflates the gzip reply, so both bodies must be byte-equal.
    ASSERT_TRUE(zipped); // decompressed by the client
    EXPECT_EQ(zipped->body, plain->body);

    const QList<QStringList> rows = Rows({plain->status, QByteArray::fromStdString(plain->body)});
    ASSERT_EQ(rows.size(), cards);
    qint64 lastId = 0;
    for (const QStringList& row : rows) {
        // 24 fields per card row.
        ASSERT_EQ(row.size(), 24);
        // Ids strictly ascending means no row is repeated or out of order across chunks.
        EXPECT_GT(row[0].toLongLong(), lastId);
        lastId = row[0].toLongLong();
    }
    // The last generated card arrives with its Turkish text and its long address whole.
    EXPECT_EQ(rows.back()[7], QStringLiteral("ŞİRKET 1500 ÇAĞDAŞ GIDA"));
    EXPECT_EQ(rows.back()[12], QString(300, QChar(u'ğ')));
}

// Guards the reading of Accept-Encoding: gzip only when named and not refused by weight.
TEST(ReplyGzip, AcceptsGzipOnlyWhenNamed) {
    // The name is matched case-insensitively with spaces ignored. x-gzip counts as gzip, a weight
    // of zero refuses it however it is spelt, and a longer word that merely starts with gzip does
    // not count.
    const struct {
        const char* header;
        bool gzip;
    } cases[] = {
        {"", false},
        {"gzip", true},
        {"deflate, gzip;q=1.0, br", true},
        {" GZIP ", true},
        {"x-gzip", true},
        {"gzip;q=0", false},
        {"gzip; q=0.000", false},
        {"gzip;q=0.5", true},
        {"identity", false},
        {"gzipped", false},
        {"br, deflate", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AcceptsGzip(c.header), c.gzip) << c.header;
}

// Guards the service's own gzip: slices written one by one make one member that zlib reads
// back to the same bytes as a whole-text Gzip of it.
TEST(ReplyGzip, SlicesMakeOneMember) {
    QByteArray text;
    // 20000 lines with non-ASCII text and a 0x7f byte, large enough to need many slices.
    for (int i = 0; i < 20000; ++i)
        text += "Satır " + QByteArray::number(i) + " açıklaması\x7f";
    GzipWriter writer;
    QByteArray zipped;
    // 7000-byte slices. The flag closes the stream on the slice that reaches the end, so only the
    // final call finishes the member.
    for (qsizetype at = 0; at < text.size(); at += 7000)
        zipped += writer.write(text.mid(at, 7000), at + 7000 >= text.size());
    const QByteArray whole = Gzip(text);
    for (const QByteArray& member : {zipped, whole}) {
        // A gzip member has a 10-byte header and an 8-byte trailer, so it is at least 18 bytes
        // long.
        ASSERT_GE(member.size(), 18);
        EXPECT_EQ(uchar(member[0]), 0x1f);
        EXPECT_EQ(uchar(member[1]), 0x8b);
        z_stream z{};
        // Window bits 15 + 16 make zlib expect and check the gzip wrapper.
        ASSERT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
        // Room beyond the text's size, so an overlong result would show instead of being cut off.
        QByteArray out(text.size() + 16, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.constData()));
        z.avail_in = uInt(member.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        // One Z_FINISH call must reach the stream end, which proves the slices form one complete
        // member.
        EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
        out.resize(qsizetype(z.total_out));
        inflateEnd(&z);
        EXPECT_EQ(out, text);
    }
    // The repetitive text must compress better than 4 to 1.
    EXPECT_LT(zipped.size(), text.size() / 4);
}

// Guards HTTPS: with a certificate the service speaks TLS and a verifying client signs in.
TEST(ServiceTls, SignInOverVerifiedTls) {
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
    QString made;
    ASSERT_TRUE(velor::test::MakeSelfSignedCertificate(cert, key, "IP:127.0.0.1", &made))
        << made.toStdString();

    ServerOptions options;
    options.dbPath = dir.filePath("velor.db");
    options.tlsCert = cert;
    options.tlsKey = key;
    options.seedDemo = true;
    Server server(options);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    EXPECT_TRUE(server.baseUrl().startsWith("https://127.0.0.1:"));

    httplib::SSLClient client("127.0.0.1", server.port());
    // The self-signed certificate serves as its own trusted CA.
    client.set_ca_cert_path(cert.toStdString());
    client.enable_server_certificate_verification(true);
    // The password travels as its PasswordHash, not as plain text.
    auto res = client.Post("/api",
                           "islem=sistem.giris&eposta=demo@velor.test&sifre=" +
                               PasswordHash("demo1234").toStdString(),
                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(ReplyValue(QString::fromStdString(res->body), "hesap"), "1");
    server.stop();
}

// The standalone program started on a database, with the port it reports.
struct ServiceProcess {
    QProcess process;
    int port = 0;

    // Listening on port 0 lets the system choose a free port. Startup may take up to 30 s to print
    // its first line.
    bool start(const QString& db) {
        process.start(VELOR_SERVICE_EXE, {"--db", db, "--listen", "127.0.0.1:0", "--seed-demo"});
        if (!process.waitForReadyRead(30000))
            return false;
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        port = line.section(u':', -1).section(u'/', 0, 0).toInt();
        return port > 0;
    }
};

// Guards durability: every write acknowledged before the process is killed outright is in
// the store afterwards.
TEST(ServiceProcessTest, KilledMidWriteLosesNothingAcknowledged) {
    QTemporaryDir dir;
    const QString db = dir.filePath("velor.db");
    ServiceProcess service;
    ASSERT_TRUE(service.start(db));

    httplib::Client client("127.0.0.1", service.port);
    auto signIn = client.Post("/api",
                              "islem=sistem.giris&eposta=demo@velor.test&sifre=" +
                                  PasswordHash("demo1234").toStdString(),
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(signIn);
    const std::string sid = ReplyValue(QString::fromStdString(signIn->body), "SID").toStdString();
    auto companies = client.Post("/api", "islem=firma.get_firma&sess_id=" + sid, "text/plain");
    ASSERT_TRUE(companies);
    // The company id is the first field of the first row, up to the 0x03 separator.
    const std::string fid = companies->body.substr(0, companies->body.find('\x03'));
    ASSERT_TRUE(client.Post("/api", "islem=velor.get_not_list&fid=" + fid + "&sess_id=" + sid,
                            "text/plain"));

    std::atomic<int> acknowledged{0};
    std::vector<std::int64_t> ids(100000);
    std::thread writer([&] {
        httplib::Client c("127.0.0.1", service.port);
        // Writes until the first failed post, which at the latest is the one after the kill.
        for (int i = 0;; ++i) {
            const QString payload = EncodeDataParam({"id=0", "kategori=K" + QString::number(i)});
            auto res =
                c.Post("/api",
                       "islem=velor.add_set_kategori&status=E&data=" + payload.toStdString() +
                           "&sess_id=" + sid,
                       "application/x-www-form-urlencoded");
            if (!res || res->status != 200)
                return;
            // The id is stored before the count rises, so every index below acknowledged holds a
            // recorded id.
            ids[acknowledged] = std::stoll(res->body);
            ++acknowledged;
        }
    });
    // Killed either way, so the writer ends and can be joined before the test may stop.
    const bool enough = velor::test::WaitUntil([&] { return acknowledged >= 40; }, 60000);
    ::kill(pid_t(service.process.processId()), SIGKILL);
    writer.join();
    service.process.waitForFinished(10000);
    // Asserted only after the kill and the join, so a slow run still ends the process and the
    // thread.
    ASSERT_TRUE(enough) << "only " << acknowledged << " writes acknowledged in 60 s";

    // The store is opened after the process has ended.
    Database store(db);
    const int count = acknowledged;
    // Each acknowledged category must exist under its id with the name it was sent.
    for (int i = 0; i < count; ++i) {
        Statement st = store.prepare("SELECT kategori FROM category WHERE id = ?");
        st.bind(1, ids[i]);
        ASSERT_TRUE(st.next()) << "acknowledged category " << ids[i] << " lost";
        EXPECT_EQ(st.text(0), "K" + QString::number(i));
    }
}

// Guards the account command: the password comes from standard input and signs in.
TEST(ServiceProcessTest, AddAccountReadsPasswordFromStdin) {
    QTemporaryDir dir;
    const QString db = dir.filePath("team.db");
    QProcess add;
    add.start(VELOR_SERVICE_EXE, {"add-account", "--db", db, "--email", "ekip@velor.test",
                                  "--company", "Ekip Ltd", "--period", "2025"});
    // The password goes in on standard input with a newline, and closing the channel ends the
    // input.
    add.write("ekipParola\n");
    add.closeWriteChannel();
    ASSERT_TRUE(add.waitForFinished(60000));
    ASSERT_EQ(add.exitCode(), 0) << add.readAllStandardError().toStdString();

    ServiceProcess service;
    ASSERT_TRUE(service.start(db));
    httplib::Client client("127.0.0.1", service.port);
    auto res = client.Post("/api",
                           "islem=sistem.giris&eposta=ekip@velor.test&sifre=" +
                               PasswordHash("ekipParola").toStdString(),
                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    const QString reply = QString::fromStdString(res->body);
    EXPECT_EQ(ReplyValue(reply, "hesap"), "1");
    auto companies = client.Post(
        "/api", "islem=firma.get_firma&sess_id=" + ReplyValue(reply, "SID").toStdString(),
        "text/plain");
    ASSERT_TRUE(companies);
    // The company name comes back in upper case with the Turkish dotted İ.
    EXPECT_NE(companies->body.find("EKİP LTD"), std::string::npos);
    // The demo account is not added to a store that already has accounts.
    auto demo = client.Post("/api",
                            "islem=sistem.giris&eposta=demo@velor.test&sifre=" +
                                PasswordHash("demo1234").toStdString(),
                            "application/x-www-form-urlencoded");
    // Although --seed-demo is passed, the demo account does not exist in this store.
    EXPECT_EQ(ReplyValue(QString::fromStdString(demo->body), "hesap"), "0");
    service.process.terminate();
    EXPECT_TRUE(service.process.waitForFinished(10000));
}

} // namespace
} // namespace velor::service::test
