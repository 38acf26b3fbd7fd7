#pragma once

#include "service/Server.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>

namespace velor::test {

// Starts the service on a fresh database at `dbPath` with the demo account and company and,
// unless told otherwise, points the program at it. Call through ASSERT_NO_FATAL_FAILURE.
// Header-only: only the executables that link the service include it.
inline void StartDemoService(const QString& dbPath, std::unique_ptr<velor::service::Server>& server,
                             bool pointTheProgramAtIt = true) {
    velor::service::ServerOptions options;
    options.dbPath = dbPath;
    options.seedDemo = true;
    server = std::make_unique<velor::service::Server>(options);
    QString error;
    ASSERT_TRUE(server->start(&error)) << error.toStdString();
    if (pointTheProgramAtIt)
        qputenv("VELOR_SERVICE_URL", server->baseUrl().toUtf8());
}

} // namespace velor::test
