#pragma once

#include "SmtpTestServer.h"

#include "ui/shell/ShellFixture.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "mail/EPosta.h"
#include "mail/EPostaAyar.h"
#include "mail/MailWindows.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridColumn.h"
#include "printing/Print.h"
#include "service/Database.h"
#include "support/ModalAnswerer.h"
#include "support/Wait.h"
#include "ui/shell/Main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>

namespace velor::mail::test {

using velor::test::ModalAnswerer;
using velor::test::SmtpTestServer;
using velor::test::WaitUntil;

// Runs `step` once, the first time a window of type T is the active modal window and is not
// waiting for the service. Checks inside `step` only count when it ran: assert ran().
template <typename T> class OnModal final : public QObject {
public:
    explicit OnModal(std::function<void(T&)> step)
        : m_step(std::move(step)) {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
            if (m_ran || !window || !window->isVisible() || window->isBusy())
                return;
            m_ran = true;
            m_timer.stop();
            m_step(*window);
        });
        m_timer.start();
    }
    bool ran() const { return m_ran; }

private:
    std::function<void(T&)> m_step;
    QTimer m_timer;
    bool m_ran = false;
};

// Opens the wizard as the main menu does and runs `inside` in it; false when it never showed.
inline bool inWizard(const std::function<void(Tfrm_EPostaAyar&)>& inside) {
    OnModal<Tfrm_EPostaAyar> wizard([&](Tfrm_EPostaAyar& w) {
        inside(w);
        if (w.isVisible())
            w.reject();
    });
    OpenMailSettings(frm_Main);
    return wizard.ran();
}

// The main window signed in to the demo company, the e-mail windows registered, and a grid on
// the account cards to print from.
class MailTest : public velor::shell::test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        writeSetting(QStringLiteral("THEME"), QStringLiteral("Start"), QStringLiteral("1"));
        RegisterMailWindows(m_main.get());
        ASSERT_NO_FATAL_FAILURE(signInToDemo());
        m_grid.setTable(&DM->T_CariKart);
        velor::widgets::GridColumn kod;
        kod.field = QStringLiteral("KOD");
        kod.title = QStringLiteral("Kod");
        velor::widgets::GridColumn unvan;
        unvan.field = QStringLiteral("UNVAN");
        unvan.title = QStringLiteral("Unvan");
        m_grid.setDesignedColumns({kod, unvan});
        Tfrm_Print::SetPrinterSource([] {
            return Tfrm_Print::Printers{{QStringLiteral("Ofis")}, QStringLiteral("Ofis")};
        });
    }
    void TearDown() override {
        qunsetenv("VELOR_MAIL_CA");
        m_grid.setTable(nullptr); // the tables go with the data module
        Tfrm_Print::SetMailWindow({});
        Tfrm_Print::SetPrinterSource({});
        MainWindowFixture::TearDown();
    }

    // The session's mailbox as a sign-in would have filled it: the test server's.
    void useMailbox(const SmtpTestServer& smtp, const QString& password = QString()) {
        DM->MailService = 4;
        DM->SmtpHost = smtp.options().host;
        DM->SmtpPort = smtp.port();
        DM->SmtpSsl = 1;
        DM->SmtpUser = smtp.options().user;
        DM->SmtpPassword = QString::fromLatin1(
            Base64Encode((password.isEmpty() ? smtp.options().password : password).toUtf8()));
        qputenv("VELOR_MAIL_CA", smtp.caFile().toUtf8());
    }

    // Opens the account list's printout, presses "E-Posta" once it is ready and runs `inside`
    // in the e-mail window; false when either window never came.
    bool mailFromPrint(const std::function<void(Tfrm_EPosta&)>& inside) {
        OnModal<Tfrm_EPosta> mail([&](Tfrm_EPosta& w) {
            inside(w);
            if (w.isVisible())
                w.reject();
        });
        OnModal<Tfrm_Print> print([&](Tfrm_Print& w) {
            w.MailButton->click();
            w.reject();
        });
        OpenPrint(m_main.get(), QStringLiteral("CariKart"), &m_grid);
        return print.ran() && mail.ran();
    }

    // The account's SMTP columns as the service stores them.
    struct StoredMailbox {
        int ssl = -1;
        QString host;
        QByteArray sealedPassword;
    };
    StoredMailbox storedMailbox() {
        velor::service::Database db(m_dbPath);
        velor::service::Statement st =
            db.prepare("SELECT e_ssl, e_smtp, e_pass FROM account WHERE email = ?");
        st.bind(1, velor::shell::test::DemoEmail);
        if (!st.next())
            return {};
        return {int(st.integer(0)), st.text(1), st.isNull(2) ? QByteArray() : st.blob(2)};
    }

    velor::widgets::DBGrid m_grid;
};

} // namespace velor::mail::test
