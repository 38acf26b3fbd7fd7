#pragma once

#include <QString>

#include <memory>

namespace velor::service {

struct ServerOptions {
    QString dbPath;
    QString host = "127.0.0.1";
    int port = 0;
    QString tlsCert;
    QString tlsKey;
    bool seedDemo = false;
};

class Dispatcher;

// The online service: one POST endpoint "/api" over HTTP (or HTTPS with a certificate),
// answering on a background thread from the SQLite store at dbPath.
class Server {
public:
    explicit Server(ServerOptions o);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The file holding the key that seals stored account secrets; by default dbPath + ".key",
    // created on first start. Set before start().
    void setKeyFile(const QString& path);

    // Opens the store and starts listening; port 0 picks a free port.
    bool start(QString* error = nullptr);
    void stop();
    int port() const;
    // "http://127.0.0.1:<port>/api" ("https://…" with TLS).
    QString baseUrl() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace velor::service
