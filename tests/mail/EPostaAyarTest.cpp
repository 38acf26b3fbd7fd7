// The e-mail settings wizard against the real service: the first step's refusals and the
// provider it detects, stored settings shown on opening, the save into the session and the
// store, a failed save, and a custom server saved with SSL unticked that still gets the mail
// over TLS.

#include "MailFixture.h"

#include "mail/MailProviders.h"
#include "platform/widgets/Buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velor::mail::test {
namespace {

// Step 1 refuses an empty address and Microsoft's consumer mail (even for a custom server),
// writes the address back trimmed in lower case, and picks the provider by the first name the
// address contains, "yahoo" inside a longer word included.
TEST_F(MailTest, FirstStepRefusesAndDetects) {
    struct Case {
        QString typed;
        QString refusal; // title of the message, empty when accepted
        QString written;
        int provider;
    };
    const Case cases[] = {
        {QStringLiteral("   "), QStringLiteral("E-Posta Adresi Yok"), QString(), -1},
        {QStringLiteral("ali@hotmail.com"), QStringLiteral("Desteklenmeyen E-Posta Adresi"),
         QStringLiteral("ali@hotmail.com"), -1},
        {QStringLiteral("ALİ@Outlook.com.tr"), QStringLiteral("Desteklenmeyen E-Posta Adresi"),
         QStringLiteral("ali@outlook.com.tr"), -1},
        {QStringLiteral("veli@live.com"), QStringLiteral("Desteklenmeyen E-Posta Adresi"),
         QStringLiteral("veli@live.com"), -1},
        {QStringLiteral("  Ayse@GMAIL.com "), QString(), QStringLiteral("ayse@gmail.com"), 0},
        {QStringLiteral("x@icloud.com"), QString(), QStringLiteral("x@icloud.com"), 1},
        {QStringLiteral("x@yandex.com.tr"), QString(), QStringLiteral("x@yandex.com.tr"), 2},
        {QStringLiteral("x@superyahoomail.net"), QString(), QStringLiteral("x@superyahoomail.net"),
         3},
        {QStringLiteral("muhasebe@olive-firma.com.tr"), QString(),
         QStringLiteral("muhasebe@olive-firma.com.tr"), 4},
    };
    ASSERT_TRUE(inWizard([&](Tfrm_EPostaAyar& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
            if (!c.refusal.isEmpty())
                boxes.then(Tfrm_Msg::Tamam);
            w.ShowStep(1);
            w.AddressEdit->setText(c.typed);
            w.Step1IleriButton->click();
            EXPECT_EQ(w.AddressEdit->text(), c.written);
            if (c.refusal.isEmpty()) {
                EXPECT_EQ(w.currentStep(), 2);
                EXPECT_EQ(w.ProviderBox->currentIndex(), c.provider);
                EXPECT_TRUE(boxes.titles().isEmpty());
            } else {
                EXPECT_EQ(w.currentStep(), 1);
                EXPECT_EQ(boxes.titles(), QStringList{c.refusal});
                EXPECT_EQ(w.focusWidget(), w.AddressEdit);
            }
        }
    }));
}

// Opening shows stored settings where they belong: an unknown server fills the custom step
// (SSL ticked only for 1), a known one (the Turkish Yandex server included) only the
// application password of step 4.
TEST_F(MailTest, StoredSettingsShownOnOpening) {
    struct Case {
        QString host;
        int port;
        int ssl;
        bool custom;
    };
    const Case cases[] = {
        {QStringLiteral("mail.firma.com.tr"), 465, 0, true},
        {QStringLiteral("mail.firma.com.tr"), 2525, 1, true},
        {QStringLiteral("smtp.gmail.com"), 587, 1, false},
        {QStringLiteral("smtp.yandex.com.tr"), 587, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        DM->SmtpHost = c.host;
        DM->SmtpPort = c.port;
        DM->SmtpSsl = c.ssl;
        DM->SmtpUser = QStringLiteral("rapor@firma.com.tr");
        DM->SmtpPassword =
            QString::fromLatin1(Base64Encode(QStringLiteral("gizli Şifre").toUtf8()));
        ASSERT_TRUE(inWizard([&](Tfrm_EPostaAyar& w) {
            EXPECT_EQ(w.currentStep(), 1);
            EXPECT_EQ(w.AddressEdit->text(), QStringLiteral("rapor@firma.com.tr"));
            if (c.custom) {
                EXPECT_EQ(w.HostEdit->text(), c.host);
                EXPECT_EQ(w.PortEdit->text(), QString::number(c.port));
                EXPECT_EQ(w.SslCheck->isChecked(), c.ssl == 1);
                EXPECT_EQ(w.CustomEmailEdit->text(), QStringLiteral("rapor@firma.com.tr"));
                EXPECT_EQ(w.CustomPasswordEdit->text(), QStringLiteral("gizli Şifre"));
                EXPECT_TRUE(w.PasswordEdit->text().isEmpty());
            } else {
                EXPECT_TRUE(w.HostEdit->text().isEmpty());
                EXPECT_EQ(w.PortEdit->text(), QStringLiteral("587"));
                EXPECT_TRUE(w.SslCheck->isChecked());
                EXPECT_EQ(w.PasswordEdit->text(), QStringLiteral("gizli Şifre"));
            }
        }));
    }
}

// A provider's path: its texts on steps 3 and 4, the empty password refused with the label of
// that provider, then the save: the session and the store hold the provider's server, the
// password sealed at rest.
TEST_F(MailTest, ProviderPathSavesIntoSessionAndStore) {
    ASSERT_TRUE(inWizard([&](Tfrm_EPostaAyar& w) {
        w.AddressEdit->setText(QStringLiteral("muhasebe@yahoo.com"));
        w.Step1IleriButton->click();
        ASSERT_EQ(w.currentStep(), 2);
        w.Step2IleriButton->click();
        ASSERT_EQ(w.currentStep(), 3);
        EXPECT_EQ(w.Step3Title->text(), QStringLiteral("2 Adımlı Doğrulama"));
        EXPECT_TRUE(w.Step3Lines->text().endsWith(
            QStringLiteral("\n\n\n\n2 Adımlı doğrulama hizmeti açıksa devam etmek için \"İleri\" "
                           "butonuna tıklayın")));
        w.Step3IleriButton->click();
        ASSERT_EQ(w.currentStep(), 4);
        EXPECT_EQ(w.Step4Title->text(), QStringLiteral("Uygulama Parolası Oluşturma"));
        EXPECT_EQ(w.PasswordLabel->text(), QStringLiteral("Parola"));
        ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
        boxes.then(Tfrm_Msg::Tamam);
        w.PasswordEdit->setText(QStringLiteral("  "));
        w.Step4OnaylaButton->click();
        EXPECT_EQ(boxes.titles(), QStringList{QStringLiteral("Parola Yok")});
        EXPECT_EQ(boxes.texts(),
                  QStringList{QStringLiteral("Lütfen Parola alanını boş bırakmayınız.")});
        EXPECT_EQ(w.currentStep(), 4);
        w.PasswordEdit->setText(QStringLiteral(" abcd efgh ijkl mnop "));
        w.Step4OnaylaButton->click();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(DM->MailService, 3);
    EXPECT_EQ(DM->SmtpHost, QStringLiteral("smtp.mail.yahoo.com"));
    EXPECT_EQ(DM->SmtpPort, 587);
    EXPECT_EQ(DM->SmtpSsl, 1);
    EXPECT_EQ(DM->SmtpUser, QStringLiteral("muhasebe@yahoo.com"));
    EXPECT_EQ(DM->SmtpPassword,
              QString::fromLatin1(Base64Encode(QByteArrayLiteral("abcd efgh ijkl mnop"))));
    const StoredMailbox stored = storedMailbox();
    EXPECT_EQ(stored.host, QStringLiteral("smtp.mail.yahoo.com"));
    EXPECT_FALSE(stored.sealedPassword.isEmpty());
    EXPECT_FALSE(stored.sealedPassword.contains("abcd efgh"));
    EXPECT_FALSE(stored.sealedPassword.contains(Base64Encode(QByteArrayLiteral("abcd efgh"))));
}

// A save the service does not confirm leaves the session as it was and returns to the step
// the values were typed in, with the connection message.
TEST_F(MailTest, FailedSaveKeepsTheSession) {
    DM->SmtpUser = QStringLiteral("eski@firma.com.tr");
    DM->SmtpHost = QStringLiteral("mail.firma.com.tr");
    ASSERT_TRUE(inWizard([&](Tfrm_EPostaAyar& w) {
        w.AddressEdit->setText(QStringLiteral("yeni@gmail.com"));
        w.Step1IleriButton->click();
        w.Step2IleriButton->click();
        w.Step3IleriButton->click();
        w.PasswordEdit->setText(QStringLiteral("uygulama"));
        m_server->stop();
        ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
        boxes.then(Tfrm_Msg::Tamam);
        w.Step4OnaylaButton->click();
        EXPECT_EQ(boxes.titles(), QStringList{QStringLiteral("Bağlantı Kurulamadı")});
        EXPECT_EQ(w.currentStep(), 4);
        EXPECT_TRUE(w.isVisible());
    }));
    EXPECT_EQ(DM->SmtpUser, QStringLiteral("eski@firma.com.tr"));
    EXPECT_EQ(DM->SmtpHost, QStringLiteral("mail.firma.com.tr"));
}

// The custom step reports its first empty box; saved with "Güvenli bağlantı SSL kullan"
// unticked, the store holds e_ssl 0, yet the e-mail window sends over TLS (the server speaks
// nothing else) and the wizard opened from its result panel brings it back to compose.
TEST_F(MailTest, CustomServerWithSslUntickedStillSendsOverTls) {
    SmtpTestServer smtp;
    VELOR_START_SMTP_OR_SKIP(smtp, SmtpTestServer::Options{});
    qputenv("VELOR_MAIL_CA", smtp.caFile().toUtf8());
    ASSERT_TRUE(inWizard([&](Tfrm_EPostaAyar& w) {
        w.AddressEdit->setText(smtp.options().user);
        w.Step1IleriButton->click();
        ASSERT_EQ(w.ProviderBox->currentIndex(), 4);
        w.Step2IleriButton->click();
        ASSERT_EQ(w.currentStep(), 5);
        EXPECT_EQ(w.CustomEmailEdit->text(), smtp.options().user);
        w.HostEdit->setText(QStringLiteral("  ") + smtp.options().host);
        w.PortEdit->clear();
        QTest::keyClicks(w.PortEdit, QStringLiteral("4a-") + QString::number(smtp.port()));
        EXPECT_EQ(w.PortEdit->text(), QStringLiteral("4") + QString::number(smtp.port()));
        w.PortEdit->setText(QString::number(smtp.port()));
        w.SslCheck->setChecked(false);
        ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
        boxes.then(Tfrm_Msg::Tamam);
        w.Step5OnaylaButton->click();
        EXPECT_EQ(boxes.titles(), QStringList{QStringLiteral("Parola Yok")});
        EXPECT_EQ(w.focusWidget(), w.CustomPasswordEdit);
        EXPECT_EQ(w.HostEdit->text(), smtp.options().host);
        w.CustomPasswordEdit->setText(smtp.options().password);
        w.Step5OnaylaButton->click();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(DM->SmtpSsl, 0);
    EXPECT_EQ(DM->MailService, 4);
    EXPECT_EQ(storedMailbox().ssl, 0);

    bool sent = false;
    ASSERT_TRUE(mailFromPrint([&](Tfrm_EPosta& w) {
        w.RecipientEdit->setText(QStringLiteral("ali@example.com"));
        w.GonderButton->click();
        ASSERT_TRUE(WaitUntil([&] { return !w.Mail->sending(); }, 30000));
        ASSERT_TRUE(WaitUntil([&] { return !w.WaitingLabel->isVisible(); }));
        sent = w.SuccessLabel->isVisible();
    }));
    EXPECT_TRUE(sent);
    const auto received = smtp.message(1);
    ASSERT_TRUE(received);
    EXPECT_TRUE((*received)[QStringLiteral("tls")].toBool());
}

} // namespace
} // namespace velor::mail::test
