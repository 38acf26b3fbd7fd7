// The e-mail window opened from the print window, sending to a real SMTP server: the report
// attached in the chosen format, the remembered message, the company's signature, and what
// the user reads when sending fails or settings are missing.

#include "MailFixture.h"

#include "core/SettingsFile.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Look.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QStackedWidget>

namespace velor::mail::test {
namespace {

// Waits for the send started by "Gönder" to end; true when it ended.
bool waitForResult(Tfrm_EPosta& w) {
    return WaitUntil([&] { return !w.WaitingLabel->isVisible() && !w.Mail->sending(); }, 30000);
}

// The report goes out in the chosen format from the user's mailbox to every recipient typed,
// with the typed subject, the message lines (empty middle line kept) and the company's
// signature; the attachment is the exported file byte for byte, and the message is remembered.
TEST_F(MailTest, SendsThePreparedReportAsAttachment) {
    SmtpTestServer smtp;
    VELOR_START_SMTP_OR_SKIP(smtp, SmtpTestServer::Options{});
    useMailbox(smtp);
    QString reportName;
    QString attachment;
    bool sent = false;
    ASSERT_TRUE(mailFromPrint([&](Tfrm_EPosta& w) {
        reportName = frm_Print->engine().report().name();
        EXPECT_FALSE(reportName.isEmpty());
        EXPECT_EQ(w.SubjectEdit->text(), reportName);
        EXPECT_EQ(w.SenderLabel->text(), smtp.options().user);
        EXPECT_EQ(w.FileTypeBox->currentText(), QStringLiteral("PDF - Adobe Reader Dosyası"));
        EXPECT_EQ(w.MessageMemo->toPlainText(),
                  QStringLiteral("İlgili rapor tarafınıza ekte dosya olarak gönderilmiştir. İyi "
                                 "Çalışmalar..."));
        EXPECT_EQ(w.focusWidget(), w.RecipientEdit); // no recipient yet
        w.FileTypeBox->setCurrentIndex(2);           // XLSX
        w.RecipientEdit->setText(QStringLiteral(" ali@example.com;veli@example.org "));
        w.SubjectEdit->setText(QStringLiteral("Şubat Ekstresi – Çağrı"));
        w.MessageMemo->setPlainText(QStringLiteral("Sayın Yetkili,\n\nEkstreniz ektedir."));
        w.KeepMessageCheck->setChecked(true);
        w.GonderButton->click();
        ASSERT_TRUE(waitForResult(w));
        attachment = w.attachment();
        sent = w.SuccessLabel->isVisible();
        EXPECT_TRUE(w.TamamButton->isVisible());
        EXPECT_FALSE(w.ErrorMemo->isVisible());
        w.TamamButton->click();
    }));
    ASSERT_TRUE(sent);

    const auto received = smtp.message(1);
    ASSERT_TRUE(received);
    const QJsonObject& m = *received;
    EXPECT_EQ(m[QStringLiteral("from")].toString(), smtp.options().user);
    EXPECT_EQ(m[QStringLiteral("rcpt_tos")].toArray(),
              QJsonArray({QStringLiteral("ali@example.com"), QStringLiteral("veli@example.org")}));
    EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("Şubat Ekstresi – Çağrı"));
    QString text = m[QStringLiteral("text")].toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(text.trimmed(), QStringLiteral("Sayın Yetkili,\n\nEkstreniz ektedir."));
    QString html = m[QStringLiteral("html")].toString();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(html.contains(QStringLiteral("Sayın Yetkili,<br>\n<br>\nEkstreniz ektedir.<br>")));
    // The demo company has a contact, a telephone and an address, no mobile and no web site.
    EXPECT_TRUE(html.contains(QStringLiteral("<b style=\"color:#0033cc;\">Ayşe Yılmaz</b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>DEMO TİCARET LTD. ŞTİ.</b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Telefon</td><td>0212 555 10 20</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("mailto:info@demo.velor.test")));
    EXPECT_FALSE(html.contains(QStringLiteral("<td>Gsm</td>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<td>Web</td>")));

    EXPECT_EQ(attachment,
              QDir(velor::test::settingsFolder())
                  .filePath(velor::printing::ReportFileName(reportName) + QStringLiteral(".xlsx")));
    QFile file(attachment);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the exported file stays in the folder";
    const QJsonArray attachments = m[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject a = attachments.first().toObject();
    EXPECT_EQ(a[QStringLiteral("filename")].toString(), QFileInfo(attachment).fileName());
    EXPECT_EQ(QByteArray::fromBase64(a[QStringLiteral("data")].toString().toLatin1()),
              file.readAll());

    // Remembered with two "^" side by side, and shown as the same three lines next time.
    EXPECT_EQ(readSetting(QStringLiteral("VELOR"), QStringLiteral("EMsg")),
              QStringLiteral("Sayın Yetkili,^^Ekstreniz ektedir."));
    QString again;
    ASSERT_TRUE(mailFromPrint([&](Tfrm_EPosta& w) { again = w.MessageMemo->toPlainText(); }));
    EXPECT_EQ(again, QStringLiteral("Sayın Yetkili,\n\nEkstreniz ektedir."));
}

// A failed send shows the fixed lines and the server's own reason, offers "Ayarlar" and
// "Geri", and "Geri" returns to the message as it was typed.
TEST_F(MailTest, FailureShowsTheServersReason) {
    SmtpTestServer smtp;
    VELOR_START_SMTP_OR_SKIP(smtp, SmtpTestServer::Refusing(QStringLiteral("yok@example.com")));
    struct Case {
        const char* name;
        QString password;
        QString to;
        QString reason;
    };
    const Case cases[] = {
        {"wrong password", QStringLiteral("eski-parola"), QStringLiteral("ali@example.com"),
         QStringLiteral("535 5.7.8")},
        {"refused recipient", QString(), QStringLiteral("yok@example.com"),
         QStringLiteral("550 5.1.1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useMailbox(smtp, c.password);
        QStringList shown;
        bool back = false;
        ASSERT_TRUE(mailFromPrint([&](Tfrm_EPosta& w) {
            w.RecipientEdit->setText(c.to);
            w.SubjectEdit->setText(QStringLiteral("Konu"));
            w.GonderButton->click();
            ASSERT_TRUE(waitForResult(w));
            shown = w.ErrorMemo->toPlainText().split(u'\n');
            EXPECT_TRUE(w.ErrorMemo->isVisible());
            EXPECT_TRUE(w.AyarlarButton->isVisible());
            EXPECT_TRUE(w.GeriButton->isVisible());
            EXPECT_FALSE(w.TamamButton->isVisible());
            EXPECT_FALSE(w.SuccessLabel->isVisible());
            w.GeriButton->click();
            back = w.Panels->currentWidget() == w.ComposePanel && w.RecipientEdit->text() == c.to &&
                   w.SubjectEdit->text() == QStringLiteral("Konu");
        }));
        ASSERT_GE(shown.size(), 7);
        EXPECT_EQ(shown.mid(0, 6),
                  (QStringList{QStringLiteral("E-POSTA GÖNDERİLEMEDİ !!!"), QString(),
                               QStringLiteral("E-Posta ayarlarınızın doğru yapılandırıldığından "
                                              "emin olun ve tekrar deneyin."),
                               QString(),
                               QStringLiteral("Kullandığınız e-posta servisinden gelen Hata "
                                              "Mesajı aşağıda yer almaktadır."),
                               QString()}));
        EXPECT_TRUE(shown.mid(6).join(u'\n').contains(c.reason)) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(back);
    }
    EXPECT_EQ(smtp.count(), 0);
}

// Without settings "Gönder" says so and opens the wizard; without a recipient it asks for one
// and nothing is sent.
TEST_F(MailTest, MissingSettingsOrRecipient) {
    DM->SmtpUser.clear();
    {
        ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
        boxes.then(Tfrm_Msg::Tamam);
        bool wizardOpened = false;
        OnModal<Tfrm_EPostaAyar> wizard([&](Tfrm_EPostaAyar& w) {
            wizardOpened = w.currentStep() == 1;
            w.reject();
        });
        ASSERT_TRUE(mailFromPrint([&](Tfrm_EPosta& w) {
            w.RecipientEdit->setText(QStringLiteral("ali@example.com"));
            w.GonderButton->click();
            EXPECT_EQ(w.Panels->currentWidget(), w.ComposePanel);
        }));
        EXPECT_TRUE(wizardOpened);
        EXPECT_EQ(boxes.titles(), QStringList{QStringLiteral("E-Posta Ayarları")});
    }

    DM->SmtpUser = QStringLiteral("rapor@velor.test");
    ModalAnswerer more(ModalAnswerer::Scope::MessageBoxes);
    more.then(Tfrm_Msg::Tamam);
    bool recipientFocused = false;
    ASSERT_TRUE(mailFromPrint([&](Tfrm_EPosta& w) {
        w.RecipientEdit->setText(QStringLiteral("   "));
        w.GonderButton->click();
        recipientFocused = w.focusWidget() == w.RecipientEdit;
        EXPECT_EQ(w.Panels->currentWidget(), w.ComposePanel);
    }));
    EXPECT_EQ(more.titles(), QStringList{QStringLiteral("Alıcı E-Posta Yok")});
    EXPECT_TRUE(recipientFocused);
}

// The print window's "E-Posta" and the main menu's "E-Posta Ayarları" open their windows.
TEST_F(MailTest, CommandsOpenTheWindows) {
    QAction* menuEntry = nullptr;
    for (QAction* a : m_main->findChildren<QAction*>())
        if (a->text() == QStringLiteral("E-Posta Ayarları"))
            menuEntry = a;
    ASSERT_NE(menuEntry, nullptr);
    EXPECT_TRUE(menuEntry->isEnabled());
    OnModal<Tfrm_EPostaAyar> wizard([](Tfrm_EPostaAyar& w) { w.reject(); });
    menuEntry->trigger();
    EXPECT_TRUE(wizard.ran());

    bool enabled = false;
    OnModal<Tfrm_Print> print([&](Tfrm_Print& w) {
        enabled = w.MailButton->isEnabled();
        w.reject();
    });
    OpenPrint(m_main.get(), QStringLiteral("CariKart"), &m_grid);
    ASSERT_TRUE(print.ran());
    EXPECT_TRUE(enabled);
}

} // namespace
} // namespace velor::mail::test

namespace velor::mail::test {
namespace {

double meanLightness(const QImage& image) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4, ++n)
            sum += QColor(image.pixel(x, y)).lightnessF();
    return n ? sum / n : 0;
}

// Both windows follow the look: the dark one is drawn dark, the light one light. With
// VELOR_SCREENSHOTS set to a folder, the pictures of the docs are written there.
TEST_F(MailTest, WindowsFollowTheLook) {
    const QString folder = qEnvironmentVariable("VELOR_SCREENSHOTS");
    SmtpTestServer smtp;
    VELOR_START_SMTP_OR_SKIP(smtp, SmtpTestServer::Options{});
    useMailbox(smtp, QStringLiteral("eski-parola"));
    QMap<QString, double> lightness;
    for (const bool dark : {false, true}) {
        velor::widgets::ApplyLook(dark, 0);
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        auto keep = [&](QWidget& w, const QString& name) {
            QApplication::processEvents();
            const QImage image = w.grab().toImage();
            lightness[name + u'-' + look] = meanLightness(image);
            if (!folder.isEmpty())
                image.save(folder + QStringLiteral("/eposta-") + name + u'-' + look +
                           QStringLiteral(".png"));
        };
        ASSERT_TRUE(inWizard([&](Tfrm_EPostaAyar& w) {
            w.AddressEdit->setText(QStringLiteral("muhasebe@gmail.com"));
            w.Step1IleriButton->click();
            w.Step2IleriButton->click();
            w.Step3IleriButton->click();
            keep(w, QStringLiteral("ayar"));
        }));
        ASSERT_TRUE(mailFromPrint([&](Tfrm_EPosta& w) {
            w.RecipientEdit->setText(
                QStringLiteral("ali.veli@musteri.com.tr; satis@tedarikci.com"));
            w.MessageMemo->setPlainText(QStringLiteral(
                "Sayın Yetkili,\n\nCari hesap ekstreniz ektedir.\n\nİyi çalışmalar."));
            keep(w, QStringLiteral("gonder"));
            w.GonderButton->click();
            ASSERT_TRUE(waitForResult(w));
            ASSERT_TRUE(w.ErrorMemo->isVisible());
            keep(w, QStringLiteral("hata"));
        }));
    }
    velor::widgets::ApplyLook(false, 0);
    for (const char* name : {"ayar", "gonder", "hata"}) {
        const QString n = QString::fromLatin1(name);
        EXPECT_GT(lightness[n + QStringLiteral("-light")], 0.7) << name;
        EXPECT_LT(lightness[n + QStringLiteral("-dark")], 0.4) << name;
    }
}

} // namespace
} // namespace velor::mail::test
