#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace velor::service {

class Database;
class SecretBox;

// The mail relay the service sends its own mail through, from the `setting` table (set with
// `velor-service set`): smtp_host, smtp_port (587: STARTTLS, else TLS from the start),
// smtp_user, smtp_password (sealed), smtp_from (default: smtp_user), smtp_ca_file, and
// public_url, the address the service is reached at, which the verification link points to.
struct RelaySettings {
    QString host;
    int port = 587;
    QString user;
    QString password;
    QString from;
    QString caFile;
    QString publicUrl;
    // Without a host, a sender or an address for the link no mail can go out.
    bool configured() const;
};

// The setting key whose value is sealed rather than stored as it is.
inline constexpr const char* RelayPasswordKey = "smtp_password";
// The relay password's sealed form, as stored under RelayPasswordKey (base64).
QString SealRelayPassword(const SecretBox& box, const QString& password);
RelaySettings ReadRelay(Database& db, const SecretBox& box);

// Verification links are good for a day and for one use.
inline constexpr std::int64_t VerifyTokenSeconds = 24 * 60 * 60;
// The path of the link on the service.
inline constexpr const char* VerifyPath = "/dogrula";

// Makes a token for the account and mails its link to `email`; true when the relay took the
// message. On failure the token is gone again and `why` says what happened (for the log).
bool SendVerificationMail(Database& db, const SecretBox& box, std::int64_t accountId,
                          const QString& email, std::int64_t now, QString* why);
// Marks the token's account verified and spends the token; false for an unknown, spent or
// expired one.
bool ConsumeVerifyToken(Database& db, const QByteArray& token, std::int64_t now);
// The page a verification link answers with.
QByteArray VerifyPage(bool verified);

} // namespace velor::service
