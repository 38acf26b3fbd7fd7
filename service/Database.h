#pragma once

#include <QByteArray>
#include <QString>

#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace velor::service {

// A failure of the store itself (disk, corruption, constraint); the request that hit it fails.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Database;

// One prepared statement borrowed from the connection's cache; reset when it goes out of scope.
class Statement {
public:
    Statement(Database& db, sqlite3_stmt* stmt);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;
    ~Statement();

    // Binds by position, from 1.
    Statement& bind(int index, std::int64_t value);
    template <std::integral T>
    requires(!std::same_as<T, std::int64_t>) Statement& bind(int index, T value) {
        return bind(index, std::int64_t(value));
    }
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, const QByteArray& value); // as a blob
    Statement& bindText(int index, const QByteArray& utf8);
    Statement& bindNull(int index);
    // Zero becomes NULL: the wire's "no card" is a missing reference in the store.
    Statement& bindRef(int index, std::int64_t id);

    // Steps once; true while a row is available.
    bool next();
    // Runs a statement that returns no rows.
    void run();
    // The first column of the first row, 0 when there is no row: the number of a record found.
    std::int64_t firstInteger();

    std::int64_t integer(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    bool isNull(int column) const;
    // The column's UTF-8 text without a copy; valid until the next step.
    const char* rawText(int column, int* length) const;

    sqlite3_stmt* handle() const { return m_stmt; }

private:
    Database* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// One SQLite connection with a statement cache. Not thread-safe: the owner serialises use.
class Database {
public:
    explicit Database(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A cached statement for this SQL text; parameters are always bound, never spliced.
    Statement prepare(const char* sql);
    void exec(const char* sql);
    std::int64_t lastInsertId() const;
    int changes() const;
    sqlite3* handle() const { return m_db; }

    // The lock that writers on connections to the same store take in turn; none for a
    // connection used alone.
    void setWriteLock(std::recursive_mutex* lock) { m_writeLock = lock; }
    std::recursive_mutex* writeLock() const { return m_writeLock; }

    [[noreturn]] void fail(const char* what) const;

private:
    sqlite3* m_db = nullptr;
    std::recursive_mutex* m_writeLock = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_cache;
};

// Holds the connection's write lock (when it has one) for a write outside a transaction.
class WriteScope {
public:
    explicit WriteScope(Database& db);
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

private:
    std::unique_lock<std::recursive_mutex> m_lock;
};

// BEGIN IMMEDIATE .. COMMIT under the write lock; rolls back when left without commit (an
// exception on the way).
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    WriteScope m_scope;
    Database& m_db;
    bool m_done = false;
};

} // namespace velor::service
