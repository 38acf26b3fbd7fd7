#pragma once

#include "service/Database.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velor::service {

// Connections to one store, one per request in flight. In WAL mode every connection reads its
// own snapshot, so readers run side by side; writers take the pool's write lock in turn
// (Transaction and WriteScope do), which spares them SQLite's sleep-and-retry busy wait.
class ConnectionPool {
public:
    // `prepare` runs on every new connection (per-connection settings).
    ConnectionPool(QString path, int maxConnections, std::function<void(Database&)> prepare);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Database> db);
        Lease(Lease&& other) noexcept = default;
        ~Lease();
        Database& operator*() const { return *m_db; }
        Database* operator->() const { return m_db.get(); }

    private:
        ConnectionPool* m_pool;
        std::unique_ptr<Database> m_db;
    };

    // An idle connection, a new one while under the maximum, else waits for one to return.
    Lease acquire();

private:
    void release(std::unique_ptr<Database> db);

    QString m_path;
    int m_max;
    std::function<void(Database&)> m_prepare;
    std::recursive_mutex m_writeLock;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<Database>> m_idle;
    int m_open = 0;
};

} // namespace velor::service
