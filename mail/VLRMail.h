#pragma once

#include "mail/Smtp.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

class TVLRMail;

// Fired on the user-interface thread when a send ends.
using TMailResultEvent = std::function<void(TVLRMail* sender, bool success, const QString& msg)>;

// The signature rows under a message: contact person, company title, mobile, telephone,
// e-mail and web address of the chosen company.
struct MailSignature {
    QString Yetkili;
    QString Unvan;
    QString Gsm;
    QString Tel;
    QString EPosta;
    QString Web;
};

// The HTML version of a message, one entry a line: the body lines, the signature rows whose
// value is not empty, and the program's footer.
QStringList MailHtmlLines(const QStringList& body, const MailSignature& signature);

class TVLRMailThread;

// The mail component of the e-mail window: holds one message and its mailbox, and sends it
// with Send() off the user-interface thread. The result arrives through OnResult.
class TVLRMail final : public QObject {
    Q_OBJECT
public:
    explicit TVLRMail(QObject* parent = nullptr);
    // A send still running is stopped; its result is not delivered.
    ~TVLRMail() override;

    QString Host;
    int Port = 587;
    // Kept for the settings it mirrors; the message goes over TLS either way (see TlsMode).
    bool UseSSL = true;
    QString Username; // also the From address
    QString Password; // plain
    QString ToAddr;   // as typed: separated by "," or ";"
    QString Subject;
    QStringList Body;
    QString Attach; // blank: no attachment
    QString ImzYetkili;
    QString ImzUnvan;
    QString ImzGsm;
    QString ImzTel;
    QString ImzEPosta;
    QString ImzWeb;
    // A CA bundle the server is verified with; empty means the system's trust store.
    QString CaFile;
    TMailResultEvent OnResult;

    // Starts one worker for the current values and returns at once.
    void Send();
    bool sending() const { return !m_thread.isNull(); }

    // The envelope and the message the current values make.
    velor::mail::SmtpServer server() const;
    velor::mail::MailMessage message() const;

private:
    QPointer<TVLRMailThread> m_thread;
};

// One send: reads the component's values when it starts, talks SMTP, hands the result back to
// the user-interface thread and frees itself.
class TVLRMailThread final : public QThread {
    Q_OBJECT
public:
    explicit TVLRMailThread(TVLRMail* mail);

    bool Success = false;
    QString ResultText;

    void cancel() { m_cancel = true; }

protected:
    void run() override;

private:
    QPointer<TVLRMail> m_mail;
    velor::mail::SmtpServer m_server;
    velor::mail::MailMessage m_message;
    std::atomic_bool m_cancel{false};
};
