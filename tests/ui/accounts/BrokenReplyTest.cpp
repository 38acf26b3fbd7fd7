// A list reply the loaders cannot read (a text where a number belongs) must end in the
// window's own failure message, never in an escaped conversion error.

#include "AccountsFixture.h"

#include "ServiceRelay.h"
#include "core/SettingsFile.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "support/DemoService.h"
#include "support/TestEnv.h"
#include "ui/accounts/Cari.h"
#include "ui/shell/Main.h"
#include "ui/shell/SignInPanel.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <string>

using velor::accounts::test::ModalAnswerer;
using velor::shell::SignInPanel;

namespace {

// The first row's second field is read strictly by every loader that has such a field.
const std::string BrokenList = "1\x03X\x03\x03\x03\x7f";

// The demo company's service behind the relay, and the program's main window with its account
// page, on a fresh Setting.ini.
class BrokenReplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_NO_FATAL_FAILURE(velor::test::StartDemoService(
            m_dir.filePath(QStringLiteral("service.db")), m_server, false));
        m_relay =
            std::make_unique<velor::accounts::test::ServiceRelay>(m_server->baseUrl(), BrokenList);
        qputenv("VELOR_SERVICE_URL", m_relay->url().toUtf8());

        QFile::remove(velor::core::SettingsFileName(velor::test::settingsFolder()));
        velor::core::IniFile ini(velor::core::SettingsFileName(velor::test::settingsFolder()));
        // No first-run theme window and no reminder pop-up in the way of the boxes counted.
        ini.WriteString(QStringLiteral("THEME"), QStringLiteral("Start"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("VELOR"), QStringLiteral("Hatirlatma"), QStringLiteral("0"));

        RegisterCariScreen();
        m_dm = std::make_unique<TDM>();
    }
    void TearDown() override {
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_dm.reset();
        qunsetenv("VELOR_SERVICE_URL");
        m_relay.reset();
        m_server.reset();
    }

    void startWindow() {
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_terminated = -1;
        m_main = std::make_unique<Tfrm_Main>();
        m_main->setTerminate([this](int code) { m_terminated = code; });
        m_main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
    }

    void signIn() {
        SignInPanel* panel = m_main->SignInPanel;
        panel->EmailCombo->setEditText(QStringLiteral("demo@velor.test"));
        panel->PasswordEdit->setText(QStringLiteral("demo1234"));
        panel->OnaylaButton->click();
        m_main->InformationTimer.stop();
    }

    // Signed in with the demo company open on its account page.
    Tfrm_Cari* openAccountPage() {
        startWindow();
        signIn();
        EXPECT_TRUE(m_main->MainPanel->isVisible());
        auto* page = dynamic_cast<Tfrm_Cari*>(m_main->Screen(1));
        EXPECT_NE(page, nullptr);
        return page;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<velor::service::Server> m_server;
    std::unique_ptr<velor::accounts::test::ServiceRelay> m_relay;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<Tfrm_Main> m_main;
    int m_terminated = -1;
};

struct SignInCase {
    const char* operation;
    const char* title;
    // A company's lists end the program (in order, after the message); the company list
    // returns to the sign-in fields.
    bool ends;
};

// Guards against an unreadable company list or company-level list escaping the sign-in as a
// conversion error instead of its message and the orderly end (or return) that follows.
TEST_F(BrokenReplyTest, SignInAndCompanyListsShowTheirMessage) {
    const SignInCase cases[] = {
        {"firma.get_firma", "Firma Listesi Alınamadı !", false},
        {"velor.get_not_list", "Notlar Alınamadı !", true},
        {"velor.get_hatirlatma", "Hatırlatma Listesi Alınamadı !", true},
        {"velor.get_carikart", "Cari Kart Listesi Alınamadı !", true},
        {"velor.get_kasakart", "Kasa Kart Listesi Alınamadı !", true},
        {"velor.get_bankakart", "Banka Kart Listesi Alınamadı !", true},
    };
    for (const SignInCase& c : cases) {
        SCOPED_TRACE(c.operation);
        m_relay->breakOperation(c.operation);
        ASSERT_NO_FATAL_FAILURE(startWindow());
        ModalAnswerer answers;
        answers.then(ModalAnswerer::click(QStringLiteral("&Tamam")));
        signIn();
        EXPECT_EQ(m_relay->brokenReplies(), 1);
        EXPECT_EQ(answers.titles(), QStringList{QString::fromUtf8(c.title)});
        EXPECT_EQ(answers.unexpected, 0);
        if (c.ends) {
            EXPECT_EQ(m_terminated, 1);
        } else {
            EXPECT_EQ(m_terminated, -1);
            EXPECT_EQ(m_main->SignInPanel->state(), SignInPanel::Input);
            EXPECT_TRUE(m_main->SignInPanel->PasswordEdit->isEnabled());
        }
    }
}

enum class PageAction { RefreshCards, OpenAccount, RefreshMovements };

struct PageCase {
    const char* name;
    const char* operation;
    PageAction action;
    const char* title;
    bool movementsShown; // where the page stands after the message
};

// Guards against F5 or opening an account on an unreadable list ending the program, and
// against the page staying disabled or half-switched after the message.
TEST_F(BrokenReplyTest, AccountPageShowsTheMessageAndStaysUsable) {
    const PageCase cases[] = {
        {"F5 on the cards", "velor.get_carikart", PageAction::RefreshCards,
         "Cari Kart Listesi Alınamadı !", false},
        {"Enter on a card", "velor.get_cari_data", PageAction::OpenAccount,
         "Cari Hesap Listesi Alınamadı !", false},
        {"F5 on the movements", "velor.get_cari_data", PageAction::RefreshMovements,
         "Cari Hesap Listesi Alınamadı !", true},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_relay->breakOperation({});
        Tfrm_Cari* page = openAccountPage();
        ASSERT_NE(page, nullptr);
        const int cards = m_dm->T_CariKart.totalCount();
        ASSERT_GT(cards, 0);
        if (c.action == PageAction::RefreshMovements) {
            QTest::keyClick(page->CK_DBGrid, Qt::Key_Return);
            ASSERT_TRUE(page->movementsShown());
        }

        m_relay->breakOperation(c.operation);
        ModalAnswerer answers;
        answers.then([](QWidget* box) {
            // The user lets go of the key that opened the box before answering it.
            QTest::keyRelease(box, Qt::Key_Return);
            ModalAnswerer::click(QStringLiteral("&Tamam"))(box);
        });
        QWidget* grid = c.action == PageAction::RefreshMovements
                            ? static_cast<QWidget*>(page->CH_DBGrid)
                            : static_cast<QWidget*>(page->CK_DBGrid);
        QTest::keyClick(grid, c.action == PageAction::OpenAccount ? Qt::Key_Return : Qt::Key_F5);
        EXPECT_EQ(m_relay->brokenReplies(), 1);
        EXPECT_EQ(answers.titles(), QStringList{QString::fromUtf8(c.title)});
        EXPECT_EQ(answers.unexpected, 0);
        EXPECT_EQ(m_terminated, -1);
        EXPECT_TRUE(page->isEnabled());
        EXPECT_EQ(page->movementsShown(), c.movementsShown);
        EXPECT_TRUE((c.movementsShown ? page->CH_DBGrid : page->CK_DBGrid)->isVisible());

        // Once the service answers properly again, the same key loads the list.
        m_relay->breakOperation({});
        QTest::keyClick(grid, c.action == PageAction::OpenAccount ? Qt::Key_Return : Qt::Key_F5);
        EXPECT_EQ(answers.titles().size(), 1);
        EXPECT_EQ(m_dm->T_CariKart.totalCount(), cards);
        EXPECT_EQ(page->movementsShown(), c.action != PageAction::RefreshCards);
    }
}

} // namespace
