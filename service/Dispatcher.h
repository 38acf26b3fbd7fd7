#pragma once

#include "service/Context.h"
#include "service/Crypto.h"
#include "service/Database.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velor::service {

struct Response {
    int status = 200;
    QByteArray body;
};

// Reads one request body, checks who asks, runs the named operation on the store and answers.
// One store connection serves every request in turn: writes are short, and a single writer
// is what SQLite allows anyway.
class Dispatcher {
public:
    // Opens (and migrates) the store; throws DatabaseError or std::runtime_error.
    Dispatcher(const QString& dbPath, SecretBox secrets);
    ~Dispatcher();

    Response handle(const QByteArray& body);

    // For the demo seed and the account command, under the same lock as requests.
    template <typename F> auto withDatabase(F&& f) {
        std::lock_guard lock(m_mutex);
        return f(*m_db);
    }
    const SecretBox& secrets() const { return m_secrets; }

private:
    Response run(const QByteArray& body);

    std::mutex m_mutex;
    std::unique_ptr<Database> m_db;
    SecretBox m_secrets;
    std::unordered_map<std::string, Operation> m_operations;
};

} // namespace velor::service
