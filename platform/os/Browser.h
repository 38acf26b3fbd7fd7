#pragma once

#include <QString>
#include <QUrl>

namespace velor::os {

// Opens a web address in the default browser. Only http and https addresses are opened: the
// addresses come from the service, and any other scheme would start some other program.
bool OpenInBrowser(const QUrl& url);
bool OpenInBrowser(const QString& url);

} // namespace velor::os
