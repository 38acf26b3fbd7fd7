/*
 * Downloads an update file with libcurl on its own thread into a QSaveFile, and sends the progress
 * percentage and the final result back to the owner's thread as queued calls. Owner and worker
 * share a cancel flag and an atomic owner pointer. The destructor sets the flag, clears the
 * pointer and then waits for the thread. The cancel flag stops curl through the progress callback,
 * and a cleared pointer stops further posts. Free helpers choose the target file's name in the
 * settings folder and open the folder of the downloaded file.
 */
#include "ui/shell/UpdateDownload.h"

#include "core/ServiceEndpoint.h"
#include "core/VLRHttp.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <curl/curl.h>

#include <atomic>
#include <thread>

namespace velor::shell {

struct UpdateDownload::Worker {
    std::atomic<bool> cancelled{false};
    std::thread thread;
    QSaveFile* file = nullptr; // owned by the thread's function
    // Cleared by the owner's destructor before it waits for the thread.
    std::atomic<UpdateDownload*> owner{nullptr};
    int lastPercent = -1;

    static size_t write(char* data, size_t size, size_t count, void* self) {
        auto* w = static_cast<Worker*>(self);
        const qint64 bytes = qint64(size * count);
        // Returning anything other than size*count makes libcurl stop with a write error, so a
        // short disk write ends the download.
        return w->file->write(data, bytes) == bytes ? size * count : 0;
    }

    static int progress(void* self, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t) {
        auto* w = static_cast<Worker*>(self);
        // A nonzero return aborts the transfer, which is how cancellation stops curl.
        if (w->cancelled)
            return 1;
        // total is 0 while the size is unknown, so no progress is sent. 2,500 of 10,000 bytes
        // gives 25, and a percentage is posted only when it changes.
        if (total > 0) {
            const int percent = int(done * 100 / total);
            if (percent != w->lastPercent) {
                w->lastPercent = percent;
                w->post([percent](UpdateDownload* d) { Q_EMIT d->progress(percent); });
            }
        }
        return 0;
    }

    template <typename F> void post(F f) {
        // The owner's thread runs it, unless the owner is gone by then.
        if (UpdateDownload* d = owner.load())
            QMetaObject::invokeMethod(
                d, [d, f] { f(d); }, Qt::QueuedConnection);
    }

    void run(QByteArray url, QString target, bool allowHttp) {
        QSaveFile out(target);
        file = &out;
        // QSaveFile writes to a temporary file: commit moves it into place, and cancelWriting
        // throws it away.
        bool ok = out.open(QIODevice::WriteOnly);
        if (ok) {
            CURL* h = curl_easy_init();
            ok = h != nullptr;
            if (h) {
                curl_easy_setopt(h, CURLOPT_URL, url.constData());
                curl_easy_setopt(h, CURLOPT_USERAGENT, "velor");
                curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Worker::write);
                curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
                curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
                curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Worker::progress);
                curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
                // An HTTP status of 400 or more makes the transfer fail, so an error page is never
                // saved as the update.
                curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
                curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
                curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
                // Plain http is allowed only for the first request, and only to a loopback
                // endpoint; every redirect must use https.
                curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, allowHttp ? "http,https" : "https");
                curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
                curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
                curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
                curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
                ok = curl_easy_perform(h) == CURLE_OK;
                curl_easy_cleanup(h);
            }
        }
        // Success needs the file to open, curl to start and finish with CURLE_OK, no cancellation,
        // and a successful commit.
        ok = ok && !cancelled && out.commit();
        if (!ok)
            out.cancelWriting();
        file = nullptr;
        // A cancelled download posts no finished signal.
        if (!cancelled)
            post([ok, target](UpdateDownload* d) { Q_EMIT d->finished(ok, target); });
    }
};

UpdateDownload::UpdateDownload()
    : m_worker(std::make_shared<Worker>()) {
    m_worker->owner = this;
}

UpdateDownload::~UpdateDownload() {
    m_worker->cancelled = true;
    m_worker->owner = nullptr;
    if (m_worker->thread.joinable())
        m_worker->thread.join();
}

void UpdateDownload::start(const QUrl& url, const QString& targetFile) {
    velor::core::CurlRuntime::ensureInitialised();
    // Any earlier download at the target is removed before the new one starts.
    if (QFile::exists(targetFile))
        QFile::remove(targetFile);
    const bool allowHttp = velor::core::ServiceEndpoint::isLoopbackHttp(url.toString());
    m_worker->thread =
        std::thread(&Worker::run, m_worker.get(), url.toEncoded(), targetFile, allowHttp);
}

QString UpdateTargetFile(const QString& settingsFolder, const QUrl& url) {
#ifdef Q_OS_WIN
    Q_UNUSED(url);
    // On Windows the name is always fixed.
    const QString name = QStringLiteral("updvelor.exe");
#else
    // Only the last segment's name: the address cannot steer the file out of the folder.
    QString name = QFileInfo(url.path()).fileName();
    // For example, "/files/velor-setup.tar.gz" gives "velor-setup.tar.gz", while an empty name or
    // a dot-leading one falls back to "updvelor".
    if (name.isEmpty() || name.startsWith(u'.'))
        name = QStringLiteral("updvelor");
#endif
    return QDir(settingsFolder).filePath(name);
}

void RevealDownloadedFile(const QString& file) {
    // Opens the folder that contains the file, not the file itself.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

} // namespace velor::shell
