#include "core/CommonUtils.h"
#include "platform/os/Browser.h"
#include "platform/os/CapsLock.h"
#include "platform/os/DesktopShortcut.h"
#include "platform/os/KnownFolders.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>

namespace {

class UrlRecorder final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name) {
        qputenv(name, value);
    }
    ~ScopedEnv() { qunsetenv(m_name); }

private:
    const char* m_name;
};

} // namespace

// Guards the browser hand-off: web addresses open, while other schemes from a service reply
// (files, scripts, other programs' handlers) never reach the system.
TEST(OpenInBrowser, OnlyWebAddresses) {
    UrlRecorder recorder;
    const QStringList schemes = {"http", "https", "file", "javascript", "ftp", "smb"};
    for (const QString& s : schemes)
        QDesktopServices::setUrlHandler(s, &recorder, "open");

    EXPECT_TRUE(velor::os::OpenInBrowser(QStringLiteral("https://velor.example/yardim")));
    EXPECT_TRUE(velor::os::OpenInBrowser(QStringLiteral(" HTTP://velor.example ")));
    EXPECT_FALSE(velor::os::OpenInBrowser(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(velor::os::OpenInBrowser(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(velor::os::OpenInBrowser(QStringLiteral("ftp://velor.example/x")));
    EXPECT_FALSE(velor::os::OpenInBrowser(QStringLiteral("smb://server/share")));
    EXPECT_FALSE(velor::os::OpenInBrowser(QStringLiteral("https://")));
    EXPECT_FALSE(velor::os::OpenInBrowser(QString()));

    for (const QString& s : schemes)
        QDesktopServices::unsetUrlHandler(s);
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(recorder.opened[0], QUrl(QStringLiteral("https://velor.example/yardim")));
}

// Guards the desktop shortcut: only the packaged program creates one, only into an existing
// desktop folder, and the link starts the package.
TEST(CreateDesktopShortcut, PackagedProgramOnly) {
    const QString desktop = velor::os::DesktopFolder();
    ASSERT_FALSE(desktop.isEmpty());
    const QString link = velor::os::DesktopShortcutPath();
    EXPECT_EQ(QFileInfo(link).fileName(), QStringLiteral("Velor Hesap Takip.desktop"));
    QDir().rmpath(desktop);

    ASSERT_FALSE(IsStorePackaged()) << "tests run outside a package";
    EXPECT_FALSE(CreateDesktopShortcut());
    EXPECT_FALSE(QFile::exists(link));

    ScopedEnv flatpak("FLATPAK_ID", "com.velor.HesapTakip");
    EXPECT_FALSE(CreateDesktopShortcut()) << "no desktop folder";
    EXPECT_FALSE(QFile::exists(link));

    ASSERT_TRUE(QDir().mkpath(desktop));
    ASSERT_TRUE(CreateDesktopShortcut());
    EXPECT_EQ(ShortcutTarget(link), QStringLiteral("flatpak"));
    QFile file(link);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=Velor Hesap Takip\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=flatpak run com.velor.HesapTakip\n")));
    EXPECT_TRUE(QFile::permissions(link) & QFile::ExeOwner);
    file.close();
    QFile::remove(link);
}

// Guards against a package name that would smuggle extra lines into the desktop entry.
TEST(CreateDesktopShortcut, RefusesStrangePackageNames) {
    ScopedEnv flatpak("FLATPAK_ID", "x\nExec=rm -rf ~");
    ASSERT_TRUE(QDir().mkpath(velor::os::DesktopFolder()));
    EXPECT_FALSE(CreateDesktopShortcut());
    EXPECT_FALSE(QFile::exists(velor::os::DesktopShortcutPath()));
    EXPECT_TRUE(velor::os::DesktopEntryText(QString(), QStringLiteral("velor"))
                    .contains(QStringLiteral("\nExec=snap run velor\n")));
}

// Guards the offscreen case: no keyboard, so Caps Lock reads as off instead of failing.
TEST(CapsLockOn, OffWithoutKeyboard) {
    EXPECT_FALSE(velor::os::CapsLockOn());
}

#include "OsTest.moc"
