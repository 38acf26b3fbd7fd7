#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace velor::core {

// libcurl's process-wide state. Initialised once, on first use or explicitly at start-up, and
// cleaned up at exit only after every transfer still running has been cancelled and has ended.
class CurlRuntime final {
public:
    static void ensureInitialised();
    // Workers whose thread has not ended yet, abandoned ones included.
    static int liveWorkers();
};

// One part of a multipart form: a plain value, or, with a file path, that file's content sent
// under its own file name.
struct FormPart {
    QByteArray name;
    QByteArray value;
    QString filePath;
    QByteArray contentType; // file parts only
};

// A multipart POST to the service with the client settings of TVLRHttp, performed on the
// calling thread. OnProgress receives the upload's total and sent bytes while the transfer
// runs, on the calling thread, and may process events; returning false cancels the transfer.
class FormUpload final {
public:
    QString Url;
    QString CaFile;
    QString AppVersion;
    QString MacID;
    std::vector<FormPart> Parts;
    std::function<bool(qint64 total, qint64 sent)> OnProgress;

    // True when the service answered with status 200; Reply() is then its body, otherwise the
    // failure text.
    bool Execute();
    QString Reply() const { return m_reply; }

private:
    QString m_reply;
};

} // namespace velor::core

// One service request: one libcurl easy handle, one POST, one reply. Created suspended; the
// caller fills the fields, then either runs Execute() on its own thread or Start() on a worker
// thread of its own. All state the worker touches is shared with it, so releasing a running
// worker cancels its transfer and leaves the thread with nothing of the caller's to touch.
class TVLRHttp final {
public:
    TVLRHttp();
    ~TVLRHttp();
    TVLRHttp(const TVLRHttp&) = delete;
    TVLRHttp& operator=(const TVLRHttp&) = delete;

    QString PostData;
    QString AppVersion;
    QString MacID;
    QString SessionID;
    // Where the request goes and which CA bundle vouches for it (empty: the system's).
    QString Url;
    QString CaFile;

    // Performs the transfer once on the calling thread.
    void Execute();
    // Performs it on a thread of its own; onFinished runs on that thread when it is done,
    // unless released first. Call at most once, and not together with Execute().
    void Start(std::function<void()> onFinished = {});
    // After this returns onFinished and onData are never called again; a transfer still
    // running is cancelled.
    void Release();

    // Hands the body over as it arrives instead of collecting it, once the status is 200:
    // onData runs on the worker thread when new bytes wait for TakeReceived(); Reply() then
    // holds only a failure text. Call before Start().
    void StreamBody(std::function<void()> onData);
    // The body bytes received since the last call (streaming only), swapped into `bytes`; the
    // room `bytes` had is kept for the next bytes. Safe while running.
    void TakeReceived(QByteArray& bytes);

    bool Finished() const;
    // Valid once Finished().
    bool Success() const;
    QString Reply() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    bool m_started = false;
};
