#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace velor::core {

// libcurl's process-wide state. Initialised once, on first use or explicitly at start-up, and
// cleaned up at exit only after every transfer still running has been cancelled and has ended.
class CurlRuntime final {
public:
    static void ensureInitialised();
    // Workers whose thread has not ended yet, abandoned ones included.
    static int liveWorkers();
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
    // After this returns onFinished is never called again; a transfer still running is cancelled.
    void Release();

    bool Finished() const;
    // Valid once Finished().
    bool Success() const;
    QString Reply() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    bool m_started = false;
};
