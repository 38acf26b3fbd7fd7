/*
 * Creates a desktop shortcut for store-packaged installs. DesktopShortcutPath picks a .lnk or
 * .desktop file in the user's desktop folder. DesktopEntryText writes a launcher that runs the
 * package through flatpak or snap. On Windows, CreateDesktopShortcut links to the running
 * executable; elsewhere it writes that entry and marks it executable.
 */
#include "platform/os/DesktopShortcut.h"

#include "core/CommonUtils.h"
#include "platform/os/KnownFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace velor::os {

namespace {

const QString LinkName = QStringLiteral("Velor Hesap Takip");

// Package names are reverse-DNS ids or snap names; anything else is not one we can launch.
bool isPackageName(const QString& name) {
    // For example, "org.velor.App" and "velor" match, while an empty name, a leading dot, or one
    // holding a blank or ";" fails, so nothing odd reaches Exec.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    return re.match(name).hasMatch();
}

} // namespace

QString DesktopShortcutPath() {
    const QString desktop = DesktopFolder();
    if (desktop.isEmpty())
        return {};
#ifdef Q_OS_WIN
    return QDir(desktop).filePath(LinkName + QStringLiteral(".lnk"));
#else
    return QDir(desktop).filePath(LinkName + QStringLiteral(".desktop"));
#endif
}

// The flatpak id is checked before the snap name. When neither is a valid name, the text is empty
// and no file is written.
QString DesktopEntryText(const QString& flatpakId, const QString& snapName) {
    QString exec;
    QString icon;
    if (isPackageName(flatpakId)) {
        exec = QStringLiteral("flatpak run ") + flatpakId;
        icon = flatpakId; // a flatpak exports its icon under its id
    } else if (isPackageName(snapName)) {
        exec = QStringLiteral("snap run ") + snapName;
        icon = snapName;
    } else {
        return {};
    }
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=%1\n"
                          "Comment=%1\n"
                          "Exec=%2\n"
                          "Icon=%3\n"
                          "Terminal=false\n"
                          "Categories=Office;Finance;\n")
        .arg(LinkName, exec, icon);
}

} // namespace velor::os

bool CreateDesktopShortcut() {
    if (!IsStorePackaged())
        return false;
    const QString path = velor::os::DesktopShortcutPath();
    if (path.isEmpty() || !QFileInfo(path).dir().exists())
        return false;
#ifdef Q_OS_WIN
    // Any existing file at the path is removed first, so the link can be created.
    QFile::remove(path);
    return QFile::link(QCoreApplication::applicationFilePath(), path);
#else
    const QString entry = velor::os::DesktopEntryText(qEnvironmentVariable("FLATPAK_ID"),
                                                      qEnvironmentVariable("SNAP_NAME"));
    if (entry.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier shortcut intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit())
        return false;
    // Desktops launch only entries marked executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    return true;
#endif
}
