/*
 * Tests Session's account calls against a local CaptureServer, which returns a scripted reply with
 * a status and records the last request body. Before each test the fixture points
 * VELOR_SERVICE_URL at that server and sets the version and MAC that appear in the sign-in body.
 * The tests compare exact form-encoded bodies, check how reply keys fill the session fields and
 * map to SignInResult, and check that refused, partial or malformed replies keep earlier values.
 */
#include "core/Session.h"
#include "core/CommonUtils.h"
#include "tests/core/CaptureServer.h"

#include <gtest/gtest.h>

#include <QUrl>

using velor::core::Session;
using velor::core::SignInResult;
using velor::core::UserData;
using velor::test::CaptureServer;

namespace {

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT ends the test here, since every call below needs the server.
        ASSERT_TRUE(m_server.start());
        qputenv("VELOR_SERVICE_URL", m_server.url().toUtf8());
        m_session.AppVersion = QStringLiteral("1.2.3");
        m_session.MacID = QStringLiteral("AA:BB:CC:DD:EE:FF");
    }
    // Unsets the address so no later test inherits this server's loopback URL.
    void TearDown() override { qunsetenv("VELOR_SERVICE_URL"); }

    SignInResult signIn(const std::string& reply) {
        m_server.setReply(reply);
        return m_session.SignIn(QStringLiteral("demo@velor.test"), QStringLiteral("demo1234"));
    }

    // A reply carrying every key sign-in reads. Sign-in still succeeds despite the leading '&' and
    // the empty msix_update_url. Its values are the ones checked field by field below.
    static constexpr const char* FullReply =
        "&SID=sid-1&hesap=1&durum=A&sifre=abc&e_servis=2&e_smtp=smtp.ornek.com&e_port=587"
        "&e_ssl=1&e_user=ali@ornek.com&e_pass=cGFzcw==&u_rate_id=4&update_url=https://u/x.exe"
        "&msix_update_url=&rate_id=5&rate_url=https://r&haber_id=7&haber_url=https://n"
        "&haber_en=640&haber_boy=480";

    CaptureServer m_server;
    Session m_session;
};

// Guards against an untrimmed or unescaped address, an untrimmed password hash or a wrong
// field order in the sign-in body.
TEST_F(SessionTest, SignInSendsTrimmedAddressAndHash) {
    // typed is what the user enters, sent is its percent-encoded form in the body, and stored is
    // the trimmed UserEmail. In the second case '+', '&', '=' and '@' become %2B, %26, %3D and
    // %40, so the address cannot add a field such as sess_id to the body.
    const struct {
        const char* typed;
        const char* sent;
        const char* stored;
    } cases[] = {
        {"  ayşe@örnek.com \t", "ay%C5%9Fe%40%C3%B6rnek.com", "ayşe@örnek.com"},
        {"a+b&sess_id=x@c.d", "a%2Bb%26sess_id%3Dx%40c.d", "a+b&sess_id=x@c.d"},
    };
    m_server.setReply(FullReply);
    for (const auto& c : cases) {
        m_session.SessionID.clear();
        // The password has spaces around it, yet the expected hash is of "Şifre12", so it is
        // trimmed before hashing.
        m_session.SignIn(QString::fromUtf8(c.typed), QStringLiteral(" Şifre12 "));
        // Field order is islem, eposta, sifre, ver, mac, and mac carries MacID after Base64Encode.
        EXPECT_EQ(m_server.last().body,
                  std::string("islem=sistem.giris&eposta=") + c.sent +
                      "&sifre=" + PasswordHash(QStringLiteral("Şifre12")).toStdString() +
                      "&ver=1.2.3&mac=" + Base64Encode("AA:BB:CC:DD:EE:FF").toStdString());
        EXPECT_EQ(m_session.UserEmail, QString::fromUtf8(c.stored));
    }
}

// Guards against misread session fields after a full sign-in reply.
TEST_F(SessionTest, SignInFillsEverySessionField) {
    ASSERT_EQ(signIn(FullReply), SignInResult::SignedIn);
    EXPECT_EQ(m_session.SessionID, "sid-1");
    EXPECT_EQ(m_session.PasswordHashOnFile, "abc");
    EXPECT_EQ(m_session.MailService, 2);
    EXPECT_EQ(m_session.SmtpHost, "smtp.ornek.com");
    EXPECT_EQ(m_session.SmtpPort, 587);
    EXPECT_EQ(m_session.SmtpSsl, 1);
    EXPECT_EQ(m_session.SmtpUser, "ali@ornek.com");
    EXPECT_EQ(m_session.SmtpPassword, "cGFzcw==");
    EXPECT_EQ(m_session.UserRateId, 4);
    EXPECT_EQ(m_session.UpdateUrl, "https://u/x.exe");
    // An empty msix_update_url yields an empty StoreUpdateUrl rather than keeping an older value.
    EXPECT_EQ(m_session.StoreUpdateUrl, "");
    EXPECT_EQ(m_session.RateId, 5);
    EXPECT_EQ(m_session.RateUrl, "https://r");
    EXPECT_EQ(m_session.NewsId, 7);
    EXPECT_EQ(m_session.NewsUrl, "https://n");
    EXPECT_EQ(m_session.NewsWidth, 640);
    EXPECT_EQ(m_session.NewsHeight, 480);
}

// Guards against the four results being mixed up, and against a refused sign-in keeping
// the old session identifier.
TEST_F(SessionTest, SignInResults) {
    // Each reply is paired with its HTTP status. hesap=11 is refused like hesap=0, so only 1
    // counts as an account. durum other than A gives Unverified. A blank body or a 500 status
    // gives NoAnswer and keeps the preset "before" identifier. A refused reply still sets SID.
    const struct {
        const char* reply;
        int status;
        SignInResult result;
        const char* sessionId;
    } cases[] = {
        {"hesap=0&SID=x", 200, SignInResult::WrongCredentials, "x"},
        {"hesap=1&durum=B&SID=y&e_servis=0&e_port=0&e_ssl=0", 200, SignInResult::Unverified, "y"},
        {"hesap=1&durum=A&SID=z&e_servis=0&e_port=0&e_ssl=0", 200, SignInResult::SignedIn, "z"},
        {"hesap=11&durum=A&SID=w", 200, SignInResult::WrongCredentials, "w"},
        {" \r\n", 200, SignInResult::NoAnswer, "before"},
        {"hesap=1&SID=q", 500, SignInResult::NoAnswer, "before"},
    };
    for (const auto& c : cases) {
        // Presetting a known identifier shows whether a reply replaced it or left it alone.
        m_session.SessionID = QStringLiteral("before");
        m_server.setReply(c.reply, c.status);
        EXPECT_EQ(m_session.SignIn(QStringLiteral("a@b.c"), QStringLiteral("x")), c.result)
            << c.reply;
        EXPECT_EQ(m_session.SessionID, QString::fromLatin1(c.sessionId)) << c.reply;
    }
}

// Guards against conditional keys overwriting earlier values when a later reply lacks them.
TEST_F(SessionTest, AbsentConditionalKeysKeepEarlierValues) {
    ASSERT_EQ(signIn(FullReply), SignInResult::SignedIn);
    // The second reply sends empty u_rate_id and rate_id. It omits update_url, rate_url and
    // haber_id, and sends haber_url without haber_id.
    ASSERT_EQ(signIn("SID=sid-2&hesap=1&durum=A&sifre=def&e_servis=0&e_smtp=&e_port=25&e_ssl=0"
                     "&e_user=&e_pass=&u_rate_id=&rate_id=&haber_url=https://ignored"),
              SignInResult::SignedIn);
    EXPECT_EQ(m_session.SessionID, "sid-2");
    EXPECT_EQ(m_session.PasswordHashOnFile, "def");
    EXPECT_EQ(m_session.SmtpPort, 25);
    // UpdateUrl is cleared although update_url is absent, unlike the conditional keys checked
    // below.
    EXPECT_EQ(m_session.UpdateUrl, "");
    EXPECT_EQ(m_session.UserRateId, 4);
    EXPECT_EQ(m_session.RateId, 5);
    EXPECT_EQ(m_session.RateUrl, "https://r");
    EXPECT_EQ(m_session.NewsId, 7);
    // haber_url without haber_id is ignored, so NewsUrl and NewsId keep the first reply's values.
    EXPECT_EQ(m_session.NewsUrl, "https://n");
    EXPECT_EQ(m_session.NewsWidth, 640);
}

// Guards against a malformed number half-filling the session or escaping as an exception
// into the window that called SignIn.
TEST_F(SessionTest, MalformedNumberIsNoAnswerAndChangesNothingElse) {
    ASSERT_EQ(signIn(FullReply), SignInResult::SignedIn);
    // Three bad replies: a non-numeric e_port, a missing e_port, and a haber_id of 9 without
    // haber_url, haber_en or haber_boy.
    for (const char* reply :
         {"SID=s3&hesap=1&durum=A&sifre=new&e_servis=1&e_port=58x&e_ssl=0",
          "SID=s3&hesap=1&durum=A&sifre=new&e_servis=1&e_ssl=0",
          "SID=s3&hesap=1&durum=A&sifre=new&e_servis=1&e_port=1&e_ssl=0&haber_id=9"}) {
        EXPECT_EQ(signIn(reply), SignInResult::NoAnswer) << reply;
        // SID is taken even though the result is NoAnswer, while sifre, e_servis and haber_id are
        // not applied.
        EXPECT_EQ(m_session.SessionID, "s3");
        EXPECT_EQ(m_session.PasswordHashOnFile, "abc");
        EXPECT_EQ(m_session.MailService, 2);
        EXPECT_EQ(m_session.NewsId, 7);
    }
}

// Guards against a password change that is not recorded, or recorded on a failed reply.
TEST_F(SessionTest, ChangePasswordFollowsTheNewHashOnlyOnOk) {
    m_session.SessionID = QStringLiteral("S");
    m_session.PasswordHashOnFile = QStringLiteral("old");
    m_server.setReply("HATA");
    EXPECT_FALSE(m_session.changePassword(QStringLiteral("yeniŞifre")));
    EXPECT_EQ(m_session.PasswordHashOnFile, "old");
    // The surrounding space and CR LF are tolerated, so the reply is trimmed before it is compared
    // with OK.
    m_server.setReply(" OK\r\n");
    EXPECT_TRUE(m_session.changePassword(QStringLiteral("yeniŞifre")));
    const QString hash = PasswordHash(QStringLiteral("yeniŞifre"));
    EXPECT_EQ(m_session.PasswordHashOnFile, hash);
    EXPECT_EQ(m_server.last().body,
              "islem=sistem.set_sifre&sifre=" + hash.toStdString() + "&sess_id=S");
}

// Guards against wrong bodies of the sign-out notice and the verification resend.
TEST_F(SessionTest, SignOutNoticeAndVerificationResend) {
    m_session.SessionID = QStringLiteral("S9");
    m_session.UserEmail = QStringLiteral("ali@ornek.com");
    // No reply is set and no result is checked here; only the body of the notice matters.
    m_session.sendSignOutNotice();
    EXPECT_EQ(m_server.last().body, "islem=sistem.cikis&sess_id=S9");
    m_server.setReply("OK");
    EXPECT_TRUE(m_session.resendVerification());
    // The stored address is percent-encoded again when it is sent, so '@' becomes %40.
    EXPECT_EQ(m_server.last().body,
              "islem=sistem.eposta_dogrula&eposta=ali%40ornek.com&sess_id=S9");
    m_server.setReply("NO");
    EXPECT_FALSE(m_session.resendVerification());
}

// Guards against the user data record being sent partially or in another order.
TEST_F(SessionTest, SaveUserDataSendsTheWholeRecordInOrder) {
    // The fields are in the same order as the serialized keys: e_servis, e_smtp, e_port, e_ssl,
    // e_user, e_pass, u_rate_id.
    UserData data{
        1, QStringLiteral("smtp.x"), 465, 1, QStringLiteral("ş@x"), QStringLiteral("cA=="), 3};
    m_server.setReply("OK");
    EXPECT_TRUE(m_session.saveUserData(data));
    const std::string body = m_server.last().body;
    const std::string prefix = "islem=sistem.set_userdata&data=";
    // rfind with position 0 returns 0 only when the body starts with the prefix.
    ASSERT_EQ(body.rfind(prefix, 0), 0u);
    const QByteArray payload = QByteArray::fromStdString(body.substr(prefix.size()));
    // The data field is reversed in two steps: percent-decoding first, then Base64Decode, to reach
    // the PHP-style serialized array.
    const QByteArray serialized = Base64Decode(QByteArray::fromPercentEncoding(payload));
    // Every value is sent as a string with its byte length: 465 gives s:3:"465", and "ş@x" gives
    // s:4 because ş takes two UTF-8 bytes.
    EXPECT_EQ(QString::fromUtf8(serialized),
              QStringLiteral("a:7:{s:8:\"e_servis\";s:1:\"1\";s:6:\"e_smtp\";s:6:\"smtp.x\";"
                             "s:6:\"e_port\";s:3:\"465\";s:5:\"e_ssl\";s:1:\"1\";"
                             "s:6:\"e_user\";s:4:\"ş@x\";s:6:\"e_pass\";s:4:\"cA==\";"
                             "s:9:\"u_rate_id\";s:1:\"3\";}"));
}

} // namespace
