// The service's own mail: the verification link sent through the operator's relay to a real
// SMTP server, verifying once and only while fresh; the relay password sealed at rest; and a
// failure reply whenever no mail went out.

#include "ServiceFixture.h"

#include "RelaySettings.h"

#include "service/Crypto.h"
#include "service/Database.h"
#include "service/Mailer.h"

#include <httplib.h>

#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>

namespace velor::service::test {
namespace {

using velor::test::SmtpTestServer;

// The one member address every test here signs in with and asks mail for; addAccount creates it
// unverified, so its first sign-in answers "durum" with "B".
const QString NewMember = QStringLiteral("yeni.uye@velor.test");

// Adds helpers on top of ServiceFixture for pointing the service at a test SMTP relay, opening a
// mailed link and acting as NewMember. signInAsNewMember must run before requestMail, because call
// sends the session stored in m_sid.
class VerificationMailTest : public ServiceFixture {
protected:
    // Stores relay settings for `smtp` with the given password in the test database, together with
    // the running server's base URL.
    void useRelay(const SmtpTestServer& smtp, const QString& password) {
        velor::test::UseRelay(dbPath(), smtp, password, m_server->baseUrl());
    }

    // A plain GET, as a mail reader's browser would send. When the connection fails it returns an
    // empty HttpReply, so the status checks that follow fail.
    HttpReply open(const QString& pathAndQuery) {
        httplib::Client client("127.0.0.1", m_server->port());
        auto res = client.Get(pathAndQuery.toStdString());
        if (!res)
            return {};
        return {res->status, QByteArray::fromStdString(res->body)};
    }

    // Signs in again on each call, so the status always shows the account's current state: "B"
    // before the link is opened and "A" after.
    QString durum() { return signInReply().value(QStringLiteral("durum")); }
    HttpReply signInReply() {
        return post("islem=sistem.giris&eposta=" + NewMember.toUtf8() +
                    "&sifre=" + PasswordHash(QStringLiteral("sifre123")).toLatin1());
    }
    // An ASSERT inside a void helper only leaves this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void signInAsNewMember() {
        const HttpReply reply = signInReply();
        ASSERT_EQ(reply.value(QStringLiteral("hesap")), QStringLiteral("1"));
        m_sid = reply.value(QStringLiteral("SID")).toLatin1();
    }
    HttpReply requestMail() {
        return call(QStringLiteral("sistem.eposta_dogrula"),
                    QStringLiteral("&eposta=") + NewMember);
    }
};

// The link arrives at the member's address from the relay's sender, verifies the account once
// (the next sign-in says "A"), and is spent afterwards. Only its hash is stored.
TEST_F(VerificationMailTest, LinkVerifiesOnce) {
    SmtpTestServer smtp;
    VELOR_START_SMTP_OR_SKIP(smtp, SmtpTestServer::Options{});
    // The server's own password, so the relay accepts the login; FailureWhenNoMailGoesOut passes a
    // wrong one.
    useRelay(smtp, smtp.options().password);
    addAccount(NewMember, QStringLiteral("sifre123"), false);
    ASSERT_NO_FATAL_FAILURE(signInAsNewMember());
    EXPECT_EQ(durum(), QStringLiteral("B"));

    EXPECT_EQ(requestMail().body, "OK");
    const auto received = smtp.message(1);
    ASSERT_TRUE(received);
    const QJsonObject& m = *received;
    EXPECT_EQ(m[QStringLiteral("rcpt_tos")].toArray(), QJsonArray({NewMember}));
    EXPECT_EQ(m[QStringLiteral("from")].toString(), QStringLiteral("dogrulama@velor.test"));
    EXPECT_EQ(m[QStringLiteral("subject")].toString(),
              QStringLiteral("VELOR Hesap Takip - E-Posta Adresinizi Doğrulayın"));
    // 43 characters of the URL-safe base64 alphabet is the unpadded length of 32 bytes. The
    // trailing \s makes the token end right there, so a longer token does not match.
    const QRegularExpression linkPattern(
        QStringLiteral(R"(http://127\.0\.0\.1:(\d+)(/dogrula\?t=[A-Za-z0-9_-]{43})\s)"));
    const QRegularExpressionMatch link = linkPattern.match(m[QStringLiteral("text")].toString());
    ASSERT_TRUE(link.hasMatch()) << m[QStringLiteral("text")].toString().toStdString();
    // The link must point back at this running instance, not just at some port.
    EXPECT_EQ(link.captured(1).toInt(), m_server->port());
    // On "/dogrula?t=XYZ", section takes the text after the first '=', which is the bare token
    // "XYZ".
    const QString token = link.captured(2).section(u'=', 1);
    EXPECT_EQ(sqlValue(QStringLiteral("SELECT COUNT(*) FROM verify_token")), 1);
    {
        // Opened in its own scope so the statement and the handle are closed before the service
        // handles the link.
        Database db(dbPath());
        Statement st = db.prepare("SELECT token_hash FROM verify_token");
        ASSERT_TRUE(st.next());
        EXPECT_FALSE(st.blob(0).contains(token.toLatin1())) << "the token is stored hashed";
    }

    const HttpReply first = open(link.captured(2));
    EXPECT_EQ(first.status, 200);
    EXPECT_TRUE(first.text().contains(QStringLiteral("doğrulandı")));
    EXPECT_EQ(durum(), QStringLiteral("A"));

    // The second visit gets 404 and the table is empty, so the first use consumed the token.
    const HttpReply again = open(link.captured(2));
    EXPECT_EQ(again.status, 404);
    EXPECT_TRUE(again.text().contains(QStringLiteral("geçersiz")));
    EXPECT_EQ(sqlValue(QStringLiteral("SELECT COUNT(*) FROM verify_token")), 0);
}

// A link past its day, a made-up token and a missing one verify nobody.
TEST_F(VerificationMailTest, StaleOrUnknownLinksVerifyNobody) {
    SmtpTestServer smtp;
    VELOR_START_SMTP_OR_SKIP(smtp, SmtpTestServer::Options{});
    useRelay(smtp, smtp.options().password);
    addAccount(NewMember, QStringLiteral("sifre123"), false);
    ASSERT_NO_FATAL_FAILURE(signInAsNewMember());
    ASSERT_EQ(requestMail().body, "OK");
    const auto received = smtp.message(1);
    ASSERT_TRUE(received);
    const QRegularExpressionMatch link =
        QRegularExpression(QStringLiteral(R"((/dogrula\?t=[A-Za-z0-9_-]+))"))
            .match((*received)[QStringLiteral("text")].toString());
    ASSERT_TRUE(link.hasMatch());
    // An expiry long past, so the first path below is a real token that has only gone stale.
    sql(QStringLiteral("UPDATE verify_token SET expires = 1"));
    // Three cases: the expired real link, a made-up token shorter than a real one, and no token at
    // all.
    for (const QString& path : {link.captured(1), QStringLiteral("/dogrula?t=AAAAAAAAAAAAAAAA"),
                                QStringLiteral("/dogrula")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(open(path).status, 404);
    }
    EXPECT_EQ(durum(), QStringLiteral("B"));
}

// No relay, or a relay that refuses the login: the request fails, no link stays valid, and the
// account stays unverified. The demo account of the built-in service is verified as it was.
TEST_F(VerificationMailTest, FailureWhenNoMailGoesOut) {
    // useRelay has not been called yet, so the first request runs with no relay configured.
    addAccount(NewMember, QStringLiteral("sifre123"), false);
    ASSERT_NO_FATAL_FAILURE(signInAsNewMember());
    const HttpReply withoutRelay = requestMail();
    // The request still succeeds at the HTTP level; the failure is reported in the body.
    EXPECT_TRUE(withoutRelay.ok());
    EXPECT_NE(withoutRelay.body, "OK");

    SmtpTestServer smtp;
    VELOR_START_SMTP_OR_SKIP(smtp, SmtpTestServer::Options{});
    useRelay(smtp, QStringLiteral("yanlış-parola"));
    EXPECT_NE(requestMail().body, "OK");
    // The relay received nothing, and the next line shows that no token was kept after the failed
    // send.
    EXPECT_EQ(smtp.count(), 0);
    EXPECT_EQ(sqlValue(QStringLiteral("SELECT COUNT(*) FROM verify_token")), 0);
    EXPECT_EQ(durum(), QStringLiteral("B"));

    // The demo account seeded by the fixture keeps status "A" even though the relay fails.
    const HttpReply demo = post("islem=sistem.giris&eposta=demo@velor.test&sifre=" +
                                PasswordHash(QStringLiteral("demo1234")).toLatin1());
    EXPECT_EQ(demo.value(QStringLiteral("durum")), QStringLiteral("A"));
}

// `velor-service set smtp_password` reads the password from stdin and stores it sealed with
// the service's key; `add-account --unverified` then mails the new member the link at once.
TEST_F(VerificationMailTest, CommandLineSealsThePasswordAndMailsNewMembers) {
    SmtpTestServer smtp;
    VELOR_START_SMTP_OR_SKIP(smtp, SmtpTestServer::Options{});
    // A placeholder password. The real one is then stored through the command line, so reading
    // back the server's password shows that the command stored it.
    useRelay(smtp, QStringLiteral("geçici"));
    // Starts the service executable on the same database and writes `input` to its stdin. It
    // closes stdin so the program sees end of input, waits up to 30 seconds and returns the exit
    // code.
    auto run = [&](const QStringList& args, const QByteArray& input) {
        QProcess p;
        p.start(QStringLiteral(VELOR_SERVICE_EXE),
                QStringList{QStringLiteral("--db"), dbPath()} + args);
        EXPECT_TRUE(p.waitForStarted());
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.exitCode();
    };
    EXPECT_EQ(run({QStringLiteral("set"), QStringLiteral("smtp_password")},
                  smtp.options().password.toUtf8() + '\n'),
              0);
    {
        Database db(dbPath());
        Statement st = db.prepare("SELECT value FROM setting WHERE key = 'smtp_password'");
        ASSERT_TRUE(st.next());
        // The stored text does not contain the password in the clear, yet opening it with the key
        // file beside the database gives it back.
        EXPECT_FALSE(st.text(0).contains(smtp.options().password));
        const RelaySettings relay =
            ReadRelay(db, SecretBox::FromKeyFile(dbPath() + QStringLiteral(".key")));
        EXPECT_EQ(relay.password, smtp.options().password);
    }
    EXPECT_NE(run({QStringLiteral("set"), QStringLiteral("smtp_password"), QStringLiteral("x")},
                  QByteArray()),
              0)
        << "a password on the command line is refused";

    // The new member's password comes on stdin. The mail goes out through the relay whose password
    // the earlier `set` command stored.
    EXPECT_EQ(run({QStringLiteral("add-account"), QStringLiteral("--email"), NewMember,
                   QStringLiteral("--company"), QStringLiteral("Yeni Firma"),
                   QStringLiteral("--unverified")},
                  "sifre123\n"),
              0);
    const auto received = smtp.message(1);
    ASSERT_TRUE(received);
    EXPECT_EQ((*received)[QStringLiteral("rcpt_tos")].toArray(), QJsonArray({NewMember}));
    EXPECT_TRUE(
        (*received)[QStringLiteral("text")].toString().contains(QStringLiteral("/dogrula?t=")));
}

} // namespace
} // namespace velor::service::test
