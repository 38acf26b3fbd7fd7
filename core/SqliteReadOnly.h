#pragma once

#include <sqlite3.h>

#include <QString>
#include <QUrl>

#include <memory>

namespace velor::core {

struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// A database file that came from outside (an upload, the older program's folder), opened for
// plain reads only: immutable, nothing in it may run code of its own or reach beyond it, and
// every reading stops after a budget of steps, so a damaged or forged file cannot hang us.
// Header-only: the service and the program link SQLite, core does not.
class SqliteReadOnly final {
public:
    // budget: progress calls of 1,000 virtual-machine steps each.
    SqliteReadOnly(const QString& path, long budget)
        : m_budget(budget) {
        const QByteArray uri =
            QUrl::fromLocalFile(path).toEncoded() + QByteArrayLiteral("?immutable=1");
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(uri.constData(), &raw,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        m_db.reset(raw);
        if (rc != SQLITE_OK || !harden()) {
            m_db.reset();
            return;
        }
        sqlite3_set_authorizer(raw, readOnly, nullptr);
        sqlite3_progress_handler(raw, 1000, stepBudget, &m_budget);
    }
    SqliteReadOnly(const SqliteReadOnly&) = delete;
    SqliteReadOnly& operator=(const SqliteReadOnly&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db.get(); }

    // Null when the statement cannot be prepared (or is anything but a read).
    SqliteStatement prepare(const char* sql) const {
        sqlite3_stmt* st = nullptr;
        if (!m_db || sqlite3_prepare_v2(m_db.get(), sql, -1, &st, nullptr) != SQLITE_OK)
            return {};
        return SqliteStatement(st);
    }

private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };

    bool harden() {
        sqlite3* db = m_db.get();
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1'000'000);
        sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 100'000);
        sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 100);
        return sqlite3_exec(db, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr) ==
               SQLITE_OK;
    }
    // Every statement is a plain read; anything else is denied.
    static int readOnly(void*, int action, const char*, const char*, const char*, const char*) {
        return action == SQLITE_SELECT || action == SQLITE_READ ? SQLITE_OK : SQLITE_DENY;
    }
    static int stepBudget(void* budget) { return --*static_cast<long*>(budget) < 0 ? 1 : 0; }

    std::unique_ptr<sqlite3, Closer> m_db;
    long m_budget;
};

} // namespace velor::core
