/*
 * Keeps sign-in sessions in the session table, keyed by the SHA-256 of a random token so that only
 * the client ever holds the usable token. CreateSession hands out the token. FindSession turns a
 * later token back into the account and chosen company, expiring idle sessions and refreshing
 * last_seen. The remaining functions delete or update rows by that same hashed key, which
 * FindSession returns as SessionInfo::key.
 */
#include "service/Sessions.h"

#include "service/Crypto.h"
#include "service/Database.h"

namespace velor::service {

namespace {

// Accepts only the form CreateSession hands out, 32 lowercase hex digits; anything else is turned
// away before any hashing or store access.
bool isTokenText(const QByteArray& token) {
    if (token.size() != 32)
        return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The last-use time is written at most once a minute, so reading does not cost a disk sync.
constexpr std::int64_t TouchInterval = 60;

} // namespace

QByteArray CreateSession(Database& db, std::int64_t accountId, std::int64_t now) {
    // 16 random bytes become 32 hex digits; the row stores only their hash.
    const QByteArray token = RandomBytes(16).toHex();
    Transaction tx(db);
    // Each sign-in sweeps idle sessions of every account, so expired rows go even if their token
    // is never presented again.
    db.prepare("DELETE FROM session WHERE last_seen < ?").bind(1, now - SessionIdleSeconds).run();
    // seq counts up across the whole table, giving the trim below a strict creation order even
    // when several sessions share the same `created` second.
    db.prepare("INSERT INTO session (token_hash, account_id, created, last_seen, seq) "
               "VALUES (?, ?, ?, ?, (SELECT IFNULL(MAX(seq), 0) + 1 FROM session))")
        .bind(1, Sha256(token))
        .bind(2, accountId)
        .bind(3, now)
        .bind(4, now)
        .run();
    // A sign-in loop must not pile up sessions: the oldest go, the new one stays.
    db.prepare("DELETE FROM session WHERE account_id = ?1 AND token_hash NOT IN ("
               "SELECT token_hash FROM session WHERE account_id = ?1 "
               "ORDER BY seq DESC LIMIT ?2)")
        .bind(1, accountId)
        .bind(2, MaxSessionsPerAccount)
        .run();
    tx.commit();
    return token;
}

std::optional<SessionInfo> FindSession(Database& db, const QByteArray& token, std::int64_t now) {
    if (!isTokenText(token))
        return std::nullopt;
    SessionInfo info;
    info.key = Sha256(token);
    std::int64_t lastSeen = 0;
    {
        Statement st = db.prepare("SELECT account_id, IFNULL(company_id, 0), last_seen FROM "
                                  "session WHERE token_hash = ?");
        st.bind(1, info.key);
        if (!st.next())
            return std::nullopt;
        info.accountId = st.integer(0);
        info.companyId = st.integer(1);
        lastSeen = st.integer(2);
    }
    // Example: with the one-day limit, a session last seen at 1000 is expired at now = 87401 (1000
    // < 87401 - 86400), and its row is deleted here.
    if (lastSeen < now - SessionIdleSeconds) {
        EndSession(db, info.key);
        return std::nullopt;
    }
    // Within TouchInterval of the last write the session comes back without any write, so
    // last_seen can lag the real last use by up to a minute.
    if (now - lastSeen >= TouchInterval) {
        WriteScope write(db);
        db.prepare("UPDATE session SET last_seen = ? WHERE token_hash = ?")
            .bind(1, now)
            .bind(2, info.key)
            .run();
    }
    return info;
}

void EndSession(Database& db, const QByteArray& key) {
    WriteScope write(db);
    db.prepare("DELETE FROM session WHERE token_hash = ?").bind(1, key).run();
}

void EndOtherSessions(Database& db, std::int64_t accountId, const QByteArray& keepKey) {
    WriteScope write(db);
    db.prepare("DELETE FROM session WHERE account_id = ? AND token_hash <> ?")
        .bind(1, accountId)
        .bind(2, keepKey)
        .run();
}

void SelectCompany(Database& db, const QByteArray& key, std::int64_t companyId) {
    WriteScope write(db);
    db.prepare("UPDATE session SET company_id = ? WHERE token_hash = ?")
        .bind(1, companyId)
        .bind(2, key)
        .run();
}

} // namespace velor::service
