/*
 * Drives a service on a temporary, demo-seeded database over HTTP. SetUp starts the server, call
 * and callAs build form-encoded requests, and post sends each one on a fresh client. Rows splits
 * list replies by row and field separators. addAccount, sql and sqlValue open their own
 * connections to the same database file while the server runs.
 */
#include "ServiceFixture.h"

#include "service/Database.h"
#include "service/Seed.h"

#include <httplib.h>

#include <QDateTime>

namespace velor::service::test {

QList<QStringList> Rows(const HttpReply& reply) {
    QList<QStringList> rows;
    // The text splits by row separator first and then each row by field separator, so field k of a
    // row is index k.
    for (const QString& row : SplitByChar(reply.text(), RowSeparator))
        rows.append(SplitByChar(row, FieldSeparator));
    return rows;
}

void ServiceFixture::SetUp() {
    // A failed ASSERT ends only set-up; if it fails here, m_server stays null and TearDown skips
    // stop().
    ASSERT_TRUE(m_dir.isValid());
    ServerOptions options;
    options.dbPath = dbPath();
    options.seedDemo = true;
    m_server = std::make_unique<Server>(options);
    QString error;
    ASSERT_TRUE(m_server->start(&error)) << error.toStdString();
}

void ServiceFixture::TearDown() {
    if (m_server)
        m_server->stop();
}

HttpReply ServiceFixture::post(const QByteArray& body, bool gzip) {
    httplib::Client client("127.0.0.1", m_server->port());
    client.set_decompress(true);
    httplib::Headers headers;
    if (gzip)
        headers.emplace("Accept-Encoding", "gzip");
    auto res =
        client.Post("/api", headers, body.toStdString(), "application/x-www-form-urlencoded");
    // A failed connection yields status 0 and an empty body, which ok() reports as not 200.
    if (!res)
        return {};
    return {res->status, QByteArray::fromStdString(res->body)};
}

HttpReply ServiceFixture::call(const QString& op, const QString& params) {
    return callAs(m_sid, op, params);
}

HttpReply ServiceFixture::callAs(const QByteArray& sid, const QString& op, const QString& params) {
    // params must begin with "&". sess_id goes last and only for a non-empty sid, which lets
    // callAs({}) send a request with no session.
    QByteArray body = "islem=" + op.toUtf8() + params.toUtf8();
    if (!sid.isEmpty())
        body += "&sess_id=" + sid;
    return post(body);
}

QString ServiceFixture::data(const QStringList& items, const char* name) {
    return u'&' + QString::fromLatin1(name) + u'=' + EncodeDataParam(items);
}

QByteArray ServiceFixture::signIn(const QString& email, const QString& password) {
    const HttpReply r = post("islem=sistem.giris&eposta=" + email.toUtf8() +
                             "&sifre=" + PasswordHash(password).toLatin1() +
                             "&ver=1.0.0&mac=" + Base64Encode("00:11:22:33:44:55"));
    // Returns the reply's SID value, which is empty when sign-in fails; openDemoCompany checks for
    // that.
    return r.value("SID").toLatin1();
}

std::int64_t ServiceFixture::openDemoCompany() {
    m_sid = signIn("demo@velor.test", "demo1234");
    EXPECT_FALSE(m_sid.isEmpty());
    const HttpReply companies = call("firma.get_firma");
    const auto rows = Rows(companies);
    // The demo user is expected to own exactly one company, whose number becomes m_company.
    EXPECT_EQ(rows.size(), 1);
    m_company = rows.value(0).value(0).toLongLong();
    EXPECT_TRUE(call("velor.get_not_list", "&fid=" + QString::number(m_company)).ok());
    return m_company;
}

std::int64_t ServiceFixture::addAccount(const QString& email, const QString& password,
                                        bool verified, std::int64_t* companyId,
                                        std::int64_t successor) {
    Database db(dbPath());
    const std::int64_t now = ToUnixSeconds(QDateTime::currentDateTime());
    const std::int64_t account =
        CreateAccount(db, email, PasswordHash(password).toLatin1(), verified, now);
    const std::int64_t company = CreateCompany(db, account, "BAŞKA FİRMA", 2024, "TL", now);
    // A positive successor writes the company's devir column; 0 leaves it untouched.
    if (successor > 0)
        db.prepare("UPDATE company SET devir = ? WHERE id = ?")
            .bind(1, successor)
            .bind(2, company)
            .run();
    if (companyId)
        *companyId = company;
    return account;
}

void ServiceFixture::sql(const QString& statement) {
    Database db(dbPath());
    db.exec("PRAGMA foreign_keys=ON");
    db.exec(statement.toUtf8().constData());
}

std::int64_t ServiceFixture::sqlValue(const QString& query) {
    Database db(dbPath());
    const QByteArray text = query.toUtf8();
    Statement st = db.prepare(text.constData());
    // Returns the first column of the first row, or -1 when the query yields no row.
    return st.next() ? st.integer(0) : -1;
}

} // namespace velor::service::test
