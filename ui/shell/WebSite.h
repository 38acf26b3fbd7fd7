#pragma once

#include <QString>
#include <QUrl>

// The addresses of the service's web site that the program opens in the browser.

namespace velor::shell {

QString WebSiteUrl();
QString HelpPageUrl();
QString AccountPageUrl();
QString PasswordResetUrl();
QString AppStoreUrl();
QString PlayStoreUrl();
// The site's address as the help menu shows it ("www.…").
QString WebSiteText();

// True for an https address on the service's own web site (the site's host or one of its
// sub-domains): only such update installers are downloaded by the program itself.
bool IsOnWebSite(const QUrl& url);

} // namespace velor::shell
