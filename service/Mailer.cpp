/*
 * Reads the mail relay settings from the `setting` table, opening the sealed password with the
 * SecretBox, and runs the email verification round trip. SendVerificationMail stores only a hash
 * of a fresh random token with an expiry, commits it, then mails a link carrying the token; if the
 * relay refuses, the token row is deleted again. ConsumeVerifyToken hashes the presented token the
 * same way, spends it in one transaction and marks the account verified only while it is
 * unexpired. VerifyPage gives the fixed HTML answer for either outcome.
 */
#include "service/Mailer.h"

#include "mail/Smtp.h"
#include "service/Crypto.h"
#include "service/Database.h"

#include <QDebug>

namespace velor::service {

namespace {

// Passed to both seal and open, so sealing and reading the relay password use the same context.
const QByteArray RelayContext = QByteArrayLiteral("relay-smtp");

// Gives an empty string when the key has no row; stored values come back with surrounding
// whitespace trimmed.
QString setting(Database& db, const char* key) {
    Statement st = db.prepare("SELECT value FROM setting WHERE key = ?");
    st.bind(1, QString::fromLatin1(key));
    return st.next() ? st.text(0).trimmed() : QString();
}

// The address the service is known by, without a trailing "/" or the "/api" of its requests.
QString linkBase(QString url) {
    // Trailing slashes go first so "host/api//" becomes "host/api" and then "host"; only one
    // "/api" is removed.
    while (url.endsWith(u'/'))
        url.chop(1);
    if (url.endsWith(QLatin1String("/api")))
        url.chop(4);
    return url;
}

// Storing and looking up both go through this hash, so the raw token is only ever in the mailed
// link.
QByteArray tokenHash(const QByteArray& token) {
    return Sha256("verify:" + token);
}

} // namespace

bool RelaySettings::configured() const {
    // The port must fit the TCP range; ReadRelay sets 0 for an unreadable port, which fails here.
    return !host.isEmpty() && !from.isEmpty() && !publicUrl.isEmpty() && port > 0 && port <= 65535;
}

QString SealRelayPassword(const SecretBox& box, const QString& password) {
    return QString::fromLatin1(box.seal(password.toUtf8(), RelayContext).toBase64());
}

RelaySettings ReadRelay(Database& db, const SecretBox& box) {
    RelaySettings r;
    r.host = setting(db, "smtp_host");
    const QString port = setting(db, "smtp_port");
    // `ok` starts true so a missing smtp_port keeps the default 587; a non-numeric one yields 0.
    bool ok = true;
    if (!port.isEmpty())
        r.port = port.toInt(&ok);
    if (!ok)
        r.port = 0;
    r.user = setting(db, "smtp_user");
    const QString sealed = setting(db, RelayPasswordKey);
    QByteArray password;
    // A password that cannot be opened is logged and left empty; the rest of the settings are
    // still returned.
    if (!sealed.isEmpty() &&
        !box.open(QByteArray::fromBase64(sealed.toLatin1()), RelayContext, &password))
        qWarning("velor-service: the relay password cannot be opened with this key file");
    r.password = QString::fromUtf8(password);
    r.from = setting(db, "smtp_from");
    if (r.from.isEmpty())
        r.from = r.user;
    r.caFile = setting(db, "smtp_ca_file");
    r.publicUrl = linkBase(setting(db, "public_url"));
    return r;
}

bool SendVerificationMail(Database& db, const SecretBox& box, std::int64_t accountId,
                          const QString& email, std::int64_t now, QString* why) {
    const RelaySettings relay = ReadRelay(db, box);
    // `why` is written without a null check, so callers must pass a valid pointer.
    if (!relay.configured()) {
        *why = QStringLiteral("no mail relay is configured (smtp_host, smtp_from or smtp_user, "
                              "public_url)");
        return false;
    }
    // 32 random bytes in the link; the store keeps their hash only.
    const QByteArray token =
        RandomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    {
        // Expired tokens are purged in the same transaction as the insert, and the commit comes
        // before sending so the link already works when it arrives.
        Transaction tx(db);
        db.prepare("DELETE FROM verify_token WHERE expires <= ?").bind(1, now).run();
        db.prepare("INSERT INTO verify_token (token_hash, account_id, expires) VALUES (?, ?, ?)")
            .bind(1, tokenHash(token))
            .bind(2, accountId)
            .bind(3, now + VerifyTokenSeconds)
            .run();
        tx.commit();
    }
    // Base64url without padding has no characters that need escaping in the query string.
    const QString link = relay.publicUrl + QLatin1String(VerifyPath) + QStringLiteral("?t=") +
                         QString::fromLatin1(token);
    velor::mail::SmtpServer server;
    server.host = relay.host;
    server.port = relay.port;
    server.user = relay.user;
    server.password = relay.password;
    server.caFile = relay.caFile;
    server.connectTimeoutSeconds = 10;
    server.stallSeconds = 15;
    velor::mail::MailMessage message;
    message.from = relay.from;
    message.to = QStringList{email};
    message.subject = QStringLiteral("VELOR Hesap Takip - E-Posta Adresinizi Doğrulayın");
    message.text =
        QStringList{
            QStringLiteral("Merhaba,"),
            QString(),
            QStringLiteral(
                "VELOR Hesap Takip hesabınızın e-posta adresini doğrulamak için aşağıdaki "
                "bağlantıyı açın:"),
            QString(),
            link,
            QString(),
            QStringLiteral(
                "Bağlantı 24 saat geçerlidir ve yalnızca bir kez kullanılabilir. Bu isteği "
                "siz yapmadıysanız bu e-postayı dikkate almayın."),
        }
            .join(u'\n');
    const velor::mail::SendResult sent = velor::mail::SendMail(server, message);
    if (sent.ok)
        return true;
    // A link that never went out must not stay valid.
    Transaction tx(db);
    // Uses the same hash as the insert, so only this attempt's token is removed; older live tokens
    // of the account remain.
    db.prepare("DELETE FROM verify_token WHERE token_hash = ?").bind(1, tokenHash(token)).run();
    tx.commit();
    *why = sent.error;
    return false;
}

bool ConsumeVerifyToken(Database& db, const QByteArray& token, std::int64_t now) {
    // A genuine token is 43 characters (32 bytes in base64url without padding), so empty or
    // oversized input is refused before any lookup.
    if (token.isEmpty() || token.size() > 100)
        return false;
    Transaction tx(db);
    std::int64_t account = 0;
    bool live = false;
    {
        Statement st =
            db.prepare("SELECT account_id, expires FROM verify_token WHERE token_hash = ?");
        st.bind(1, tokenHash(token));
        if (!st.next())
            return false;
        account = st.integer(0);
        // Strictly greater: a token is already dead at the second its `expires` is reached.
        live = st.integer(1) > now;
    }
    // The token is deleted whether live or expired, so any presented token is spent.
    db.prepare("DELETE FROM verify_token WHERE token_hash = ?").bind(1, tokenHash(token)).run();
    if (live) {
        db.prepare("UPDATE account SET verified = 1 WHERE id = ?").bind(1, account).run();
        // Verification also voids every other outstanding link of the account.
        db.prepare("DELETE FROM verify_token WHERE account_id = ?").bind(1, account).run();
    }
    tx.commit();
    return live;
}

QByteArray VerifyPage(bool verified) {
    const QString text =
        verified ? QStringLiteral("E-Posta adresiniz doğrulandı. VELOR Hesap Takip programına "
                                  "dönebilirsiniz.")
                 : QStringLiteral("Bu doğrulama bağlantısı geçersiz, kullanılmış veya süresi "
                                  "dolmuş. Programdan yeni bir doğrulama e-postası isteyin.");
    // Only the two fixed texts are inserted into the page, never request data.
    return (QStringLiteral("<!DOCTYPE html><html lang=\"tr\"><head><meta charset=\"utf-8\">"
                           "<title>VELOR Hesap Takip</title></head><body style=\"font-family:"
                           "Arial,sans-serif;margin:40px;\"><h2>VELOR Hesap Takip</h2><p>") +
            text + QStringLiteral("</p></body></html>"))
        .toUtf8();
}

} // namespace velor::service
