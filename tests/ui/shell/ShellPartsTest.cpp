#include "ShellFixture.h"

#include "RelaySettings.h"

#include "core/CommonUtils.h"
#include "core/SettingsFile.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Msg.h"
#include "support/ModalAnswerer.h"
#include "ui/shell/EPostaDogrula.h"
#include "ui/shell/Layouts.h"
#include "ui/shell/Shortcut.h"
#include "ui/shell/Theme.h"
#include "ui/shell/UpdateDownload.h"
#include "ui/shell/UserPass.h"
#include "ui/shell/WebSite.h"

#include <httplib.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <thread>

using velor::shell::test::DemoEmail;
using velor::shell::test::DemoPassword;
using velor::shell::test::MainWindowFixture;
using velor::test::ModalAnswerer;

// ---- ShowMsg ----

struct MsgCase {
    int kind;
    ModalAnswerer::Action answer;
    int result;
};

// Guards against a button or Esc returning the wrong code, or kind 1 showing the question
// buttons.
TEST(ShowMsg, ResultsOfEachButtonAndEsc) {
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    const MsgCase cases[] = {
        {1, ModalAnswerer::click(QStringLiteral("&Tamam")), 1},
        {1, ModalAnswerer::escape(), 2},
        {2, ModalAnswerer::click(QStringLiteral("&Evet")), 6},
        {2, ModalAnswerer::click(QStringLiteral("&Hayır")), 7},
        {2, ModalAnswerer::escape(), 2},
    };
    for (const MsgCase& c : cases) {
        ModalAnswerer answerer;
        bool tamamOnly = false;
        answerer.then([&](QWidget* modal) {
            auto* box = qobject_cast<Tfrm_Msg*>(modal);
            tamamOnly = box->TamamButton->isVisible() && !box->EvetButton->isVisible() &&
                        !box->HayirButton->isVisible();
            c.answer(modal);
        });
        EXPECT_EQ(ShowMsg(QStringLiteral("İleti"), QStringLiteral("Başlık"), &owner, c.kind),
                  c.result);
        EXPECT_EQ(answerer.answered(), 1);
        EXPECT_EQ(tamamOnly, c.kind == 1);
    }
}

// Guards against the box ignoring its fixed proportions: 198 pixels over the message, buttons
// 30 below it, the message 465 wide, the default button focused.
TEST(ShowMsg, SizeFollowsTheMessage) {
    QWidget owner;
    owner.setGeometry(100, 100, 900, 700);
    owner.show();
    for (const QString& text :
         {QStringLiteral("Kısa."),
          QString(600, u'x').replace(QRegularExpression("(.{40})"), QStringLiteral("\\1 "))}) {
        ModalAnswerer answerer;
        answerer.then([](QWidget* modal) {
            auto* box = qobject_cast<Tfrm_Msg*>(modal);
            const QRect label = box->MessageLabel->geometry();
            EXPECT_EQ(label.width(), Tfrm_Msg::MessageWidth);
            EXPECT_EQ(box->height(), label.height() + Tfrm_Msg::ExtraHeight);
            EXPECT_EQ(box->EvetButton->geometry().top(), label.bottom() + 1 + Tfrm_Msg::ButtonGap);
            EXPECT_EQ(modal->focusWidget(), static_cast<QWidget*>(box->EvetButton));
            // Centred over the owner.
            EXPECT_LE(std::abs(box->geometry().center().x() - 550), 1);
            ModalAnswerer::escape()(modal);
        });
        ShowMsg(text, QStringLiteral("Başlık"), &owner, 2);
        EXPECT_EQ(answerer.answered(), 1) << "the box never showed, nothing above was checked";
    }
}

// Guards against the Enter that pressed a button reaching the next window: the box waits for
// the key's release before it returns.
TEST(ShowMsg, EnterPressWaitsForItsRelease) {
    QWidget owner;
    owner.show();
    bool released = false;
    ModalAnswerer answerer;
    answerer.then([&released](QWidget* modal) {
        QWidget* button = modal->focusWidget();
        QTimer::singleShot(150, [button, &released] {
            released = true;
            QTest::keyRelease(button, Qt::Key_Return);
        });
        QTest::keyPress(button, Qt::Key_Return);
    });
    EXPECT_EQ(ShowMsg(QStringLiteral("İleti"), QStringLiteral("Başlık"), &owner, 1), 1);
    EXPECT_TRUE(released);
}

// ---- themes ----

// Guards against the automatic look switching at the wrong second.
TEST(Theme, AutomaticModeByTimeOfDay) {
    struct Case {
        int mode;
        QTime time;
        bool dark;
    };
    const Case cases[] = {
        {0, QTime(7, 0, 0), true},  {0, QTime(7, 0, 1), false}, {0, QTime(18, 59, 59), false},
        {0, QTime(19, 0, 0), true}, {0, QTime(2, 0, 0), true},  {1, QTime(23, 0, 0), false},
        {2, QTime(12, 0, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(velor::shell::IsDarkLook(c.mode, c.time), c.dark)
            << c.mode << " " << c.time.toString().toStdString();
    EXPECT_EQ(velor::shell::FrameSkinVariant(true, true), 3);
    EXPECT_EQ(velor::shell::FrameSkinVariant(false, true), 1);
    EXPECT_EQ(velor::shell::ControlSkinVariant(true, 2), 6);
    EXPECT_EQ(velor::shell::ControlSkinVariant(false, 3), 3);
}

// Guards against the palette of the nine colours not following the look.
TEST(Theme, ApplyThemeSetsTheLooksPalette) {
    EXPECT_TRUE(velor::shell::ApplyTheme(2, 1));
    EXPECT_EQ(velor::shell::ThemeColours().carryOverRow, QColor(85, 80, 25));
    EXPECT_FALSE(velor::shell::ApplyTheme(1, 1));
    EXPECT_EQ(velor::shell::ThemeColours().carryOverRow, QColor(252, 250, 204));
    EXPECT_EQ(velor::widgets::LookAccent(), 1);
}

// ---- window bounds and dialog sizes ----

struct BoundsCase {
    const char* name;
    QList<std::pair<QString, QString>> stored;
    QList<QRect> monitors;
    QRect rect;
    int state;
};

// Guards against a first start not maximizing, off-screen bounds being used, or a minimized
// state coming back minimized.
TEST(Bounds, RestoreRules) {
    const QRect full(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1920, 1080);
    const QSize designed(1280, 800);
    const QRect centred(320, 140, 1280, 800);
    auto stored = [](int l, int t, int w, int h, int ws) {
        return QList<std::pair<QString, QString>>{{"AppL", QString::number(l)},
                                                  {"AppT", QString::number(t)},
                                                  {"AppW", QString::number(w)},
                                                  {"AppH", QString::number(h)},
                                                  {"AppWS", QString::number(ws)}};
    };
    const BoundsCase cases[] = {
        {"first start", {}, {full}, centred, 2},
        {"stored normal", stored(100, 50, 900, 600, 0), {full}, QRect(100, 50, 900, 600), 0},
        {"stored maximized", stored(100, 50, 900, 600, 2), {full}, QRect(100, 50, 900, 600), 2},
        {"minimized comes back normal",
         stored(100, 50, 900, 600, 1),
         {full},
         QRect(100, 50, 900, 600),
         0},
        {"monitor gone", stored(2000, 100, 900, 600, 2), {full}, centred, 0},
        {"second monitor",
         stored(2000, 100, 900, 600, 0),
         {full, second},
         QRect(2000, 100, 900, 600),
         0},
        {"odd free space rounds toward zero",
         {},
         {QRect(0, 0, 1281, 801)},
         QRect(0, 0, 1280, 800),
         2},
    };
    QTemporaryDir dir;
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".ini"));
        velor::core::IniFile ini(file);
        if (!c.stored.isEmpty())
            ini.WriteSectionValues(QStringLiteral("PAGES"), c.stored);
        const velor::shell::WindowBounds b =
            velor::shell::RestoredMainWindowBounds(ini, c.monitors, designed);
        EXPECT_EQ(b.rect, c.rect);
        EXPECT_EQ(b.state, c.state);
    }
}

// Guards against the main window's bounds being lost between runs, or the maximized
// geometry being stored instead of the normal one.
TEST(Bounds, StoreWritesTheNormalBoundsAndState) {
    QTemporaryDir dir;
    velor::core::IniFile ini(dir.filePath(QStringLiteral("Setting.ini")));
    velor::shell::StoreMainWindowBounds(ini, QRect(10, 20, 1000, 700), 2);
    const velor::shell::WindowBounds b =
        velor::shell::RestoredMainWindowBounds(ini, {QRect(0, 0, 1920, 1080)}, QSize(1280, 800));
    EXPECT_EQ(b.rect, QRect(10, 20, 1000, 700));
    EXPECT_EQ(b.state, 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PAGES"), QStringLiteral("AppW"), 0), 1000);
}

// Guards against a dialog's size being saved while maximized or restored when never saved.
TEST(Bounds, FormSizeRoundTrip) {
    QTemporaryDir dir;
    QWidget form;
    form.setObjectName(QStringLiteral("frm_Notes"));
    form.resize(300, 200);
    EXPECT_EQ(velor::shell::RestoreFormSize(&form, dir.path()), 2);
    EXPECT_EQ(form.size(), QSize(300, 200));

    form.resize(640, 480);
    velor::shell::SaveFormSize(&form, 0, dir.path());
    form.resize(900, 900);
    velor::shell::SaveFormSize(&form, 2, dir.path()); // maximized: the size stays as it was

    QWidget again;
    again.setObjectName(QStringLiteral("frm_Notes"));
    EXPECT_EQ(velor::shell::RestoreFormSize(&again, dir.path()), 2);
    EXPECT_EQ(again.size(), QSize(640, 480));
    velor::shell::SaveFormSize(&form, 1, dir.path());
    EXPECT_EQ(velor::shell::RestoreFormSize(&again, dir.path()), 0);
}

// ---- password change, verification, shortcut ----

class SmallWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        signIn(DemoEmail, DemoPassword);
        ASSERT_TRUE(m_main->MainPanel->isVisible());
    }
};

struct PasswordCase {
    const char* current;
    const char* fresh;
    const char* again;
    const char* title;
    const char* focus;
};

// Guards against the password checks running in the wrong order or focusing the wrong field.
TEST_F(SmallWindowTest, PasswordChecksInOrder) {
    Tfrm_UserPass window(m_main.get());
    window.setModal(false); // the test answers the message boxes over it
    window.show();
    const PasswordCase cases[] = {
        {"", "yeni123", "yeni123", "Mevcut Şifre Yok", "MevcutEdit"},
        {"demo1234", "", "yeni123", "Yeni Şifre Yok", "YeniEdit"},
        {"demo1234", "yeni123", " ", "Yeni Şifre Yok", "YeniEdit"},
        {"yanlis", "yeni123", "yeni123", "Mevcut Şifre Yanlış !", "MevcutEdit"},
        {"demo1234", "kisa", "kisa12", "Dikkat !", "YeniEdit"},
        {"demo1234", "uzun12", "kisa", "Dikkat !", "TekrarEdit"},
        {"demo1234", "yeni123", "yeni124", "Aynı Değil", "YeniEdit"},
    };
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(c.title);
        window.MevcutEdit->setText(QString::fromUtf8(c.current));
        window.YeniEdit->setText(QString::fromUtf8(c.fresh));
        window.TekrarEdit->setText(QString::fromUtf8(c.again));
        ModalAnswerer answerer;
        answerer.then(ModalAnswerer::click(QStringLiteral("&Tamam")));
        window.OnaylaClick();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].title, QString::fromUtf8(c.title));
        ASSERT_NE(window.focusWidget(), nullptr);
        EXPECT_EQ(window.focusWidget()->objectName(), QString::fromUtf8(c.focus));
        EXPECT_TRUE(window.isVisible());
    }
    EXPECT_EQ(m_dm->PasswordHashOnFile, PasswordHash(DemoPassword));
}

// Guards against a changed password not becoming the current one for a second change.
TEST_F(SmallWindowTest, PasswordChangeTwiceInOneSession) {
    const QString first = QStringLiteral("şifreĞÜ1");
    const QString second = QStringLiteral("ikinciİı2");
    Tfrm_UserPass window(m_main.get());
    window.setModal(false); // the test answers the message boxes over it
    for (const auto& [current, fresh] :
         {std::pair{DemoPassword, first}, std::pair{first, second}}) {
        window.show();
        EXPECT_TRUE(window.MevcutEdit->text().isEmpty());
        window.MevcutEdit->setText(current);
        window.YeniEdit->setText(fresh);
        window.TekrarEdit->setText(fresh);
        ModalAnswerer answerer;
        answerer.then(ModalAnswerer::click(QStringLiteral("&Tamam")));
        window.OnaylaClick();
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Tamamlandı"));
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(m_dm->PasswordHashOnFile, PasswordHash(fresh));
    }
    EXPECT_EQ(m_dm->SignIn(DemoEmail, second), velor::core::SignInResult::SignedIn);
}

// Guards against a failed password change closing the window or losing the typed fields.
TEST_F(SmallWindowTest, PasswordChangeWithoutServiceKeepsTheInput) {
    Tfrm_UserPass window(m_main.get());
    window.setModal(false); // the test answers the message boxes over it
    window.show();
    window.MevcutEdit->setText(DemoPassword);
    window.YeniEdit->setText(QStringLiteral("yeni1234"));
    window.TekrarEdit->setText(QStringLiteral("yeni1234"));
    m_server->stop();
    ModalAnswerer answerer;
    answerer.then(ModalAnswerer::click(QStringLiteral("&Tamam")));
    window.OnaylaClick();
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Bağlantı Kurulamadı"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isBusy());
    EXPECT_TRUE(window.inputPanel()->isVisible());
    EXPECT_EQ(window.YeniEdit->text(), QStringLiteral("yeni1234"));
    EXPECT_EQ(m_dm->PasswordHashOnFile, PasswordHash(DemoPassword));
}

// Guards against the verification window's buttons not swapping with the check box, or a
// sent message leaving the send button up. The service mails through a real relay here.
TEST_F(SmallWindowTest, VerificationResend) {
    velor::test::SmtpTestServer smtp;
    VELOR_START_SMTP_OR_SKIP(smtp, velor::test::SmtpTestServer::Options{});
    velor::test::UseRelay(m_dbPath, smtp, smtp.options().password, m_server->baseUrl());
    Tfrm_EPostaDogrula window(m_main.get());
    window.show();
    EXPECT_EQ(window.EmailLabel->text(), DemoEmail);
    EXPECT_TRUE(window.KapatButton->isVisible());
    EXPECT_FALSE(window.GonderButton->isVisible());
    window.ResendCheck->setChecked(true);
    EXPECT_FALSE(window.KapatButton->isVisible());
    EXPECT_TRUE(window.GonderButton->isVisible());
    window.GonderButton->click();
    EXPECT_EQ(window.TitleLabel->text(), QStringLiteral("E-Posta Tekrar Gönderildi"));
    EXPECT_FALSE(window.ResendCheck->isVisible());
    EXPECT_FALSE(window.GonderButton->isVisible());
    EXPECT_TRUE(window.KapatButton->isVisible());
    window.hide();
    window.show();
    EXPECT_FALSE(window.ResendCheck->isChecked());
    EXPECT_EQ(window.TitleLabel->text(), QStringLiteral("Doğrulanmamış E-posta"));
    EXPECT_TRUE(smtp.message(1).has_value());
}

// Guards against claiming a mail was sent when the service has no relay to send it with.
TEST_F(SmallWindowTest, VerificationResendWithoutRelayFails) {
    Tfrm_EPostaDogrula window(m_main.get());
    window.show();
    window.ResendCheck->setChecked(true);
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    answerer.then(Tfrm_Msg::Tamam);
    window.GonderButton->click();
    EXPECT_EQ(answerer.titles(), QStringList{QStringLiteral("Bağlantı Kurulamadı")});
    EXPECT_EQ(window.TitleLabel->text(), QStringLiteral("Doğrulanmamış E-posta"));
    EXPECT_TRUE(window.GonderButton->isVisible());
}

// Guards against "Sonra" remembering a refusal the user did not ask for, and "Evet" not
// remembering the answer with the version.
TEST(Shortcut, AnswersAreRemembered) {
    const QString file = velor::core::SettingsFileName();
    QFile::remove(file);
    QWidget owner;
    Tfrm_Shortcut window(&owner);
    window.show();
    window.SonraClick();
    velor::core::IniFile ini(file);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("SHORTCUT"), QStringLiteral("Shortcut")));
    window.show();
    window.AgainCheck->setChecked(true);
    window.SonraClick();
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("SHORTCUT"), QStringLiteral("Shortcut"), 0), 2);
    window.show();
    EXPECT_FALSE(window.AgainCheck->isChecked());
    window.EvetClick();
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("SHORTCUT"), QStringLiteral("Shortcut"), 0), 1);
    EXPECT_EQ(ini.ReadString(QStringLiteral("SHORTCUT"), QStringLiteral("Ver")), ProgramVersion());
}

// ---- update download ----

class UpdateDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_body = QByteArray(300 * 1024, 'v');
        m_server.Get("/paket/velor-2.0.deb", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(m_body.toStdString(), "application/octet-stream");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    void TearDown() override {
        m_server.stop();
        m_thread.join();
    }
    QUrl url(const char* path) const {
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QString::fromUtf8(path)));
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    QByteArray m_body;
    QTemporaryDir m_dir;
};

// Guards against a download that reports no progress, leaves a partial or stale file, or
// takes its file name's folder from the address.
TEST_F(UpdateDownloadTest, DownloadsWithProgressIntoTheSettingsFolder) {
    const QString target =
        velor::shell::UpdateTargetFile(m_dir.path(), url("/paket/velor-2.0.deb"));
    EXPECT_EQ(target, m_dir.filePath(QStringLiteral("velor-2.0.deb")));
    QFile stale(target);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("eski");
    stale.close();

    velor::shell::UpdateDownload download;
    QSignalSpy progress(&download, &velor::shell::UpdateDownload::progress);
    QSignalSpy finished(&download, &velor::shell::UpdateDownload::finished);
    download.start(url("/paket/velor-2.0.deb"), target);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished[0][0].toBool());
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last()[0].toInt(), 100);
    QFile got(target);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), m_body);
}

// Guards against an HTTP error passing for a finished download.
TEST_F(UpdateDownloadTest, MissingFileFails) {
    const QString target = m_dir.filePath(QStringLiteral("yok.deb"));
    velor::shell::UpdateDownload download;
    QSignalSpy finished(&download, &velor::shell::UpdateDownload::finished);
    download.start(url("/paket/yok.deb"), target);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_FALSE(QFile::exists(target));
}

// Guards against the address steering the installer out of the settings folder, and
// installers from other sites being fetched by the program.
TEST(UpdateDownloadRules, TargetAndSite) {
    EXPECT_EQ(velor::shell::UpdateTargetFile(QStringLiteral("/k"),
                                             QUrl(QStringLiteral("https://x.org/a/../../b.deb"))),
              QStringLiteral("/k/b.deb"));
    EXPECT_EQ(velor::shell::UpdateTargetFile(QStringLiteral("/k"),
                                             QUrl(QStringLiteral("https://x.org/"))),
              QStringLiteral("/k/updvelor"));
    EXPECT_TRUE(velor::shell::IsOnWebSite(
        QUrl(QStringLiteral("https://indir.velorhesaptakip.com/velor.deb"))));
    EXPECT_FALSE(velor::shell::IsOnWebSite(
        QUrl(QStringLiteral("http://www.velorhesaptakip.com/velor.deb"))));
    EXPECT_FALSE(velor::shell::IsOnWebSite(
        QUrl(QStringLiteral("https://velorhesaptakip.com.evil.org/velor.deb"))));
    EXPECT_FALSE(velor::shell::IsOnWebSite(
        QUrl(QStringLiteral("https://notvelorhesaptakip.com/velor.deb"))));
}
