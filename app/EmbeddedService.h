#pragma once

#include <QString>

#include <memory>

namespace velor::service {
class Server;
}

namespace velor::app {

// The service run inside the program when no service address is configured: on 127.0.0.1 with
// a port of the system's choosing, its database in the settings folder, seeded with the demo
// account on first start. Stops when destroyed.
class EmbeddedService final {
public:
    EmbeddedService();
    ~EmbeddedService();
    EmbeddedService(const EmbeddedService&) = delete;
    EmbeddedService& operator=(const EmbeddedService&) = delete;

    // Starts the service when neither VELOR_SERVICE_URL nor SERVICE/Url is set and hands its
    // address to the transport. False (with the reason in error) when it could not start.
    bool startUnlessConfigured(QString* error = nullptr);
    // Starts it on the given database whatever the configuration says.
    bool start(const QString& dbPath, QString* error = nullptr);
    void stop();
    bool running() const { return m_server != nullptr; }
    QString baseUrl() const;

    static QString defaultDatabasePath();

private:
    std::unique_ptr<velor::service::Server> m_server;
};

} // namespace velor::app
