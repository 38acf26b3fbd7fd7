/*
 * Builds the site's page addresses from one host constant, each page as WebSiteUrl() plus a path,
 * and tells whether a URL lies on that host.
 */
#include "ui/shell/WebSite.h"

namespace velor::shell {

namespace {
const QString SiteHost = QStringLiteral("velorhesaptakip.com");
}

QString WebSiteUrl() {
    return QStringLiteral("https://www.") + SiteHost + QStringLiteral("/");
}

QString HelpPageUrl() {
    return WebSiteUrl() + QStringLiteral("yardim");
}

QString AccountPageUrl() {
    return WebSiteUrl() + QStringLiteral("hesabim");
}

QString PasswordResetUrl() {
    return WebSiteUrl() + QStringLiteral("sifremi-unuttum");
}

QString AppStoreUrl() {
    return QStringLiteral("https://apps.apple.com/tr/app/velor-hesap-takip/id0000000000");
}

QString PlayStoreUrl() {
    return QStringLiteral("https://play.google.com/store/apps/details?id=com.velor.hesaptakip");
}

QString WebSiteText() {
    return QStringLiteral("www.") + SiteHost;
}

bool IsOnWebSite(const QUrl& url) {
    // Anything invalid or not https, compared without regard to case, is rejected, plain http
    // included.
    if (!url.isValid() || url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive))
        return false;
    const QString host = url.host().toLower();
    return host == SiteHost || host.endsWith(QStringLiteral(".") + SiteHost);
}

} // namespace velor::shell
