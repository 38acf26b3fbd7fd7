#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace velor::service {

class Database;

// A session lives on while it is used; after this long without a request it is gone.
inline constexpr std::int64_t SessionIdleSeconds = 24 * 60 * 60;
// Sessions one account may hold; a new sign-in beyond it ends the oldest.
inline constexpr int MaxSessionsPerAccount = 20;

struct SessionInfo {
    QByteArray key; // SHA-256 of the token: the store never holds a usable token
    std::int64_t accountId = 0;
    std::int64_t companyId = 0;
};

// A new session for the account; returns the token for the client (32 hex digits).
QByteArray CreateSession(Database& db, std::int64_t accountId, std::int64_t now);
// The live session of a token, refreshing its idle time; none for an unknown, malformed or
// expired token.
std::optional<SessionInfo> FindSession(Database& db, const QByteArray& token, std::int64_t now);
void EndSession(Database& db, const QByteArray& key);
// Ends every session of the account but the one with `keepKey` (after a password change).
void EndOtherSessions(Database& db, std::int64_t accountId, const QByteArray& keepKey);
void SelectCompany(Database& db, const QByteArray& key, std::int64_t companyId);

} // namespace velor::service
