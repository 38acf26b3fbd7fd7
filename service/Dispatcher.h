#pragma once

#include "service/Context.h"
#include "service/Crypto.h"
#include "service/Database.h"
#include "service/Pool.h"
#include "service/Reply.h"
#include "service/Throttle.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <unordered_map>

namespace velor::service {

struct Response {
    int status = 200;
    QByteArray body;
    // A list read while it is sent, instead of body; it holds the request's connection.
    std::shared_ptr<RowStream> stream;
};

// Reads one request body, checks who asks, runs the named operation on the store and answers.
// Requests run side by side, each on a connection of its own: reads never wait, writes take
// the store's write lock in turn (see ConnectionPool).
class Dispatcher {
public:
    // Opens (and migrates) the store; throws DatabaseError or std::runtime_error.
    // `maxConnections` bounds the requests that use the store at once.
    Dispatcher(const QString& dbPath, SecretBox secrets, int maxConnections = 8);
    ~Dispatcher();

    // `peer` is the caller's network address, for the sign-in throttle.
    Response handle(const QByteArray& body, const std::string& peer = std::string());

    // For the demo seed and the account command: one connection, holding the write lock.
    template <typename F> auto withDatabase(F&& f) {
        ConnectionPool::Lease db = m_pool.acquire();
        WriteScope write(*db);
        return f(*db);
    }
    const SecretBox& secrets() const { return m_secrets; }

private:
    Response run(const QByteArray& body, const std::string& peer);

    ConnectionPool m_pool;
    SecretBox m_secrets;
    SignInGuard m_signIns;
    std::unordered_map<std::string, Operation> m_operations;
};

} // namespace velor::service
