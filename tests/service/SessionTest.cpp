#include "ServiceFixture.h"

#include "core/Clock.h"

#include <QFileInfo>

namespace velor::service::test {
namespace {

using SessionTest = ServiceFixture;

// Guards the sign-in reply: every key the client reads, in the order it reads them.
TEST_F(SessionTest, SignInAnswersEveryAccountKey) {
    const HttpReply r = post("islem=sistem.giris&eposta=demo@velor.test&sifre=" +
                             PasswordHash("demo1234").toLatin1() + "&ver=1.0.0&mac=QUJD");
    ASSERT_TRUE(r.ok());
    const QStringList keys = [&] {
        QStringList k;
        for (const QString& item : r.text().split(u'&'))
            k << item.section(u'=', 0, 0);
        return k;
    }();
    EXPECT_EQ(keys, (QStringList{"SID", "hesap", "durum", "sifre", "e_servis", "e_smtp", "e_port",
                                 "e_ssl", "e_user", "e_pass", "update_url", "msix_update_url"}));
    EXPECT_EQ(r.value("SID").size(), 32);
    EXPECT_EQ(r.value("hesap"), "1");
    EXPECT_EQ(r.value("durum"), "A");
    EXPECT_EQ(r.value("sifre"), PasswordHash("demo1234"));
    bool numeric = false;
    r.value("e_port").toInt(&numeric);
    EXPECT_TRUE(numeric);
}

// Guards against a sign-in with a wrong password, an unknown address or a malformed hash.
TEST_F(SessionTest, WrongCredentialsAreRefusedWithHesapZero) {
    const struct {
        const char* email;
        QByteArray hash;
    } cases[] = {
        {"demo@velor.test", PasswordHash("demo12345").toLatin1()},
        {"nobody@velor.test", PasswordHash("demo1234").toLatin1()},
        {"demo@velor.test", "not-a-hash"},
        {"demo@velor.test", PasswordHash("demo1234").toUpper().toLatin1()},
        {"", PasswordHash("demo1234").toLatin1()},
    };
    for (const auto& c : cases) {
        const HttpReply r =
            post(QByteArray("islem=sistem.giris&eposta=") + c.email + "&sifre=" + c.hash);
        EXPECT_TRUE(r.ok()) << c.email;
        EXPECT_EQ(r.value("hesap"), "0") << c.email << " " << c.hash.constData();
        EXPECT_EQ(r.value("SID"), "");
    }
}

// Guards the unverified account: signed in, but "durum" is not "A"; address case is ignored.
TEST_F(SessionTest, UnverifiedAccountSignsInWithOtherStatus) {
    addAccount("Yeni@Velor.test", "parola123", false);
    const HttpReply r = post("islem=sistem.giris&eposta=yeni@velor.test&sifre=" +
                             PasswordHash("parola123").toLatin1());
    EXPECT_EQ(r.value("hesap"), "1") << r.status << r.body.constData();
    EXPECT_NE(r.value("durum"), "A");
    EXPECT_FALSE(r.value("SID").isEmpty());
}

// Guards session checks: no token, a made-up token and an ended session are all refused.
TEST_F(SessionTest, OperationsNeedALiveSession) {
    EXPECT_EQ(call("firma.get_firma").status, 403);
    EXPECT_EQ(callAs("0123456789abcdef0123456789abcdef", "firma.get_firma").status, 403);
    EXPECT_EQ(callAs("'; DROP TABLE session; --", "firma.get_firma").status, 403);
    m_sid = signIn("demo@velor.test", "demo1234");
    ASSERT_TRUE(call("firma.get_firma").ok());
    EXPECT_EQ(call("sistem.cikis").body, "OK");
    EXPECT_EQ(call("firma.get_firma").status, 403);
}

// Guards that two sign-ins get different sessions and ending one leaves the other alive.
TEST_F(SessionTest, SessionsAreIndependent) {
    const QByteArray a = signIn("demo@velor.test", "demo1234");
    const QByteArray b = signIn("demo@velor.test", "demo1234");
    ASSERT_NE(a, b);
    EXPECT_TRUE(callAs(a, "sistem.cikis").ok());
    EXPECT_TRUE(callAs(b, "firma.get_firma").ok());
}

// Guards the "velor" operations before a company is chosen: there is nothing to act on.
TEST_F(SessionTest, CompanyOperationsNeedACompanyChoice) {
    m_sid = signIn("demo@velor.test", "demo1234");
    EXPECT_EQ(call("velor.get_form_data").status, 403);
    EXPECT_EQ(call("velor.get_kategori").status, 403);
}

// Guards the company list's field order (the client reads fields by position).
TEST_F(SessionTest, CompanyListFields) {
    openDemoCompany();
    const auto rows = Rows(call("firma.get_firma"));
    ASSERT_EQ(rows.size(), 1);
    const QStringList& f = rows[0];
    ASSERT_EQ(f.size(), 20);
    EXPECT_GT(f[0].toLongLong(), 0);
    EXPECT_EQ(f[1], "1");                                 // DURUM
    EXPECT_EQ(f[2].toInt(), velor::core::Today().year()); // DONEM
    EXPECT_EQ(f[3], "TL");                                // DOVIZ
    EXPECT_EQ(f[4], QString("DEMO TİCARET LTD. ŞTİ."));   // UNVAN
    EXPECT_EQ(f[10], QString("İstanbul"));                // IL
    EXPECT_GT(f[16].toLongLong(), 0);                     // UPDATE
    EXPECT_EQ(f[18], "0");                                // DEVIR
}

// Guards the company list order: period descending, then number ascending.
TEST_F(SessionTest, CompanyListIsOrderedByPeriod) {
    m_sid = signIn("demo@velor.test", "demo1234");
    sql("INSERT INTO company (account_id, donem, unvan) SELECT id, 2019, 'ESKİ' FROM account");
    sql("INSERT INTO company (account_id, donem, unvan) SELECT id, 2099, 'YENİ' FROM account");
    const auto rows = Rows(call("firma.get_firma"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][2], "2099");
    EXPECT_EQ(rows[2][2], "2019");
}

// Guards company choice: another account's company can be neither opened nor changed.
TEST_F(SessionTest, AnotherAccountsCompanyIsRefused) {
    std::int64_t foreign = 0;
    addAccount("other@velor.test", "parola123", true, &foreign);
    openDemoCompany();
    EXPECT_EQ(call("velor.get_not_list", "&fid=" + QString::number(foreign)).status, 403);
    const QStringList company{"fid=" + QString::number(foreign),
                              "durum=1",
                              "donem=2024",
                              "doviz=TL",
                              "unvan=ELE GEÇİRİLDİ",
                              "yetkili=",
                              "gsm=",
                              "tel=",
                              "faks=",
                              "adres=",
                              "il=",
                              "ilce=",
                              "vd=",
                              "vn=",
                              "eposta=",
                              "web="};
    EXPECT_EQ(call("firma.set_firma", data(company)).status, 403);
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM company WHERE unvan = 'ELE GEÇİRİLDİ'"), 0);
    // The session still works on its own company.
    EXPECT_TRUE(call("velor.get_kategori").ok());
}

// Guards the company save: the record changes and answers "OK"; the list shows it.
TEST_F(SessionTest, CompanySaveChangesTheRecord) {
    const std::int64_t fid = openDemoCompany();
    const QStringList company{"fid=" + QString::number(fid),
                              "durum=1",
                              "donem=2031",
                              "doviz=EUR",
                              "unvan=YENİ UNVAN",
                              "yetkili=Ali Veli",
                              "gsm=1",
                              "tel=2",
                              "faks=3",
                              "adres=Adres",
                              "il=Bursa",
                              "ilce=Nilüfer",
                              "vd=VD",
                              "vn=VN",
                              "eposta=a@b.com",
                              "web=w"};
    EXPECT_EQ(call("firma.set_firma", data(company)).body, "OK");
    const QStringList f = Rows(call("firma.get_firma")).value(0);
    EXPECT_EQ(f.mid(2, 3), (QStringList{"2031", "EUR", "YENİ UNVAN"}));
    EXPECT_EQ(f.mid(5, 11), (QStringList{"Ali Veli", "1", "2", "3", "Adres", "Bursa", "Nilüfer",
                                         "VD", "VN", "a@b.com", "w"}));
}

// Guards the password change: the old password stops working, the new one signs in.
TEST_F(SessionTest, PasswordChange) {
    m_sid = signIn("demo@velor.test", "demo1234");
    EXPECT_EQ(call("sistem.set_sifre", "&sifre=" + PasswordHash("yeniŞifre")).body, "OK");
    EXPECT_EQ(call("sistem.set_sifre", "&sifre=123").status, 400);
    EXPECT_TRUE(signIn("demo@velor.test", "demo1234").isEmpty());
    EXPECT_FALSE(signIn("demo@velor.test", "yeniŞifre").isEmpty());
}

// Guards the user data: saved values come back at the next sign-in, the SMTP password in the
// base64 form it was sent in, and it is not stored in the clear.
TEST_F(SessionTest, UserDataRoundTripsAndSealsThePassword) {
    m_sid = signIn("demo@velor.test", "demo1234");
    const QString secret = QString::fromLatin1(Base64Encode("gizli-Parola+1"));
    const QStringList items{"e_servis=3", "e_smtp=smtp.example.com", "e_port=465",
                            "e_ssl=1",    "e_user=ben@example.com",  "e_pass=" + secret,
                            "u_rate_id=7"};
    EXPECT_EQ(call("sistem.set_userdata", data(items)).body, "OK");
    const HttpReply r = post("islem=sistem.giris&eposta=demo@velor.test&sifre=" +
                             PasswordHash("demo1234").toLatin1());
    EXPECT_EQ(r.value("e_servis"), "3");
    EXPECT_EQ(r.value("e_smtp"), "smtp.example.com");
    EXPECT_EQ(r.value("e_port"), "465");
    EXPECT_EQ(r.value("e_ssl"), "1");
    EXPECT_EQ(r.value("e_user"), "ben@example.com");
    EXPECT_EQ(r.value("e_pass"), secret);
    EXPECT_EQ(r.value("u_rate_id"), "7");
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM account WHERE instr(e_pass, 'gizli') > 0 OR "
                       "instr(e_pass, '" +
                       secret + "') > 0"),
              0);
}

// Guards user data validation: a bad number or flag changes nothing.
TEST_F(SessionTest, UserDataRefusesMalformedValues) {
    m_sid = signIn("demo@velor.test", "demo1234");
    const QStringList bad[] = {
        {"e_servis=x", "e_smtp=h", "e_port=25", "e_ssl=0", "e_user=u", "e_pass=", "u_rate_id="},
        {"e_servis=1", "e_smtp=h", "e_port=99999", "e_ssl=0", "e_user=u", "e_pass=", "u_rate_id="},
        {"e_servis=1", "e_smtp=h", "e_port=25", "e_ssl=2", "e_user=u", "e_pass=", "u_rate_id="},
        {"e_servis=1", "e_smtp=h", "e_port=25", "e_ssl=0", "e_user=u", "e_pass="},
    };
    for (const QStringList& items : bad)
        EXPECT_EQ(call("sistem.set_userdata", data(items)).status, 400)
            << items.join(u' ').toStdString();
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM account WHERE e_smtp = 'h'"), 0);
}

// Guards the verification request: only for the session's own address, and without a mail
// relay it is a failure, never an "OK" for a mail that does not go out.
TEST_F(SessionTest, VerificationResendForOwnAddressOnly) {
    m_sid = signIn("demo@velor.test", "demo1234");
    const HttpReply own = call("sistem.eposta_dogrula", "&eposta=demo@velor.test");
    EXPECT_TRUE(own.ok());
    EXPECT_NE(own.body, "OK");
    EXPECT_EQ(call("sistem.eposta_dogrula", "&eposta=other@velor.test").status, 403);
}

// Guards replies compressed for a client that asks for gzip (httplib's client unpacks them).
TEST_F(SessionTest, GzipReplyWhenAccepted) {
    m_sid = signIn("demo@velor.test", "demo1234");
    const HttpReply plain = call("firma.get_firma");
    const HttpReply zipped = post("islem=firma.get_firma&sess_id=" + m_sid, true);
    EXPECT_TRUE(zipped.ok());
    EXPECT_EQ(zipped.body, plain.body);
}

// Guards the service key: created on first start beside the database, readable by the owner
// only.
TEST_F(SessionTest, KeyFileIsOwnerOnly) {
    const QFileInfo key(dbPath() + ".key");
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.permissions() &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    EXPECT_EQ(key.size(), 65);
}

} // namespace
} // namespace velor::service::test
