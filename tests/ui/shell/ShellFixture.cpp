/*
 * Prepares the signed-in shell tests. SetUp removes the settings file, starts the demo service on
 * a database in a temporary folder, creates the data module and shows the main window. Helpers
 * drive the sign-in panel, write to the service database directly, and read or write the settings
 * file. Teardown destroys the window and flushes its deferred deletions before the data module and
 * then the server are released.
 */
#include "ShellFixture.h"

#include "core/SettingsFile.h"
#include "platform/widgets/Buttons.h"
#include "service/Database.h"
#include "service/Seed.h"
#include "support/DemoService.h"
#include "ui/shell/SignInPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QLineEdit>

namespace velor::shell::test {

void MainWindowFixture::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    // Removing the settings file lets each test start without values left by an earlier one.
    QFile::remove(velor::core::SettingsFileName(velor::test::settingsFolder()));
    m_dbPath = m_dir.filePath(QStringLiteral("service.db"));
    // StartDemoService fills m_server, and SetUp stops here if it failed fatally.
    ASSERT_NO_FATAL_FAILURE(velor::test::StartDemoService(m_dbPath, m_server));
    m_dm = std::make_unique<TDM>();
    startWindow();
}

void MainWindowFixture::TearDown() {
    m_main.reset();
    flushDeletes();
    m_dm.reset();
    m_server.reset();
    qunsetenv("VELOR_SERVICE_URL");
}

void MainWindowFixture::startWindow() {
    // The old window is destroyed and its deferred deletions are run before the new window is
    // made, so two main windows never exist at once.
    m_main.reset();
    flushDeletes();
    m_main = std::make_unique<Tfrm_Main>();
    // The program's exit is replaced by recording the code in m_terminated, which is -1 while
    // nothing has ended it.
    m_main->setTerminate([this](int code) { m_terminated = code; });
    m_main->show();
}

void MainWindowFixture::signIn(const QString& email, const QString& password) {
    SignInPanel* panel = m_main->SignInPanel;
    panel->EmailCombo->setEditText(email);
    panel->PasswordEdit->setText(password);
    panel->OnaylaButton->click();
}

void MainWindowFixture::signInToDemo() {
    signIn(DemoEmail, DemoPassword);
    // If sign-in did not reach the main panel, SecClick is tried once before the assertion.
    if (!m_main->MainPanel->isVisible())
        m_main->SecClick();
    ASSERT_TRUE(m_main->MainPanel->isVisible());
    m_main->InformationTimer.stop();
    m_main->ReminderTimer.stop();
}

std::int64_t MainWindowFixture::demoAccount() {
    velor::service::Database db(m_dbPath);
    velor::service::Statement st = db.prepare("SELECT id FROM account WHERE email = ?");
    st.bind(1, DemoEmail);
    // This returns 0 when no account row has the demo address.
    return st.next() ? st.integer(0) : 0;
}

std::int64_t MainWindowFixture::addCompany(const QString& title, int period,
                                           std::int64_t successor) {
    velor::service::Database db(m_dbPath);
    velor::service::Transaction transaction(db);
    const std::int64_t id = velor::service::CreateCompany(
        db, demoAccount(), title, period, QStringLiteral("TL"), QDateTime::currentSecsSinceEpoch());
    // A successor above 0 is written to the devir column in the same transaction, and 0 or less
    // leaves the column as CreateCompany set it.
    if (successor > 0)
        db.prepare("UPDATE company SET devir = ? WHERE id = ?")
            .bind(1, successor)
            .bind(2, id)
            .run();
    transaction.commit();
    return id;
}

void MainWindowFixture::writeSetting(const QString& section, const QString& key,
                                     const QString& value) {
    // Each call opens the file afresh under its default name, with no folder argument.
    velor::core::IniFile(velor::core::SettingsFileName()).WriteString(section, key, value);
}

QString MainWindowFixture::readSetting(const QString& section, const QString& key) {
    return velor::core::IniFile(velor::core::SettingsFileName()).ReadString(section, key);
}

void MainWindowFixture::flushDeletes() {
    // This delivers posted DeferredDelete events for every object, so objects released with
    // deleteLater are destroyed now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace velor::shell::test
