/*
 * Tests two rules of ServiceEndpoint: which addresses refusalReason accepts (https to any host,
 * plain http only to loopback forms), and the order in which baseUrl and caFile pick their sources
 * (environment variables, then the SERVICE section of the settings file, then the embedded URL).
 * Both tests use process-wide state, the environment and the shared settings file, so the second
 * test clears each source before it starts and again when it ends.
 */
#include "core/ServiceEndpoint.h"
#include "core/SettingsFile.h"

#include <gtest/gtest.h>

#include <QDir>

using velor::core::IniFile;
using velor::core::ServiceEndpoint;

namespace {

// Guards against plain http slipping through to another machine (and against refusing the
// loopback forms the embedded and test services use).
TEST(ServiceEndpointTest, PlainHttpOnlyForLoopback) {
    // An entry is allowed when refusalReason returns an empty string; any non-empty text counts as
    // a refusal.
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://hesap.velor.example/api", true},
        {"https://10.1.2.3:8443/api", true},
        {"http://127.0.0.1:4000/api", true},
        {"http://127.45.6.7/api", true},
        {"http://[::1]:4000/api", true},
        {"http://localhost:4000/api", true},
        {"HTTP://LOCALHOST/api", true},
        {"http://2130706433/api", true}, // 127.0.0.1 as a single number
        {"http://10.0.0.1/api", false},
        {"http://example.com/api", false},
        {"http://127.0.0.1.example.com/api", false},
        {"http://localhost.example.com/api", false},
        {"http://127.0.0.1@example.com/api", false},
        {"http://[::2]/api", false},
        {"ftp://127.0.0.1/api", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"not a url", false},
    };
    for (const auto& c : cases) {
        const QString reason = ServiceEndpoint::refusalReason(QString::fromLatin1(c.url));
        // The reason is streamed into the failure message, so a wrongly refused address shows why
        // it was refused.
        EXPECT_EQ(reason.isEmpty(), c.allowed) << c.url << " -> " << reason.toStdString();
    }
}

// Guards against the address sources being consulted in the wrong order.
TEST(ServiceEndpointTest, EnvironmentThenSettingThenEmbedded) {
    // Clears both variables and removes the settings file so the embedded URL is the only source
    // left.
    qunsetenv("VELOR_SERVICE_URL");
    qunsetenv("VELOR_SERVICE_CA");
    QDir().mkpath(SettingsFolder());
    QFile::remove(velor::core::SettingsFileName());
    ServiceEndpoint::setEmbeddedUrl(QStringLiteral("http://127.0.0.1:1/api"));
    // configuredUrl reads only the environment and the settings file, so it stays empty while
    // baseUrl still falls back to the embedded URL.
    EXPECT_EQ(ServiceEndpoint::configuredUrl(), "");
    EXPECT_EQ(ServiceEndpoint::baseUrl(), "http://127.0.0.1:1/api");
    EXPECT_EQ(ServiceEndpoint::caFile(), "");

    IniFile ini(velor::core::SettingsFileName());
    ini.WriteString(QStringLiteral("SERVICE"), QStringLiteral("Url"),
                    QStringLiteral("https://ini.example/api"));
    ini.WriteString(QStringLiteral("SERVICE"), QStringLiteral("CaFile"),
                    QStringLiteral("/etc/velor/ca.pem"));
    EXPECT_EQ(ServiceEndpoint::baseUrl(), "https://ini.example/api");
    EXPECT_EQ(ServiceEndpoint::caFile(), "/etc/velor/ca.pem");

    // The environment values must override the settings file values written just above.
    qputenv("VELOR_SERVICE_URL", "https://env.example/api");
    qputenv("VELOR_SERVICE_CA", "/tmp/ca.pem");
    EXPECT_EQ(ServiceEndpoint::baseUrl(), "https://env.example/api");
    EXPECT_EQ(ServiceEndpoint::caFile(), "/tmp/ca.pem");

    // Removes every source this test set, because the environment and the settings file outlive
    // the test.
    qunsetenv("VELOR_SERVICE_URL");
    qunsetenv("VELOR_SERVICE_CA");
    QFile::remove(velor::core::SettingsFileName());
    ServiceEndpoint::setEmbeddedUrl({});
}

} // namespace
