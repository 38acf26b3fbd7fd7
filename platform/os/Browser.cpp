/*
 * Opens a link in the desktop browser only when it parses strictly as a valid http or https
 * address with a host; a string is trimmed before parsing.
 */
#include "platform/os/Browser.h"

#include <QDesktopServices>

namespace velor::os {

bool OpenInBrowser(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return false;
    return QDesktopServices::openUrl(url);
}

bool OpenInBrowser(const QString& url) {
    return OpenInBrowser(QUrl(url.trimmed(), QUrl::StrictMode));
}

} // namespace velor::os
