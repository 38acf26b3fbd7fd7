#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace velor::shell {

// Downloads a newer installer into the settings folder on a worker thread, reporting the
// percentage done. Only https is fetched (plain http only from this machine), peers verified;
// the program identifies itself as "velor". Destroying it cancels a running download.
class UpdateDownload final : public QObject {
    Q_OBJECT
public:
    UpdateDownload();
    ~UpdateDownload() override;

    // A file already at `targetFile` is deleted first; the new one appears there only once
    // complete.
    void start(const QUrl& url, const QString& targetFile);

Q_SIGNALS:
    void progress(int percent);
    void finished(bool ok, const QString& targetFile);

private:
    struct Worker;
    std::shared_ptr<Worker> m_worker;
};

// Where the installer goes: "updvelor.exe" on Windows; elsewhere the file name the address
// ends in (a package), or "updvelor" when it names none.
QString UpdateTargetFile(const QString& settingsFolder, const QUrl& url);
// Shows the downloaded file's folder in the desktop's file manager.
void RevealDownloadedFile(const QString& file);

} // namespace velor::shell
