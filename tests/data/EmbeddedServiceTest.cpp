#include "app/EmbeddedService.h"
#include "core/ServiceEndpoint.h"
#include "data/DataModule.h"

#include <gtest/gtest.h>

#include <QFile>

using velor::app::EmbeddedService;
using velor::core::ServiceEndpoint;
using velor::core::SignInResult;

namespace {

const QString DemoEmail = QStringLiteral("demo@velor.test");

// Guards against the built-in service starting over a configured address (or not starting
// without one), against its address not reaching the transport, and against a restart seeding
// the demo account again over what the user changed.
TEST(EmbeddedServiceTest, StartsWithoutAConfiguredAddressAndKeepsItsDatabase) {
    qputenv("VELOR_SERVICE_URL", "https://hesap.velor.example/api");
    {
        EmbeddedService configured;
        EXPECT_TRUE(configured.startUnlessConfigured());
        EXPECT_FALSE(configured.running());
        EXPECT_EQ(ServiceEndpoint::baseUrl(), "https://hesap.velor.example/api");
    }
    qunsetenv("VELOR_SERVICE_URL");
    QFile::remove(EmbeddedService::defaultDatabasePath());

    TDM dm;
    {
        EmbeddedService service;
        QString error;
        ASSERT_TRUE(service.startUnlessConfigured(&error)) << error.toStdString();
        EXPECT_TRUE(QFile::exists(EmbeddedService::defaultDatabasePath()));
        EXPECT_TRUE(ServiceEndpoint::baseUrl().startsWith(QStringLiteral("http://127.0.0.1:")));
        ASSERT_EQ(dm.SignIn(DemoEmail, QStringLiteral("demo1234")), SignInResult::SignedIn);
        ASSERT_TRUE(dm.changePassword(QStringLiteral("başka123")));
    }
    EXPECT_EQ(ServiceEndpoint::baseUrl(), "");
    QString reply;
    EXPECT_FALSE(dm.PostRequest(QStringLiteral("islem=firma.get_firma"), reply));

    EmbeddedService again;
    ASSERT_TRUE(again.startUnlessConfigured());
    EXPECT_EQ(dm.SignIn(DemoEmail, QStringLiteral("demo1234")), SignInResult::WrongCredentials);
    EXPECT_EQ(dm.SignIn(DemoEmail, QStringLiteral("başka123")), SignInResult::SignedIn);
}

} // namespace
