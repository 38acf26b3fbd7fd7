/*
 * Hands out SQLite connections to one path, at most m_max of them. acquire blocks on the condition
 * variable until an idle connection exists or fewer than the maximum are open; new connections get
 * the shared write lock and the `prepare` hook. A Lease's destructor puts its connection back on
 * the idle list and wakes one waiter, so connections are reused rather than closed.
 */
#include "service/Pool.h"

namespace velor::service {

ConnectionPool::ConnectionPool(QString path, int maxConnections,
                               std::function<void(Database&)> prepare)
    : m_path(std::move(path))
    , m_max(std::max(1, maxConnections))
    , m_prepare(std::move(prepare)) {}

ConnectionPool::~ConnectionPool() = default;

ConnectionPool::Lease::Lease(ConnectionPool& pool, std::unique_ptr<Database> db)
    : m_pool(&pool)
    , m_db(std::move(db)) {}

ConnectionPool::Lease::~Lease() {
    // A moved-from Lease holds no connection and returns nothing.
    if (m_db)
        m_pool->release(std::move(m_db));
}

ConnectionPool::Lease ConnectionPool::acquire() {
    std::unique_lock lock(m_mutex);
    m_returned.wait(lock, [this] { return !m_idle.empty() || m_open < m_max; });
    if (!m_idle.empty()) {
        std::unique_ptr<Database> db = std::move(m_idle.back());
        m_idle.pop_back();
        return Lease(*this, std::move(db));
    }
    // The slot is counted before unlocking so other threads cannot overshoot m_max while the
    // connection opens outside the lock.
    ++m_open;
    lock.unlock();
    try {
        auto db = std::make_unique<Database>(m_path);
        db->setWriteLock(&m_writeLock);
        m_prepare(*db);
        return Lease(*this, std::move(db));
    } catch (...) {
        lock.lock();
        --m_open;
        m_returned.notify_one();
        throw;
    }
}

void ConnectionPool::release(std::unique_ptr<Database> db) {
    {
        std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(db));
    }
    m_returned.notify_one();
}

} // namespace velor::service
