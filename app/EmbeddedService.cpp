/*
 * Runs the service inside the program when no service address is configured. startUnlessConfigured
 * checks ServiceEndpoint's configured URL. start replaces any running server with a new one on
 * loopback and publishes its base URL to ServiceEndpoint. stop withdraws that URL and then shuts
 * the server down, and the destructor calls stop.
 */
#include "app/EmbeddedService.h"

#include "core/ServiceEndpoint.h"
#include "core/SettingsFile.h"
#include "service/Server.h"

#include <QDebug>
#include <QDir>

namespace velor::app {

EmbeddedService::EmbeddedService() = default;

EmbeddedService::~EmbeddedService() {
    stop();
}

QString EmbeddedService::defaultDatabasePath() {
    return QDir(SettingsFolder()).filePath(QStringLiteral("velor-service.db"));
}

bool EmbeddedService::startUnlessConfigured(QString* error) {
    if (!core::ServiceEndpoint::configuredUrl().isEmpty())
        return true;
    QString reason;
    if (start(defaultDatabasePath(), &reason))
        return true;
    // The sign-in then fails with the usual connection message; the reason goes to the log.
    qWarning().noquote() << "Velor: the built-in service did not start:" << reason;
    if (error)
        *error = reason;
    return false;
}

bool EmbeddedService::start(const QString& dbPath, QString* error) {
    // Stopping first means a second start replaces the running server and withdraws its published
    // address.
    stop();
    // The database's folder is created first, so a first run can make the file where no folder
    // exists yet.
    QDir().mkpath(QFileInfo(dbPath).absolutePath());
    service::ServerOptions options;
    options.dbPath = dbPath;
    options.host = QStringLiteral("127.0.0.1");
    // Port 0 lets the system pick a free port, which baseUrl then reports.
    options.port = 0;
    options.seedDemo = true;
    auto server = std::make_unique<service::Server>(options);
    // On failure m_server is still empty, so running() stays false and no address is published.
    if (!server->start(error))
        return false;
    m_server = std::move(server);
    core::ServiceEndpoint::setEmbeddedUrl(m_server->baseUrl());
    return true;
}

void EmbeddedService::stop() {
    if (!m_server)
        return;
    // The address is withdrawn before the server stops, so it is never handed out for a server
    // that is shutting down.
    core::ServiceEndpoint::setEmbeddedUrl({});
    m_server->stop();
    m_server.reset();
}

QString EmbeddedService::baseUrl() const {
    return m_server ? m_server->baseUrl() : QString();
}

} // namespace velor::app
