// The mail component against a real SMTP server on loopback: how it secures the connection by
// port, that it verifies the server, the message as the server receives it, and the failures
// it reports.

#include "SmtpTestServer.h"

#include "mail/Smtp.h"
#include "mail/VLRMail.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

using velor::test::FreshLoopbackAddress;
using velor::test::SmtpTestServer;
using velor::test::WaitUntil;
using Mode = SmtpTestServer::Mode;

velor::mail::SmtpServer serverOf(const SmtpTestServer& smtp) {
    velor::mail::SmtpServer s;
    s.host = smtp.options().host;
    s.port = smtp.port();
    s.user = smtp.options().user;
    s.password = smtp.options().password;
    s.caFile = smtp.caFile();
    return s;
}

velor::mail::MailMessage shortMessage(const QString& to = QStringLiteral("ali@example.com")) {
    velor::mail::MailMessage m;
    m.to = QStringList{to};
    m.subject = QStringLiteral("Deneme");
    m.text = QStringLiteral("Merhaba");
    return m;
}

// Port 587 must speak STARTTLS and every other port TLS from the first byte: a client that
// chose by anything else would fail against one of these servers.
TEST(Smtp, TlsModeFollowsThePort) {
    struct Case {
        Mode mode;
        int port; // 0: any free port
    };
    const Case cases[] = {{Mode::StartTls, 587}, {Mode::Implicit, 465}, {Mode::Implicit, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        SmtpTestServer smtp;
        SmtpTestServer::Options options;
        options.mode = c.mode;
        options.host = FreshLoopbackAddress();
        options.port = c.port;
        VELOR_START_SMTP_OR_SKIP(smtp, options);
        const velor::mail::SendResult sent = velor::mail::SendMail(serverOf(smtp), shortMessage());
        ASSERT_TRUE(sent.ok) << sent.error.toStdString();
        const auto received = smtp.message(1);
        ASSERT_TRUE(received);
        EXPECT_TRUE((*received)[QStringLiteral("tls")].toBool());
    }
}

// A STARTTLS server on another port than 587 gets TLS from the first byte, which it does not
// speak: the port decides, and nothing falls back to plain text.
TEST(Smtp, NoPlainFallbackOffPort587) {
    SmtpTestServer smtp;
    SmtpTestServer::Options options;
    options.mode = Mode::StartTls;
    VELOR_START_SMTP_OR_SKIP(smtp, options);
    const velor::mail::SendResult sent = velor::mail::SendMail(serverOf(smtp), shortMessage());
    EXPECT_FALSE(sent.ok);
    EXPECT_EQ(smtp.count(), 0);
}

// The server's certificate is verified: without the CA file that vouches for it, nothing is
// sent and the user reads that the secure connection failed.
TEST(Smtp, UntrustedServerIsRefused) {
    SmtpTestServer smtp;
    VELOR_START_SMTP_OR_SKIP(smtp, SmtpTestServer::Options{});
    velor::mail::SmtpServer server = serverOf(smtp);
    server.caFile.clear();
    const velor::mail::SendResult sent = velor::mail::SendMail(server, shortMessage());
    EXPECT_FALSE(sent.ok);
    EXPECT_TRUE(sent.error.contains(QStringLiteral("güvenli bağlantı (TLS)")))
        << sent.error.toStdString();
    EXPECT_EQ(smtp.count(), 0);
}

// A wrong password and a refused recipient each say what happened and quote the server; the
// password never appears in the text.
TEST(Smtp, FailuresSayWhatHappened) {
    SmtpTestServer smtp;
    VELOR_START_SMTP_OR_SKIP(smtp, SmtpTestServer::Refusing(QStringLiteral("yok@example.com")));
    struct Case {
        const char* name;
        QString password;
        QString to;
        QStringList expected;
    };
    const Case cases[] = {
        {"wrong password",
         QStringLiteral("yanlış-parola"),
         QStringLiteral("ali@example.com"),
         {QStringLiteral("Kimlik doğrulama başarısız"), QStringLiteral("535")}},
        {"refused recipient",
         smtp.options().password,
         QStringLiteral("yok@example.com"),
         {QStringLiteral("alıcı adresini kabul etmedi"), QStringLiteral("550"),
          QStringLiteral("yok@example.com")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velor::mail::SmtpServer server = serverOf(smtp);
        server.password = c.password;
        const velor::mail::SendResult sent = velor::mail::SendMail(server, shortMessage(c.to));
        EXPECT_FALSE(sent.ok);
        for (const QString& part : c.expected)
            EXPECT_TRUE(sent.error.contains(part)) << sent.error.toStdString();
        EXPECT_FALSE(sent.error.contains(c.password));
    }
    EXPECT_EQ(smtp.count(), 0);
}

// Addresses that could smuggle SMTP commands or headers are refused before connecting.
TEST(Smtp, RecipientsAreSplitAndChecked) {
    EXPECT_EQ(velor::mail::SplitAddresses(QStringLiteral(" a@x.com; b@y.com ,,c@z.com ;")),
              (QStringList{"a@x.com", "b@y.com", "c@z.com"}));
    const char* bad[] = {"a@x.com>\r\nRCPT TO:<b@y.com", "a b@x.com", "<a@x.com>", "ax.com", "a@"};
    for (const char* address : bad)
        EXPECT_FALSE(velor::mail::IsPlainAddress(QString::fromLatin1(address))) << address;
    EXPECT_TRUE(velor::mail::IsPlainAddress(QStringLiteral("ayşe.yılmaz@örnek.com.tr")));
}

// The signature rows stand only for the values that are filled; the spacer row always stands.
TEST(Smtp, SignatureRowsFollowTheCompany) {
    const MailSignature full{QStringLiteral("Ayşe Yılmaz"),    QStringLiteral("DEMO TİCARET"),
                             QStringLiteral("0532 000 00 00"), QStringLiteral("0212 000 00 00"),
                             QStringLiteral("info@demo.com"),  QStringLiteral("www.demo.com")};
    const MailSignature bare{QStringLiteral("Ayşe Yılmaz"),
                             QStringLiteral("DEMO TİCARET"),
                             QStringLiteral("0532 000 00 00"),
                             QString(),
                             QString(),
                             QString()};
    const QString spacer = QStringLiteral("<tr><td colspan=\"2\" style=\"height:2px\"></td></tr>");
    const QString fullHtml = MailHtmlLines({QStringLiteral("a")}, full).join(u'\n');
    const QString bareHtml = MailHtmlLines({QStringLiteral("a")}, bare).join(u'\n');
    for (const char* row : {"<td>Gsm</td>", "Telefon</td>", "<td>E-Posta</td>", "<td>Web</td>",
                            "href=\"http://www.demo.com\"", "href=\"mailto:info@demo.com\""})
        EXPECT_TRUE(fullHtml.contains(QLatin1String(row))) << row;
    for (const char* row : {"Telefon</td>", "<td>E-Posta</td>", "<td>Web</td>"})
        EXPECT_FALSE(bareHtml.contains(QLatin1String(row))) << row;
    EXPECT_TRUE(bareHtml.contains(QStringLiteral("<td>Gsm</td><td>0532 000 00 00</td>")));
    EXPECT_TRUE(fullHtml.contains(spacer));
    EXPECT_TRUE(bareHtml.contains(spacer));
}

// The message as the server receives it: sender, both recipients, a long Turkish subject, the
// lines with their empty middle line in both bodies, the signature, and the file byte for byte.
TEST(Smtp, MessageAsReceived) {
    SmtpTestServer smtp;
    VELOR_START_SMTP_OR_SKIP(smtp, SmtpTestServer::Options{});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Cari Hesap Ekstresi Ğüşiöç.pdf"));
    QByteArray bytes("%PDF-1.7\n");
    for (int i = 0; i < 5000; ++i)
        bytes.append(char(i * 7 % 256));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString subject = QStringLiteral("ÇAĞLAR İNŞAAT LTD. ŞTİ. – Cari Hesap Ekstresi "
                                           "01.01.2026 - 31.12.2026 (Ödeme Hatırlatması) ğüşıöç");

    TVLRMail mail;
    const velor::mail::SmtpServer server = serverOf(smtp);
    mail.Host = server.host;
    mail.Port = server.port;
    mail.Username = server.user;
    mail.Password = server.password;
    mail.CaFile = server.caFile;
    mail.ToAddr = QStringLiteral("ali@example.com; veli@example.org");
    mail.Subject = subject;
    mail.Body = QStringList{QStringLiteral("Sayın Yetkili,"), QString(),
                            QStringLiteral("Bakiye < 1.000 TL & vadesi geçti.")};
    mail.ImzYetkili = QStringLiteral("Ayşe Yılmaz");
    mail.ImzUnvan = QStringLiteral("DEMO TİCARET");
    mail.ImzWeb = QStringLiteral("www.demo.com");
    mail.Attach = file;
    int results = 0;
    bool success = false;
    QString text;
    mail.OnResult = [&](TVLRMail* sender, bool ok, const QString& msg) {
        EXPECT_EQ(sender, &mail);
        ++results;
        success = ok;
        text = msg;
    };
    mail.Send();
    ASSERT_TRUE(WaitUntil([&] { return results > 0; }, 30000));
    ASSERT_TRUE(success) << text.toStdString();
    EXPECT_EQ(text, QStringLiteral("E-posta başarıyla gönderildi."));

    const auto received = smtp.message(1);
    ASSERT_TRUE(received);
    const QJsonObject& m = *received;
    EXPECT_EQ(m[QStringLiteral("mail_from")].toString(), server.user);
    EXPECT_EQ(m[QStringLiteral("rcpt_tos")].toArray(),
              QJsonArray({QStringLiteral("ali@example.com"), QStringLiteral("veli@example.org")}));
    EXPECT_EQ(m[QStringLiteral("from")].toString(), server.user);
    EXPECT_EQ(m[QStringLiteral("to")].toString(),
              QStringLiteral("ali@example.com, veli@example.org"));
    EXPECT_EQ(m[QStringLiteral("subject")].toString(), subject);
    QString plain = m[QStringLiteral("text")].toString();
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(plain.trimmed(), mail.Body.join(u'\n'));
    QString html = m[QStringLiteral("html")].toString();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(html.contains(QStringLiteral("Sayın Yetkili,<br>\n<br>\nBakiye &lt; 1.000 TL "
                                             "&amp; vadesi geçti.<br>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<b style=\"color:#0033cc;\">Ayşe Yılmaz</b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Web</td>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<td>E-Posta</td>")));
    const QJsonArray attachments = m[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject a = attachments.first().toObject();
    EXPECT_EQ(a[QStringLiteral("filename")].toString(),
              QStringLiteral("Cari Hesap Ekstresi Ğüşiöç.pdf"));
    EXPECT_EQ(a[QStringLiteral("content_type")].toString(), QStringLiteral("application/pdf"));
    EXPECT_EQ(QByteArray::fromBase64(a[QStringLiteral("data")].toString().toLatin1()), bytes);
}

} // namespace
