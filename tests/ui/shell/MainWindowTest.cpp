#include "ShellFixture.h"

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "core/SettingsFile.h"
#include "data/Tables.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DimOverlay.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Look.h"
#include "service/Database.h"
#include "service/Seed.h"
#include "support/ModalAnswerer.h"
#include "ui/shell/Categories.h"
#include "ui/shell/CompanyTexts.h"
#include "ui/shell/SignInPanel.h"
#include "ui/shell/TitleBar.h"
#include "ui/shell/UserPass.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

using velor::shell::SignInPanel;
using velor::shell::test::DemoEmail;
using velor::shell::test::DemoPassword;
using velor::shell::test::MainWindowFixture;
using velor::test::ModalAnswerer;

namespace {

const QString DemoTitle = QStringLiteral("DEMO TİCARET LTD. ŞTİ.");

int panelState(const Tfrm_Main& main) {
    return main.SignInPanel->state();
}

QStringList comboItems(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QStringList companyMenuTexts(const Tfrm_Main& main) {
    QStringList texts;
    for (QAction* action : main.CompanyMenu->actions()) {
        if (action->data().isValid() && !action->isSeparator())
            texts << action->text();
    }
    return texts;
}

// A screen frame that records what the main window asks of it.
class StubScreen final : public QWidget, public velor::shell::ShellScreen {
public:
    using QWidget::QWidget;
    bool HandleScreenCommand(velor::shell::ScreenCommand command) override {
        commands.push_back(command);
        return true;
    }
    void ScreenShown(bool focus) override { shown.push_back(focus); }
    std::vector<velor::shell::ScreenCommand> commands;
    std::vector<bool> shown;
};

} // namespace

class SignInTest : public MainWindowFixture {};

struct Refusal {
    const char* email;
    const char* password;
    const char* title;
    const char* text;
    bool focusPassword;
};

// Guards against a refused sign-in leaving the panel busy, showing the wrong message or
// putting the cursor in the wrong field.
TEST_F(SignInTest, RefusalsShowTheirMessageAndReturnToTheInputFields) {
    const Refusal cases[] = {
        {"  ", "demo1234", "E-Posta Yok", "Lütfen E-Posta alanını boş bırakmayınız.", false},
        {"demo@velor.test", "   ", "Şifre Yok", "Lütfen Şifre alanını boş bırakmayınız.", true},
        {"demo@velor.test", "demo12345", "E-Posta veya Şifre Yanlış !",
         "E-Posta veya Şifreniz yanlış. Lütfen kontrol edip tekrar deneyin.", true},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.title);
        ModalAnswerer answerer;
        answerer.then(ModalAnswerer::click(QStringLiteral("&Tamam")));
        signIn(QString::fromUtf8(c.email), QString::fromUtf8(c.password));
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(answerer.seen[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(panelState(*m_main), SignInPanel::Input);
        EXPECT_TRUE(m_main->SignInPanel->isVisible());
        EXPECT_FALSE(m_main->MainPanel->isVisible());
        QWidget* focus = m_main->focusWidget();
        if (c.focusPassword)
            EXPECT_EQ(focus, m_main->SignInPanel->PasswordEdit);
        else
            EXPECT_TRUE(focus == m_main->SignInPanel->EmailCombo ||
                        focus == m_main->SignInPanel->EmailCombo->lineEdit());
    }
    // The wrong password stays, selected, for retyping.
    EXPECT_EQ(m_main->SignInPanel->PasswordEdit->selectedText(), QStringLiteral("demo12345"));
}

// Guards against a dead service hanging the panel or passing for a wrong password.
TEST_F(SignInTest, ServiceDownShowsTheConnectionMessage) {
    m_server->stop();
    ModalAnswerer answerer;
    answerer.then(ModalAnswerer::click(QStringLiteral("&Tamam")));
    signIn(DemoEmail, DemoPassword);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Bağlantı Kurulamadı"));
    EXPECT_EQ(panelState(*m_main), SignInPanel::Input);
    EXPECT_EQ(m_main->SignInPanel->PasswordEdit->text(), DemoPassword);
}

// Guards against a single company being offered in a list instead of opened, or opened
// without its lists, screen and title.
TEST_F(SignInTest, SingleCompanyOpensDirectly) {
    ModalAnswerer answerer;
    signIn(QStringLiteral("  ") + DemoEmail, DemoPassword);
    EXPECT_TRUE(answerer.seen.empty());
    ASSERT_TRUE(m_main->MainPanel->isVisible());
    EXPECT_FALSE(m_main->SignInPanel->isVisible());
    EXPECT_GT(m_main->CompanyID, 0);
    EXPECT_EQ(m_main->CompanyTitle, DemoTitle);
    EXPECT_EQ(m_main->CompanyCurrency, QStringLiteral("TL"));
    EXPECT_EQ(m_main->CompanyCarriedOver, 0);
    EXPECT_GT(m_dm->T_CariKart.totalCount(), 0);
    EXPECT_EQ(m_main->TitleBar->companyText(), DemoTitle);
    ASSERT_NE(m_main->Screen(1), nullptr);
    EXPECT_EQ(m_main->Screen(1)->objectName(), QStringLiteral("frm_Cari"));
    EXPECT_TRUE(m_main->Screen(1)->isVisible());
    EXPECT_TRUE(m_main->ScreenButtons[0]->isChecked());
    EXPECT_TRUE(m_main->SignInPanel->PasswordEdit->text().isEmpty());
    EXPECT_TRUE(m_main->IdleTimer.isActive());
    EXPECT_EQ(readSetting(QStringLiteral("USER"), QStringLiteral("User0")), DemoEmail);
}

// Guards against the remembered company index being ignored, used out of range, or not
// written back after the choice.
TEST_F(SignInTest, CompanyListSelectsTheRememberedIndexAndRemembersTheChoice) {
    const int year = velor::core::Today().year();
    addCompany(QStringLiteral("İKİNCİ FİRMA"), year);
    addCompany(QStringLiteral("ÜÇÜNCÜ FİRMA"), year - 1);
    writeSetting(QStringLiteral("VELOR"), QStringLiteral("FIndex"), QStringLiteral("2"));

    signIn(DemoEmail, DemoPassword);
    QListWidget* list = m_main->SignInPanel->CompanyList;
    ASSERT_EQ(panelState(*m_main), SignInPanel::CompanyChoice);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(list->item(2)->text(), QString::number(year - 1) + QStringLiteral("  -  TL  -  ") +
                                         QStringLiteral("ÜÇÜNCÜ FİRMA"));
    EXPECT_EQ(m_main->focusWidget(), list);

    list->setCurrentRow(1);
    const int chosen = list->item(1)->data(Qt::UserRole).toInt();
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(m_main->MainPanel->isVisible());
    EXPECT_EQ(m_main->CompanyID, chosen);
    EXPECT_EQ(readSetting(QStringLiteral("VELOR"), QStringLiteral("FIndex")), QStringLiteral("1"));
}

// Guards against an index beyond the list selecting nothing, and "Geri" keeping the password.
TEST_F(SignInTest, OutOfRangeIndexSelectsTheFirstAndBackspaceGoesBack) {
    addCompany(QStringLiteral("İKİNCİ FİRMA"), velor::core::Today().year());
    writeSetting(QStringLiteral("VELOR"), QStringLiteral("FIndex"), QStringLiteral("7"));
    signIn(DemoEmail, DemoPassword);
    QListWidget* list = m_main->SignInPanel->CompanyList;
    ASSERT_EQ(panelState(*m_main), SignInPanel::CompanyChoice);
    EXPECT_EQ(list->currentRow(), 0);
    m_main->SignInPanel->PasswordEdit->setText(QStringLiteral("kalan"));
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(panelState(*m_main), SignInPanel::Input);
    EXPECT_TRUE(m_main->SignInPanel->PasswordEdit->text().isEmpty());
    EXPECT_EQ(m_main->focusWidget(), m_main->SignInPanel->PasswordEdit);
}

// Guards against carried-over periods appearing in the sign-in list, long titles not being
// cut, or the "Devir - " mark missing from the company menu.
TEST_F(SignInTest, CompanyMenuShowsCarriedOverPeriodsAndCutsLongTitles) {
    const int year = velor::core::Today().year();
    const QString longTitle = QStringLiteral("ABCDEFGHIJKLMNOPRSTUVYZ ÇĞİÖŞÜ12"); // 32 + 3
    ASSERT_EQ(longTitle.length(), 32);
    const QString title35 = longTitle + QStringLiteral("XYZ");
    const std::int64_t current = addCompany(title35, year);
    addCompany(QStringLiteral("ESKİ DÖNEM"), year - 1, current);

    signIn(DemoEmail, DemoPassword);
    ASSERT_EQ(panelState(*m_main), SignInPanel::CompanyChoice);
    EXPECT_EQ(m_main->SignInPanel->CompanyList->count(), 2); // the carried-over one is left out
    const QStringList menu = companyMenuTexts(*m_main);
    EXPECT_EQ(menu.size(), 3);
    EXPECT_TRUE(menu.contains(QString::number(year) + QStringLiteral(" - ") + title35.left(30) +
                              QStringLiteral("...")));
    EXPECT_TRUE(menu.contains(QString::number(year - 1) + QStringLiteral(" - Devir - ESKİ DÖNEM")));
    EXPECT_TRUE(menu.contains(QString::number(year) + QStringLiteral(" - ") + DemoTitle));
}

// Guards against the menu texts' length rule being off by one at 29 and 30 characters.
TEST(CompanyTexts, MenuTextLengthRule) {
    struct Case {
        QString title;
        bool carriedOver;
        QString expected;
    };
    const QString t29 = QString(29, u'A');
    const QString t30 = QString(30, u'B');
    const Case cases[] = {
        {t29, false, QStringLiteral("2024 - ") + t29},
        {t30, false, QStringLiteral("2024 - ") + t30 + QStringLiteral("...")},
        {QString(35, u'C'), false, QStringLiteral("2024 - ") + QString(30, u'C') + "..."},
        {QStringLiteral("KISA"), true, QStringLiteral("2024 - Devir - KISA")},
        {QString(22, u'D'), true,
         QStringLiteral("2024 - Devir - ") + QString(22, u'D').left(22) + QStringLiteral("...")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(velor::shell::CompanyMenuText(2024, c.title, c.carriedOver), c.expected);
    EXPECT_EQ(velor::shell::CompanyListText(2024, QStringLiteral("TL"), QStringLiteral("X")),
              QStringLiteral("2024  -  TL  -  X"));
}

// Guards against the notification horizon mapping the wrong number of days.
TEST(CompanyTexts, NotificationDays) {
    const int expected[] = {0, 0, 1, 2, 3, 4, 5, 10, 15, 20, 0};
    for (int setting = 0; setting <= 10; ++setting)
        EXPECT_EQ(velor::shell::NotificationDays(setting), expected[setting]) << setting;
}

class MainPanelTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        signIn(DemoEmail, DemoPassword);
        ASSERT_TRUE(m_main->MainPanel->isVisible());
    }
};

// Guards against sign-out leaving the main panel, list screens or secondary windows behind.
TEST_F(MainPanelTest, SignOutReturnsToTheInputFieldsAndFreesTheScreens) {
    m_main->ShowScreen(2, true);
    QPointer<QWidget> cari = m_main->Screen(1);
    QPointer<QWidget> kasa = m_main->Screen(2);
    ASSERT_TRUE(cari && kasa);
    EXPECT_EQ(kasa->objectName(), QStringLiteral("frm_Kasa"));
    EXPECT_FALSE(cari->isVisible());
    QPointer<Tfrm_UserPass> open = new Tfrm_UserPass(m_main.get());
    open->setModal(false);
    open->show();

    ModalAnswerer answerer;
    answerer.then(ModalAnswerer::click(QStringLiteral("&Evet")));
    m_main->KapatButton->click();
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text, QStringLiteral("Oturum Şimdi Kapatılacaktır. EMİN MİSİNİZ ?"));
    flushDeletes();
    EXPECT_EQ(panelState(*m_main), SignInPanel::Input);
    EXPECT_TRUE(m_main->SignInPanel->isVisible());
    EXPECT_FALSE(m_main->MainPanel->isVisible());
    EXPECT_FALSE(cari);
    EXPECT_FALSE(kasa);
    EXPECT_FALSE(open);
    for (int n = 1; n <= Tfrm_Main::ScreenCount; ++n)
        EXPECT_EQ(m_main->Screen(n), nullptr);
    EXPECT_TRUE(m_main->ScreenButtons[0]->isChecked());
    EXPECT_FALSE(m_main->IdleTimer.isActive());
    EXPECT_EQ(m_main->focusWidget(), m_main->SignInPanel->PasswordEdit);
}

// Guards against "Hayır" on the sign-out question signing out anyway.
TEST_F(MainPanelTest, DecliningTheSignOutQuestionKeepsTheSession) {
    ModalAnswerer answerer;
    answerer.then(ModalAnswerer::click(QStringLiteral("&Hayır")));
    m_main->KapatButton->click();
    EXPECT_TRUE(m_main->MainPanel->isVisible());
    EXPECT_NE(m_main->Screen(1), nullptr);
}

// Guards against the idle sign-out firing early, not at all, or despite "Oturum" = 0.
TEST_F(MainPanelTest, IdleSignOutFollowsTheLastRequest) {
    const QDateTime last = m_dm->LastRequestTime;
    ASSERT_TRUE(last.isValid());
    ASSERT_EQ(m_main->Settings.Oturum, 30);

    m_main->setClock([last] { return last.addSecs(29 * 60); });
    m_main->IdleCheck();
    EXPECT_TRUE(m_main->MainPanel->isVisible());

    m_main->Settings.Oturum = 0;
    m_main->setClock([last] { return last.addDays(3); });
    m_main->IdleCheck();
    EXPECT_TRUE(m_main->MainPanel->isVisible());

    m_main->Settings.Oturum = 30;
    m_main->setClock([last] { return last.addSecs(30 * 60 + 1); });
    m_main->IdleCheck();
    EXPECT_TRUE(m_main->SignInPanel->isVisible());
    EXPECT_FALSE(m_main->IdleTimer.isActive());
    // The notice went out: the service no longer knows the session.
    QString reply;
    EXPECT_TRUE(!m_dm->PostRequest(QStringLiteral("islem=firma.get_firma"), reply) ||
                !reply.contains(DemoTitle));
}

// Guards against closing a signed-in window without asking, or "Hayır" closing it.
TEST_F(MainPanelTest, ClosingWhileSignedInAsks) {
    ModalAnswerer answerer;
    answerer.then(ModalAnswerer::click(QStringLiteral("&Hayır")));
    EXPECT_FALSE(m_main->close());
    EXPECT_TRUE(m_main->isVisible());
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, QStringLiteral("  Şimdi Kapatılsın mı ?"));
    answerer.then(ModalAnswerer::click(QStringLiteral("&Evet")));
    EXPECT_TRUE(m_main->close());
}

// Guards against the sign-in panel asking before closing.
TEST_F(SignInTest, ClosingFromTheSignInPanelAsksNothing) {
    ModalAnswerer answerer;
    EXPECT_TRUE(m_main->close());
    EXPECT_TRUE(answerer.seen.empty());
}

// Guards against a company switch keeping the old company's screens or menu check.
TEST_F(SignInTest, SwitchingCompanyFromTheMenuReloadsAndRecreatesScreens) {
    addCompany(QStringLiteral("İKİNCİ FİRMA"), velor::core::Today().year());
    signIn(DemoEmail, DemoPassword);
    m_main->SecClick();
    ASSERT_TRUE(m_main->MainPanel->isVisible());
    const int first = m_main->CompanyID;
    QPointer<QWidget> oldScreen = m_main->Screen(1);
    QAction* entry = nullptr;
    for (QAction* action : m_main->CompanyMenu->actions()) {
        if (action->data().isValid() && action->data().toInt() != first)
            entry = action;
    }
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    flushDeletes();
    EXPECT_EQ(m_main->CompanyID, entry->data().toInt());
    EXPECT_NE(m_main->CompanyID, first);
    EXPECT_FALSE(oldScreen);
    ASSERT_NE(m_main->Screen(1), nullptr);
    EXPECT_TRUE(entry->isChecked());
    EXPECT_TRUE(m_main->LeftColumn->isEnabled());
    EXPECT_FALSE(m_main->CentreLoading->isVisible());
}

// Guards against a failed company load going on with half-loaded lists instead of ending.
TEST_F(SignInTest, FailedCompanyLoadShowsTheLoaderMessageAndEnds) {
    addCompany(QStringLiteral("İKİNCİ FİRMA"), velor::core::Today().year());
    signIn(DemoEmail, DemoPassword);
    ASSERT_EQ(panelState(*m_main), SignInPanel::CompanyChoice);
    m_server->stop();
    ModalAnswerer answerer;
    answerer.then(ModalAnswerer::click(QStringLiteral("&Tamam")));
    m_main->SecClick();
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Notlar Alınamadı !"));
    EXPECT_EQ(m_terminated, 1);
    EXPECT_FALSE(m_main->MainPanel->isVisible());
}

// Guards against the oldest remembered address surviving a sixth one, or a known address
// being listed twice.
TEST_F(SignInTest, RememberedAddressesKeepTheFiveMostRecent) {
    const QStringList five = {QStringLiteral("a@x.test"), QStringLiteral("b@x.test"),
                              QStringLiteral("c@x.test"), QStringLiteral("d@x.test"),
                              QStringLiteral("e@x.test")};
    for (int i = 0; i < 5; ++i)
        writeSetting(QStringLiteral("USER"), QStringLiteral("User%1").arg(i), five[i]);
    startWindow();
    EXPECT_EQ(comboItems(m_main->SignInPanel->EmailCombo), five);
    EXPECT_EQ(m_main->focusWidget(), m_main->SignInPanel->PasswordEdit);

    signIn(DemoEmail, DemoPassword);
    ASSERT_TRUE(m_main->MainPanel->isVisible());
    startWindow();
    const QStringList expected = QStringList{DemoEmail} + five.mid(0, 4);
    EXPECT_EQ(comboItems(m_main->SignInPanel->EmailCombo), expected);

    signIn(DemoEmail, DemoPassword);
    startWindow();
    EXPECT_EQ(comboItems(m_main->SignInPanel->EmailCombo), expected);
}

// Guards against the due-reminder count using the wrong horizon, counting closed or paid
// reminders, or leaving the reminder list filtered.
TEST_F(MainPanelTest, NotificationCountCoversTheHorizon) {
    namespace H = velor::data::fld::XHatirlatma;
    velor::table::RecordTable& t = m_dm->X_Hatirlatma;
    t.emptyTable();
    m_main->setClock(&velor::core::Now); // the window's clock on the same day as the rows
    const QDate today = velor::core::Today();
    struct Row {
        int id, durum, todid, days;
    };
    const Row rows[] = {{1, 1, 0, 10}, {2, 1, 0, 11}, {3, 0, 0, 1}, {4, 1, 9, 1}, {5, 1, 0, -3}};
    for (const Row& r : rows) {
        t.append();
        t.field(H::ID).setInteger(r.id);
        t.field(H::DURUM).setInteger(r.durum);
        t.field(H::TODID).setInteger(r.todid);
        t.field(H::VADE).setDate(today.addDays(r.days));
        t.post();
    }
    t.setFilter(QStringLiteral("ID>1"));
    t.setFiltered(true);

    m_main->Settings.Hatirlatma = 7; // ten days ahead
    m_main->UpdateNotificationCount();
    EXPECT_EQ(m_main->NotificationCount, 2);
    EXPECT_TRUE(m_main->TitleBar->NotificationButton->isVisible());
    EXPECT_EQ(m_main->TitleBar->NotificationButton->text(), QStringLiteral("2"));
    EXPECT_EQ(t.filter(), QStringLiteral("ID>1"));
    EXPECT_EQ(t.recordCount(), 4);

    m_main->Settings.Hatirlatma = 1; // on the due day
    m_main->UpdateNotificationCount();
    EXPECT_EQ(m_main->NotificationCount, 1);

    m_main->Settings.Hatirlatma = 0;
    m_main->UpdateNotificationCount();
    EXPECT_FALSE(m_main->TitleBar->NotificationButton->isVisible());
}

// Guards against the main window's keys reaching no screen, acting while loading, or F-keys
// acting on the sign-in panel.
TEST_F(SignInTest, KeysReachTheVisibleScreenOnlyWhenNothingLoads) {
    QPointer<StubScreen> stub;
    Tfrm_Main::SetScreenFactory(1, [&stub](QWidget* parent) {
        stub = new StubScreen(parent);
        return stub.data();
    });
    QTest::keyClick(m_main.get(), Qt::Key_F9);
    signIn(DemoEmail, DemoPassword);
    Tfrm_Main::SetScreenFactory(1, {});
    ASSERT_TRUE(stub);
    ASSERT_EQ(stub->shown.size(), 1u);
    EXPECT_TRUE(stub->shown[0]);
    QTest::keyClick(m_main.get(), Qt::Key_F9);
    QTest::keyClick(m_main.get(), Qt::Key_P, Qt::ControlModifier);
    m_main->CentreLoading->showCentered();
    QTest::keyClick(m_main.get(), Qt::Key_F5);
    m_main->CentreLoading->hide();
    using velor::shell::ScreenCommand;
    EXPECT_EQ(stub->commands,
              (std::vector<ScreenCommand>{ScreenCommand::NewMovementF9, ScreenCommand::PrintList}));
}

// Guards against menu entries of windows that do not exist yet pretending to work, and
// registered windows not opening.
TEST_F(SignInTest, MenuEntriesFollowTheirWindowOpeners) {
    QAction* management = m_main->CompanyMenuTop;
    EXPECT_FALSE(management->isEnabled());
    int opened = 0;
    m_main->SetWindowOpener(ShellWindow::FirmaYonetimi, [&opened] { ++opened; });
    EXPECT_TRUE(management->isEnabled());
    management->trigger();
    EXPECT_EQ(opened, 1);
    m_main->SetWindowOpener(ShellWindow::FirmaYonetimi, {});
    EXPECT_FALSE(management->isEnabled());
}

// Guards against the theme menu not saving the chosen mode or re-applying the checked one.
TEST_F(SignInTest, ThemeMenuAppliesAndSavesTheMode) {
    m_main->ThemeModeActions[2]->trigger();
    EXPECT_EQ(m_main->ThemeMode, 2);
    EXPECT_TRUE(m_main->DarkLook);
    EXPECT_EQ(readSetting(QStringLiteral("THEME"), QStringLiteral("Mod")), QStringLiteral("2"));
    m_main->ThemeModeActions[1]->trigger();
    EXPECT_FALSE(m_main->DarkLook);
    EXPECT_EQ(velor::widgets::CurrentThemePalette().redText, QColor(220, 30, 30));
    startWindow();
    EXPECT_EQ(m_main->ThemeMode, 1);
    EXPECT_TRUE(m_main->ThemeModeActions[1]->isChecked());
}

// Guards against an offered update being skipped, or "Hayır" stopping the sign-in.
TEST_F(SignInTest, DecliningAnUpdateGoesOnWithTheSignIn) {
    {
        velor::service::Database db(m_dbPath);
        for (const auto& [key, value] :
             {std::pair{"latest_version", "99.0.0"},
              std::pair{"update_url", "https://www.velorhesaptakip.com/velor-99.deb"}})
            db.prepare("INSERT OR REPLACE INTO setting (key, value) VALUES (?, ?)")
                .bind(1, QString::fromUtf8(key))
                .bind(2, QString::fromUtf8(value))
                .run();
    }
    ModalAnswerer answerer;
    answerer.then(ModalAnswerer::click(QStringLiteral("&Hayır")));
    signIn(DemoEmail, DemoPassword);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Yeni Sürüm Hazır !"));
    EXPECT_TRUE(m_main->MainPanel->isVisible());
}

// Guards against an account with an unverified address not being told after the company
// opens.
TEST_F(SignInTest, UnverifiedAccountSeesTheVerificationWindow) {
    {
        velor::service::Database db(m_dbPath);
        velor::service::Transaction transaction(db);
        const std::int64_t account =
            velor::service::CreateAccount(db, QStringLiteral("yeni@velor.test"),
                                          PasswordHash(QStringLiteral("gizli123")).toUtf8(), false,
                                          QDateTime::currentSecsSinceEpoch());
        velor::service::CreateCompany(db, account, QStringLiteral("YENİ FİRMA"), 2024,
                                      QStringLiteral("TL"), QDateTime::currentSecsSinceEpoch());
        transaction.commit();
    }
    ModalAnswerer answerer;
    answerer.then(ModalAnswerer::escape());
    signIn(QStringLiteral("yeni@velor.test"), QStringLiteral("gizli123"));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].objectName, QStringLiteral("frm_EPostaDogrula"));
    EXPECT_TRUE(m_main->MainPanel->isVisible());
    EXPECT_EQ(m_main->CompanyTitle, QStringLiteral("YENİ FİRMA"));
}

// Guards against the information steps opening windows on every start, skipping a new news
// item, or showing the rating entries without a campaign.
TEST_F(MainPanelTest, InformationStepsRememberWhatWasShown) {
    std::vector<ShellWindow> opened;
    for (ShellWindow w : {ShellWindow::Yenilikler, ShellWindow::Haberler, ShellWindow::Degerlendir})
        m_main->SetWindowOpener(w, [&opened, w] { opened.push_back(w); });
    // Past the first run, whose theme window is not what this test is about.
    writeSetting(QStringLiteral("THEME"), QStringLiteral("Start"), QStringLiteral("1"));
    const QString version = m_dm->AppVersion;
    ASSERT_FALSE(version.isEmpty());

    // First run of this version: remembered, nothing to show.
    m_dm->NewsId = 0;
    m_dm->RateId = 0;
    m_main->InformationCheck();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(readSetting(QStringLiteral("INNOVATION"), QStringLiteral("Ver")), version);
    EXPECT_FALSE(m_main->NewsAction->isEnabled());
    EXPECT_FALSE(m_main->RateAction->isVisible());

    // An older version was seen last: what's new, and nothing after it.
    writeSetting(QStringLiteral("INNOVATION"), QStringLiteral("Ver"), QStringLiteral("0.9.0"));
    m_dm->NewsId = 4;
    m_main->InformationCheck();
    EXPECT_EQ(opened, std::vector<ShellWindow>{ShellWindow::Yenilikler});

    // A new news item opens once a day while "View" is 1; the rating campaign shows its entry.
    opened.clear();
    m_dm->RateId = 3;
    m_dm->UserRateId = 0;
    m_main->InformationCheck();
    m_main->InformationCheck();
    EXPECT_EQ(opened, std::vector<ShellWindow>{ShellWindow::Haberler});
    EXPECT_EQ(readSetting(QStringLiteral("NEWS"), QStringLiteral("Id")), QStringLiteral("4"));
    EXPECT_TRUE(m_main->NewsAction->isEnabled());
    EXPECT_TRUE(m_main->RateAction->isVisible());
    EXPECT_TRUE(m_main->TitleBar->RateButton->isVisible());
    writeSetting(QStringLiteral("NEWS"), QStringLiteral("Date"), QStringLiteral("01.01.2000"));
    m_main->InformationCheck();
    EXPECT_EQ(opened.size(), 2u);

    // A campaign the user already answered keeps its entry but not the button.
    m_dm->UserRateId = 3;
    m_main->InformationCheck();
    EXPECT_TRUE(m_main->RateAction->isVisible());
    EXPECT_FALSE(m_main->TitleBar->RateButton->isVisible());
}

// Guards against the dimming not showing behind a modal window of the main window.
TEST_F(MainPanelTest, ModalWindowsDimTheMainWindow) {
    ModalAnswerer answerer;
    bool dimmed = false;
    answerer.then([this, &dimmed](QWidget* modal) {
        dimmed = m_main->Overlay->isVisible();
        ModalAnswerer::click(QStringLiteral("&Hayır"))(modal);
    });
    m_main->KapatButton->click();
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_TRUE(dimmed);
}

// Guards against the offer of a desktop link showing for an unpackaged program, or not
// showing for a packaged one that was never asked.
TEST_F(SignInTest, ShortcutOfferOnlyForThePackagedProgram) {
    ModalAnswerer answerer;
    m_main->StorePackaged = false;
    m_main->ShortcutCheck();
    EXPECT_TRUE(answerer.seen.empty());
    m_main->StorePackaged = true;
    answerer.then(ModalAnswerer::click(QStringLiteral("Sonra")));
    m_main->ShortcutCheck();
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].objectName, QStringLiteral("frm_Shortcut"));
}

// Guards against the window's bounds not surviving a restart, and a first start not being
// maximized.
TEST_F(SignInTest, BoundsSurviveARestart) {
    EXPECT_TRUE(m_main->windowState() & Qt::WindowMaximized);
    m_main->showNormal();
    m_main->setGeometry(20, 30, 800, 570);
    const QRect normal = m_main->geometry();
    startWindow();
    EXPECT_EQ(readSetting(QStringLiteral("PAGES"), QStringLiteral("AppWS")), QStringLiteral("0"));
    EXPECT_FALSE(m_main->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(m_main->geometry(), normal);
}

// Guards against the category boxes losing the first text, the IDs, or selecting nothing
// for an unknown category.
TEST_F(MainPanelTest, CategoryComboCarriesTheIds) {
    namespace K = velor::data::fld::Kategori;
    velor::table::RecordTable& t = m_dm->T_Kategori;
    t.emptyTable();
    for (const auto& [id, name] : {std::pair{7, "TOPTANCI"}, std::pair{3, "PERAKENDE"}}) {
        t.append();
        t.field(K::ID).setInteger(id);
        t.field(K::KATEGORI).setString(QString::fromUtf8(name));
        t.post();
    }
    QComboBox combo;
    FillCategoryCombo(&combo, QStringLiteral("Tümü"));
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Tümü"));
    EXPECT_EQ(combo.itemData(0).toInt(), 0);
    SelectCategoryCombo(&combo, 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("PERAKENDE"));
    SelectCategoryCombo(&combo, 99);
    EXPECT_EQ(combo.currentIndex(), 0);
    // Without a first text the categories come alone, in the table's order (ID ascending).
    FillCategoryCombo(&combo, QStringLiteral("  "));
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemData(0).toInt(), 3);
    EXPECT_EQ(combo.itemData(1).toInt(), 7);
}
