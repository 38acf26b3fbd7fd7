#pragma once

#include <QString>

namespace velor::os {

// The user's folders, without a trailing separator; empty when the system names none.
QString DesktopFolder();
QString DocumentsFolder();
QString DownloadsFolder();
QString TempFolder();

} // namespace velor::os
