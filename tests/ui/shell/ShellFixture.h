#pragma once

#include "data/DataModule.h"
#include "service/Server.h"
#include "support/TestEnv.h"
#include "ui/shell/Main.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace velor::shell::test {

inline const QString DemoEmail = QStringLiteral("demo@velor.test");
inline const QString DemoPassword = QStringLiteral("demo1234");

// A service on a fresh demo database, the data module pointed at it, and a shown main window
// on a fresh Setting.ini.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the main window (SetUp does it once; tests that restart the program
    // call it again).
    void startWindow();
    // Types the address and password into the sign-in panel and presses "Onayla".
    void signIn(const QString& email, const QString& password);
    // Signs in to the demo account and ends on the main panel, the pop-up timers stopped.
    void signInToDemo();
    // The demo account's number in the store.
    std::int64_t demoAccount();
    std::int64_t addCompany(const QString& title, int period, std::int64_t successor = 0);
    void writeSetting(const QString& section, const QString& key, const QString& value);
    QString readSetting(const QString& section, const QString& key);
    // Runs pending deferred deletions.
    static void flushDeletes();

    QTemporaryDir m_dir;
    QString m_dbPath;
    std::unique_ptr<velor::service::Server> m_server;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<Tfrm_Main> m_main;
    int m_terminated = -1;
};

} // namespace velor::shell::test
