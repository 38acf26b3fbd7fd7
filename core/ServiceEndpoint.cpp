/*
 * Decides where service requests go and whether a URL may be used. The address comes from an
 * environment variable, then the settings file, then an address stored at run time under a mutex.
 * Each candidate URL is parsed with libcurl, so the scheme and host are judged as libcurl reads
 * them. https passes for any host, and http passes only for a loopback host.
 */
#include "core/ServiceEndpoint.h"

#include "core/SettingsFile.h"

#include <QHostAddress>
#include <QMutex>

#include <curl/curl.h>

#include <memory>

namespace velor::core {

namespace {

// Every read and write of embeddedAddress, in setEmbeddedUrl and in embeddedUrl, holds this mutex.
QMutex embeddedMutex;
QString embeddedAddress;

// The settings file is read again on each call, so an edited file counts at the next request.
QString iniValue(const QString& key) {
    return IniFile(SettingsFileName()).ReadString(QStringLiteral("SERVICE"), key).trimmed();
}

struct CurlUrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

struct CurlStringDeleter {
    void operator()(char* s) const { curl_free(s); }
};

// Reads a part through libcurl's own parser, so the check sees the host libcurl will connect to.
QString urlPart(CURLU* url, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK)
        return {};
    // Frees libcurl's string with curl_free on every return, after fromUtf8 has copied it.
    const std::unique_ptr<char, CurlStringDeleter> owned(raw);
    return QString::fromUtf8(raw);
}

bool isLoopbackHost(QString host) {
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    // Bracketed IPv6 hosts are unwrapped before parsing: "[::1]" becomes "::1", which QHostAddress
    // reports as loopback. Names other than localhost are never resolved.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

} // namespace

QString ServiceEndpoint::configuredUrl() {
    // A blank variable counts as unset and falls through to the file.
    const QString fromEnv = qEnvironmentVariable("VELOR_SERVICE_URL").trimmed();
    if (!fromEnv.isEmpty())
        return fromEnv;
    return iniValue(QStringLiteral("Url"));
}

void ServiceEndpoint::setEmbeddedUrl(const QString& url) {
    const QMutexLocker lock(&embeddedMutex);
    embeddedAddress = url;
}

QString ServiceEndpoint::embeddedUrl() {
    const QMutexLocker lock(&embeddedMutex);
    return embeddedAddress;
}

QString ServiceEndpoint::baseUrl() {
    const QString configured = configuredUrl();
    return configured.isEmpty() ? embeddedUrl() : configured;
}

QString ServiceEndpoint::caFile() {
    const QString fromEnv = qEnvironmentVariable("VELOR_SERVICE_CA").trimmed();
    if (!fromEnv.isEmpty())
        return fromEnv;
    return iniValue(QStringLiteral("CaFile"));
}

QString ServiceEndpoint::refusalReason(const QString& url) {
    if (url.trimmed().isEmpty())
        return QStringLiteral("Servis adresi tanımlı değil.");
    const std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
    if (!parsed ||
        curl_url_set(parsed.get(), CURLUPART_URL, url.toUtf8().constData(), 0) != CURLUE_OK)
        return QStringLiteral("Servis adresi geçersiz: ") + url;
    const QString scheme = urlPart(parsed.get(), CURLUPART_SCHEME).toLower();
    if (scheme == u"https")
        return {};
    if (scheme == u"http") {
        if (isLoopbackHost(urlPart(parsed.get(), CURLUPART_HOST)))
            return {};
        return QStringLiteral("Şifresiz (http) servis adresi yalnızca bu bilgisayar için "
                              "kullanılabilir; https kullanın: ") +
               url;
    }
    return QStringLiteral("Servis adresi http veya https olmalıdır: ") + url;
}

bool ServiceEndpoint::isLoopbackHttp(const QString& url) {
    const std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
    if (!parsed ||
        curl_url_set(parsed.get(), CURLUPART_URL, url.toUtf8().constData(), 0) != CURLUE_OK)
        return false;
    return urlPart(parsed.get(), CURLUPART_SCHEME).toLower() == u"http" &&
           isLoopbackHost(urlPart(parsed.get(), CURLUPART_HOST));
}

} // namespace velor::core
