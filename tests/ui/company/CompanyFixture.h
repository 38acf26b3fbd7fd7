#pragma once

#include "ui/shell/ShellFixture.h"

#include "data/DataModule.h"
#include "data/Tables.h"
#include "service/Database.h"
#include "support/DriveModal.h"
#include "support/ModalAnswerer.h"
#include "ui/company/CompanyWindows.h"
#include "ui/shell/Main.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>

#include <functional>

namespace velor::company::test {

namespace F = velor::data::fld::Firma;
using velor::test::ModalAnswerer;

inline const QString DemoTitle = QStringLiteral("DEMO TİCARET LTD. ŞTİ.");

// The main window signed in to the demo account with its company windows registered; the
// first-run windows are marked as seen so that only the windows a test opens show.
class CompanyTest : public velor::shell::test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        writeSetting(QStringLiteral("THEME"), QStringLiteral("Start"), QStringLiteral("1"));
        RegisterCompanyWindows(m_main.get());
    }

    // Signs in and opens the demo company, whatever else the account holds.
    void signInToDemo() {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::signInToDemo());
        m_demoId = demoCompany();
        if (m_main->CompanyID != m_demoId) {
            ASSERT_TRUE(m_main->OpenCompany(int(m_demoId)));
            // Opening a company starts the pop-up timers again.
            m_main->InformationTimer.stop();
            m_main->ReminderTimer.stop();
        }
    }
    std::int64_t demoCompany() {
        velor::service::Database db(m_dbPath);
        velor::service::Statement st =
            db.prepare("SELECT MIN(id) FROM company WHERE account_id = ?");
        st.bind(1, demoAccount());
        return st.next() ? st.integer(0) : 0;
    }
    void sql(const char* statement, std::int64_t a, std::int64_t b) {
        velor::service::Database db(m_dbPath);
        db.prepare(statement).bind(1, a).bind(2, b).run();
    }

    // The service's row of a company: one column of it as text.
    QString stored(std::int64_t companyId, const char* column) {
        velor::service::Database db(m_dbPath);
        velor::service::Statement st =
            db.prepare(QStringLiteral("SELECT IFNULL(%1, '') FROM company WHERE id = ?")
                           .arg(QString::fromLatin1(column))
                           .toUtf8()
                           .constData());
        st.bind(1, companyId);
        return st.next() ? st.text(0) : QStringLiteral("<none>");
    }
    // The company's last change as the service recorded it: moves with every save.
    qint64 changedAt(std::int64_t companyId) {
        velor::service::Database db(m_dbPath);
        velor::service::Statement st = db.prepare("SELECT updated FROM company WHERE id = ?");
        st.bind(1, companyId);
        return st.next() ? st.integer(0) : -1;
    }

    // Moves T_Firma to the company; false when it is not loaded.
    bool current(std::int64_t companyId) {
        return DM->T_Firma.locate(QStringLiteral("ID"), QVariant(qlonglong(companyId)));
    }
    velor::table::RecordId recordOf(std::int64_t companyId) {
        const int row = DM->T_Firma.findRow(QStringLiteral("ID"), {QVariant(qlonglong(companyId))});
        return row < 0 ? velor::table::NoRecord : DM->T_Firma.recordAt(row);
    }

    // Runs `inside` on the modal window `Window` once it shows, while `open` runs its modal
    // loop, and closes the window afterwards when it is still open. True when `inside` ran.
    template <class Window>
    static bool Drive(const std::function<void()>& open, std::function<void(Window&)> inside) {
        return velor::test::DriveModal<Window>(open, [&](Window* w) { inside(*w); });
    }

    QStringList companyMenu() const {
        QStringList texts;
        for (QAction* action : m_main->CompanyMenu->actions()) {
            if (action->data().isValid() && !action->isSeparator())
                texts << action->text();
        }
        return texts;
    }

    std::int64_t m_demoId = 0;
};

} // namespace velor::company::test
