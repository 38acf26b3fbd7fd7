#pragma once

#include <QString>

namespace velor::core {

// Where service requests go. The address comes from the environment variable
// VELOR_SERVICE_URL, else key Url of section SERVICE in Setting.ini, else the service that the
// program runs itself (its address is handed in by the start-up code, which owns that service).
class ServiceEndpoint final {
public:
    // The configured address; empty when none is configured.
    static QString configuredUrl();
    static void setEmbeddedUrl(const QString& url);
    static QString embeddedUrl();
    // The configured address, else the embedded one; empty when there is neither.
    static QString baseUrl();
    // A CA bundle to verify the service with (VELOR_SERVICE_CA, else SERVICE/CaFile); empty
    // means the system's trust store.
    static QString caFile();

    // Empty when requests may be sent to the URL; otherwise the reason in the program's words.
    // Plain http is accepted only for this machine, so passwords never cross a network bare.
    static QString refusalReason(const QString& url);
    static bool isLoopbackHttp(const QString& url);
};

} // namespace velor::core
