/*
 * Returns the user's desktop, documents, downloads and temporary folders as QStandardPaths reports
 * their writable locations; each result is an empty string when Qt cannot determine that location.
 */
#include "platform/os/KnownFolders.h"

#include <QStandardPaths>

namespace velor::os {

QString DesktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString DocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString DownloadsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString TempFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

} // namespace velor::os
