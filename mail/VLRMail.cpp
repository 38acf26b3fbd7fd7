/*
 * Builds the HTML form of a message and sends it from the e-mail window's component without
 * blocking the user interface. MailHtmlLines wraps the escaped body lines in a fixed-width table,
 * adds the non-empty signature rows and then the program's footer. TVLRMail turns its public
 * fields into an SmtpServer and a MailMessage. Send starts a TVLRMailThread, which copies those
 * values in its constructor on the calling thread. The worker then calls SendMail and posts the
 * result to the application object as a queued call. A QPointer guards the component in that call,
 * and the destructor cancels and waits for the newest worker.
 */
#include "mail/VLRMail.h"

#include <QCoreApplication>

namespace {

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// A web address typed with its scheme keeps it.
QString webLink(const QString& web) {
    const QString lower = web.toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")))
        return web;
    return QStringLiteral("http://") + web;
}

} // namespace

// Each body line is trimmed, and an empty line becomes a bare "<br>". Every signature value is
// HTML-escaped, including inside href attributes, where escaped quotes keep a value from closing
// the attribute.
QStringList MailHtmlLines(const QStringList& body, const MailSignature& s) {
    QStringList html{
        QStringLiteral("<!DOCTYPE html>"),
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"),
        QStringLiteral("<style>"),
        QStringLiteral("body{margin:0;padding:0;background:#ffffff;font-family:Calibri,Arial;}"),
        QStringLiteral("table{border-collapse:collapse;}"),
        QStringLiteral("a{color:#2563eb;text-decoration:none;}"),
        QStringLiteral("</style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body style=\"background:#ffffff;\">"),
        QStringLiteral("<table width=\"100%\" bgcolor=\"#ffffff\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td align=\"left\">"),
        QStringLiteral("<table width=\"640\" cellpadding=\"0\" cellspacing=\"0\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td style=\"font-size:13pt;color:#222;line-height:1.6;\">"),
    };
    // The user's text is shown as typed: "<" or "&" in it are characters, not markup.
    for (const QString& line : body) {
        const QString trimmed = line.trimmed();
        html << (trimmed.isEmpty() ? QStringLiteral("<br>") : escaped(trimmed) + u"<br>");
    }
    html << QStringLiteral("</td>") << QStringLiteral("</tr>") << QStringLiteral("<tr>")
         << QStringLiteral("<td style=\"padding-top:20px;\">")
         << QStringLiteral("<table style=\"font-size:10pt;color:#3d4d5a;\">");
    if (!s.Yetkili.isEmpty())
        html << QStringLiteral("<tr><td colspan=\"2\"><b style=\"color:#0033cc;\">") +
                    escaped(s.Yetkili) + QStringLiteral("</b></td></tr>");
    if (!s.Unvan.isEmpty())
        html << QStringLiteral("<tr><td colspan=\"2\"><b>") + escaped(s.Unvan) +
                    QStringLiteral("</b></td></tr>");
    // The spacer row is always written, even when every signature field is empty.
    html << QStringLiteral("<tr><td colspan=\"2\" style=\"height:2px\"></td></tr>");
    if (!s.Gsm.isEmpty())
        html << QStringLiteral("<tr><td>Gsm</td><td>") + escaped(s.Gsm) +
                    QStringLiteral("</td></tr>");
    if (!s.Tel.isEmpty())
        html << QStringLiteral("<tr><td style=\"width:70px;\">Telefon</td><td>") + escaped(s.Tel) +
                    QStringLiteral("</td></tr>");
    if (!s.EPosta.isEmpty())
        html << QStringLiteral("<tr><td>E-Posta</td><td><a href=\"mailto:") + escaped(s.EPosta) +
                    QStringLiteral("\">") + escaped(s.EPosta) + QStringLiteral("</a></td></tr>");
    if (!s.Web.isEmpty())
        html << QStringLiteral("<tr><td>Web</td><td><a href=\"") + escaped(webLink(s.Web)) +
                    QStringLiteral("\">") + escaped(s.Web) + QStringLiteral("</a></td></tr>");
    html << QStringLiteral("</table>") << QStringLiteral("</td>") << QStringLiteral("</tr>")
         << QStringLiteral("<tr><td style=\"height:20px;\"></td></tr>") << QStringLiteral("<tr>")
         << QStringLiteral("<td style=\"padding-top:20px;font-size:9pt;color:#6b7280;border-top:"
                           "1px solid #e5e7eb;\">")
         << QStringLiteral("Bu e-posta <b><a href=\"https://www.velor.com.tr\">VELOR Hesap Takip "
                           "Sistemi</a></b> kullanılarak gönderilmiştir.<br>")
         << QStringLiteral("Lütfen bu e-postayı yazdırmadan önce çevreye olan sorumluluğunuzu "
                           "düşünün.")
         << QStringLiteral("</td>") << QStringLiteral("</tr>") << QStringLiteral("</table>")
         << QStringLiteral("</td>") << QStringLiteral("</tr>") << QStringLiteral("</table>")
         << QStringLiteral("</body>") << QStringLiteral("</html>");
    return html;
}

// ---- TVLRMail ----

TVLRMail::TVLRMail(QObject* parent)
    : QObject(parent) {}

// wait blocks until the transfer notices the flag at its next progress call. run then sees
// m_cancel and posts nothing. If the worker has already been deleted, the QPointer is null and
// nothing is waited for.
TVLRMail::~TVLRMail() {
    if (m_thread) {
        m_thread->cancel();
        m_thread->wait();
    }
}

// The connect and stall timeouts keep the SmtpServer defaults, and UseSSL is not read.
velor::mail::SmtpServer TVLRMail::server() const {
    velor::mail::SmtpServer s;
    s.host = Host;
    s.port = Port;
    s.user = Username;
    s.password = Password;
    s.caFile = CaFile;
    return s;
}

// Username is used as From, so SendMail's fallback to the server user only applies when it is
// blank. The plain body and the HTML body come from the same Body lines.
velor::mail::MailMessage TVLRMail::message() const {
    velor::mail::MailMessage m;
    m.from = Username.trimmed();
    m.to = velor::mail::SplitAddresses(ToAddr);
    m.subject = Subject;
    m.text = Body.join(u'\n');
    m.html =
        MailHtmlLines(Body, {ImzYetkili, ImzUnvan, ImzGsm, ImzTel, ImzEPosta, ImzWeb}).join(u'\n');
    m.attachPath = Attach.trimmed();
    return m;
}

// The worker is created on this thread and deletes itself through deleteLater once finished, which
// also clears m_thread and so ends sending().
void TVLRMail::Send() {
    auto* thread = new TVLRMailThread(this);
    m_thread = thread;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// ---- TVLRMailThread ----

TVLRMailThread::TVLRMailThread(TVLRMail* mail)
    : m_mail(mail)
    , m_server(mail->server())
    , m_message(mail->message()) {}

// Runs on the worker thread; the values it reads were copied when the thread object was built.
void TVLRMailThread::run() {
    const velor::mail::SendResult result = velor::mail::SendMail(m_server, m_message, &m_cancel);
    Success = result.ok;
    ResultText = result.ok ? QStringLiteral("E-posta başarıyla gönderildi.") : result.error;
    // A cancelled send posts nothing, so a component being destroyed is never called back.
    if (m_cancel)
        return;
    // The component lives on the user-interface thread; it may be gone by the time the
    // result gets there.
    QPointer<TVLRMail> mail = m_mail;
    // Copies are captured because the thread object may be deleted by deleteLater before the
    // queued call runs.
    const bool ok = Success;
    const QString text = ResultText;
    // The queued call on the application object runs the lambda on the main thread's event loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [mail, ok, text] {
            if (mail && mail->OnResult)
                mail->OnResult(mail, ok, text);
        },
        Qt::QueuedConnection);
}
