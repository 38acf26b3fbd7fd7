/*
 * Wraps one SQLite connection and the prepared statements it caches. Database::prepare compiles
 * each distinct SQL text once and lends it out as a Statement, which binds, steps and reads
 * columns, then resets the statement when it dies so the next borrower starts clean. SQLite errors
 * become DatabaseError through Database::fail. WriteScope and Transaction take the connection's
 * shared write lock, when one is set, before any writing starts; Transaction then runs BEGIN
 * IMMEDIATE and rolls back on destruction unless commit ran.
 */
#include "service/Database.h"

#include <sqlite3.h>

#include <utility>

namespace velor::service {

Statement::Statement(Database& db, sqlite3_stmt* stmt)
    : m_db(&db)
    , m_stmt(stmt) {}

// The moved-from Statement is left with a null handle, so only the new owner resets the cached
// statement.
Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db)
    , m_stmt(std::exchange(other.m_stmt, nullptr)) {}

// Resetting and clearing bindings returns the cached statement to a fresh state; the cache, not
// the Statement, finalizes it.
Statement::~Statement() {
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_db->fail("bind");
    return *this;
}

Statement& Statement::bind(int index, const QString& value) {
    return bindText(index, value.toUtf8());
}

Statement& Statement::bindText(int index, const QByteArray& utf8) {
    if (sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        m_db->fail("bind");
    return *this;
}

Statement& Statement::bind(int index, const QByteArray& value) {
    if (sqlite3_bind_blob64(m_stmt, index, value.constData(), sqlite3_uint64(value.size()),
                            SQLITE_TRANSIENT) != SQLITE_OK)
        m_db->fail("bind");
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        m_db->fail("bind");
    return *this;
}

// Any id of zero or below is stored as NULL; only a positive id is bound as an integer.
Statement& Statement::bindRef(int index, std::int64_t id) {
    return id > 0 ? bind(index, id) : bindNull(index);
}

bool Statement::next() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_db->fail("step");
}

void Statement::run() {
    while (next()) {
    }
}

std::int64_t Statement::firstInteger() {
    return next() ? integer(0) : 0;
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

QString Statement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column));
}

QByteArray Statement::blob(int column) const {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    return QByteArray(p, sqlite3_column_bytes(m_stmt, column));
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

const char* Statement::rawText(int column, int* length) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    *length = sqlite3_column_bytes(m_stmt, column);
    // A NULL column gives a null pointer and a length of 0; the empty literal spares callers a
    // null check.
    return p ? p : "";
}

Database::Database(const QString& path) {
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite may still have allocated a handle on failure, and it must be closed; a null handle
    // means nothing could be allocated.
    if (rc != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError("cannot open " + path.toStdString() + ": " + message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // A second process (the account command of velor-service) may hold the write lock briefly.
    sqlite3_busy_timeout(m_db, 5000);
}

// Every cached statement is finalized before the close, since SQLite will not close a connection
// that still has live statements.
Database::~Database() {
    for (auto& [sql, stmt] : m_cache)
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

Statement Database::prepare(const char* sql) {
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        sqlite3_stmt* stmt = nullptr;
        // The cache key is the exact SQL text, so two texts that differ only in spacing make two
        // entries; PERSISTENT marks the statement for long reuse.
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK)
            fail("prepare");
        it = m_cache.emplace(sql, stmt).first;
    }
    return Statement(*this, it->second);
}

void Database::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

std::int64_t Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const {
    return sqlite3_changes(m_db);
}

void Database::fail(const char* what) const {
    throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(m_db));
}

WriteScope::WriteScope(Database& db) {
    // Without a write lock the scope does nothing. The mutex is recursive, so a Transaction opened
    // inside withDatabase's WriteScope on the same thread can take it again.
    if (db.writeLock())
        m_lock = std::unique_lock(*db.writeLock());
}

// m_scope is declared before m_db, so the write lock is held before BEGIN runs and released only
// after the destructor's rollback.
Transaction::Transaction(Database& db)
    : m_scope(db)
    , m_db(db) {
    // IMMEDIATE takes SQLite's write lock at once, so a busy store is met here, after the busy
    // timeout, rather than at the first write.
    m_db.prepare("BEGIN IMMEDIATE").run();
}

// ROLLBACK goes through sqlite3_exec rather than prepare, because prepare can throw and a
// destructor must not.
Transaction::~Transaction() {
    if (!m_done)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    m_db.prepare("COMMIT").run();
    // m_done is set only after COMMIT succeeds; a throwing COMMIT leaves it false and the
    // destructor rolls back.
    m_done = true;
}

} // namespace velor::service
