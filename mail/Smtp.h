#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

namespace velor::mail {

// How the connection is secured: port 587 speaks plain SMTP first and must switch to TLS with
// STARTTLS; every other port (465 above all) is TLS from the first byte. There is no plain mode:
// the password and the mail never cross the network bare.
enum class TlsMode { StartTls, Implicit };
TlsMode TlsModeForPort(int port);

// The mailbox a message goes out through.
struct SmtpServer {
    QString host;
    int port = 587;
    QString user;     // also the sender address unless MailMessage::from says otherwise
    QString password; // plain
    // A CA bundle to verify the server with; empty means the system's trust store.
    QString caFile;
    int connectTimeoutSeconds = 30;
    // The transfer gives up when less than a byte a second moves for this long.
    int stallSeconds = 60;
};

struct MailMessage {
    QString from; // empty: the server's user
    QStringList to;
    QString subject;
    QString text;       // the plain-text body
    QString html;       // the HTML body; empty sends the text alone
    QString attachPath; // empty: no attachment
};

struct SendResult {
    bool ok = false;
    // On failure: what went wrong in the user's words, then the mail server's own answer
    // (never anything the program sent, so never the password).
    QString error;
};

// Sends one message over SMTP with TLS verified, on the calling thread (a worker's). UTF-8
// throughout: headers as RFC 2047 words, bodies quoted-printable, the file base64.
// `cancel`, when given and set, stops the transfer at its next progress call.
SendResult SendMail(const SmtpServer& server, const MailMessage& message,
                    const std::atomic_bool* cancel = nullptr);

// Recipients as typed: addresses separated by "," or ";", blanks around them ignored.
QStringList SplitAddresses(const QString& text);
// True when the text can stand in an SMTP envelope as one address: one "@", no blanks,
// control characters, brackets, quotes or separators.
bool IsPlainAddress(const QString& address);
// A header value as RFC 2047 encoded words (UTF-8, "Q"), folded so that no line grows past
// 76 characters; plain ASCII without "=?" stays as it is. Line breaks become blanks.
QByteArray EncodeHeaderText(const QString& text);

} // namespace velor::mail
