/*
 * Fixtures that give each test a fresh main window over a data module, starting with no settings
 * file, so every test begins as a first run. The signed-in variant also starts a demo service on a
 * new database in a temporary folder and signs in to it. Each SetUp builds the data module before
 * the main window, and each TearDown destroys them in reverse order.
 */
#pragma once

#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "service/Server.h"
#include "support/DemoService.h"
#include "support/TestEnv.h"
#include "ui/shell/Main.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace velor::test {

// A main window over a data module, with an empty Setting.ini.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(iniName());
        m_dm = std::make_unique<TDM>();
        m_main = std::make_unique<Tfrm_Main>();
        ASSERT_FALSE(m_main->startupFailed());
    }
    void TearDown() override {
        m_main.reset();
        m_dm.reset();
    }

    static QString iniName() { return velor::core::SettingsFileName(settingsFolder()); }
    static velor::core::IniFile ini() { return velor::core::IniFile(iniName()); }

    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<Tfrm_Main> m_main;
};

// The same, signed in to the demo account of a service on a fresh database.
class SignedInMainWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // A fatal assertion inside a helper only returns from the helper, so this wrapper is what
        // stops SetUp when the service fails to start.
        ASSERT_NO_FATAL_FAILURE(
            velor::test::StartDemoService(m_dir.filePath(QStringLiteral("service.db")), m_server));
        ASSERT_EQ(signIn(), velor::core::SignInResult::SignedIn);
    }
    void TearDown() override {
        // The window and data module are gone before the service stops.
        MainWindowTest::TearDown();
        qunsetenv("VELOR_SERVICE_URL");
        m_server.reset();
    }

    velor::core::SignInResult signIn() {
        return m_dm->SignIn(QStringLiteral("demo@velor.test"), QStringLiteral("demo1234"));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<velor::service::Server> m_server;
};

} // namespace velor::test
