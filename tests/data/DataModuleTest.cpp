#include "data/DataModule.h"
#include "core/CommonUtils.h"
#include "service/Database.h"
#include "service/Seed.h"
#include "service/Server.h"
#include "support/DemoService.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

using velor::core::SignInResult;

namespace {

const QString DemoEmail = QStringLiteral("demo@velor.test");
const QString DemoPassword = QStringLiteral("demo1234");

// Each test gets its own service on a fresh database, seeded with the demo account.
class SignInTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_dbPath = m_dir.filePath(QStringLiteral("service.db"));
        ASSERT_NO_FATAL_FAILURE(velor::test::StartDemoService(m_dbPath, m_server));
    }
    void TearDown() override {
        qunsetenv("VELOR_SERVICE_URL");
        m_server.reset();
    }

    // A second account, added straight to the store as the service's account command does.
    void addAccount(const QString& email, const QString& password, bool verified) {
        velor::service::Database db(m_dbPath);
        velor::service::Transaction transaction(db);
        ASSERT_GT(velor::service::CreateAccount(db, email, PasswordHash(password).toUtf8(),
                                                verified, QDateTime::currentSecsSinceEpoch()),
                  0);
        transaction.commit();
    }

    // A request that only a live session may make (the service refuses it with a status).
    bool sessionWorks(QString* reply = nullptr) {
        QString ignored;
        return m_dm.PostRequest(QStringLiteral("islem=firma.get_firma"), reply ? *reply : ignored);
    }

    QTemporaryDir m_dir;
    QString m_dbPath;
    std::unique_ptr<velor::service::Server> m_server;
    TDM m_dm;
};

// Guards against the demo account not signing in, or a session the service does not accept.
TEST_F(SignInTest, DemoAccountSignsInAndTheSessionIsAccepted) {
    EXPECT_EQ(DM, &m_dm);
    ASSERT_EQ(m_dm.SignIn(QStringLiteral("  ") + DemoEmail, DemoPassword), SignInResult::SignedIn);
    EXPECT_FALSE(m_dm.SessionID.isEmpty());
    EXPECT_EQ(m_dm.UserEmail, DemoEmail);
    EXPECT_EQ(m_dm.PasswordHashOnFile, PasswordHash(DemoPassword));
    QString companies;
    EXPECT_TRUE(sessionWorks(&companies));
    EXPECT_FALSE(companies.trimmed().isEmpty());
}

// Guards against a wrong password signing in, or leaving the previous session in place.
TEST_F(SignInTest, WrongPasswordIsRefusedAndReplacesTheSession) {
    ASSERT_EQ(m_dm.SignIn(DemoEmail, DemoPassword), SignInResult::SignedIn);
    const QString previous = m_dm.SessionID;
    EXPECT_EQ(m_dm.SignIn(DemoEmail, QStringLiteral("demo12345")), SignInResult::WrongCredentials);
    EXPECT_NE(m_dm.SessionID, previous);
    EXPECT_EQ(m_dm.SignIn(QStringLiteral("kimse@velor.test"), DemoPassword),
              SignInResult::WrongCredentials);
}

// Guards against an unverified account being treated as verified (or refused).
TEST_F(SignInTest, UnverifiedAccountSignsInWithResultThree) {
    addAccount(QStringLiteral("yeni@velor.test"), QStringLiteral("Gizli123"), false);
    ASSERT_EQ(m_dm.SignIn(QStringLiteral("yeni@velor.test"), QStringLiteral("Gizli123")),
              SignInResult::Unverified);
    EXPECT_TRUE(sessionWorks());
    // The test service has no mail relay: the resend is a failure, not a promise of a mail.
    EXPECT_FALSE(m_dm.resendVerification());
}

// Guards against the second password change of a session checking against the old password,
// and against Turkish letters hashing differently on the two sides.
TEST_F(SignInTest, TwoPasswordChangesInOneSession) {
    ASSERT_EQ(m_dm.SignIn(DemoEmail, DemoPassword), SignInResult::SignedIn);
    const QString first = QStringLiteral("Çağrı şifre");
    const QString second = QStringLiteral("İkinci Ğüz");
    ASSERT_TRUE(m_dm.changePassword(first));
    EXPECT_EQ(m_dm.PasswordHashOnFile, PasswordHash(first));
    ASSERT_TRUE(m_dm.changePassword(second));
    EXPECT_EQ(m_dm.PasswordHashOnFile, PasswordHash(second));

    EXPECT_EQ(m_dm.SignIn(DemoEmail, first), SignInResult::WrongCredentials);
    EXPECT_EQ(m_dm.SignIn(DemoEmail, DemoPassword), SignInResult::WrongCredentials);
    EXPECT_EQ(m_dm.SignIn(DemoEmail, QStringLiteral(" ") + second), SignInResult::SignedIn);
    EXPECT_EQ(m_dm.PasswordHashOnFile, PasswordHash(second));
}

// Guards against the sign-out notice leaving the session usable.
TEST_F(SignInTest, SignOutNoticeEndsTheSession) {
    ASSERT_EQ(m_dm.SignIn(DemoEmail, DemoPassword), SignInResult::SignedIn);
    ASSERT_TRUE(sessionWorks());
    m_dm.sendSignOutNotice();
    EXPECT_FALSE(sessionWorks());
}

// Guards against the user data record not reaching the service whole (read back at sign-in).
TEST_F(SignInTest, SavedUserDataComesBackAtTheNextSignIn) {
    ASSERT_EQ(m_dm.SignIn(DemoEmail, DemoPassword), SignInResult::SignedIn);
    velor::core::UserData data = m_dm.currentUserData();
    data.MailService = 3;
    data.SmtpHost = QStringLiteral("smtp.örnek.com");
    data.SmtpPort = 465;
    data.SmtpSsl = 1;
    data.SmtpUser = QStringLiteral("ali@örnek.com");
    data.SmtpPassword = QString::fromLatin1(Base64Encode("gizli şey").trimmed());
    data.UserRateId = 2;
    ASSERT_TRUE(m_dm.saveUserData(data));

    ASSERT_EQ(m_dm.SignIn(DemoEmail, DemoPassword), SignInResult::SignedIn);
    EXPECT_EQ(m_dm.MailService, 3);
    EXPECT_EQ(m_dm.SmtpHost, data.SmtpHost);
    EXPECT_EQ(m_dm.SmtpPort, 465);
    EXPECT_EQ(m_dm.SmtpSsl, 1);
    EXPECT_EQ(m_dm.SmtpUser, data.SmtpUser);
    EXPECT_EQ(m_dm.SmtpPassword, data.SmtpPassword);
    EXPECT_EQ(m_dm.UserRateId, 2);
}

} // namespace
