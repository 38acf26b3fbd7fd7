#include "core/VLRHttp.h"

#include "core/ServiceEndpoint.h"

#include <QByteArray>

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace velor::core {

namespace {

// Shared by the runtime and every worker thread; lives until the last of them lets go, so a
// thread still ending at exit never touches a destroyed mutex.
struct RuntimeState {
    std::mutex mutex;
    std::condition_variable allEnded;
    int live = 0;
    std::atomic<bool> closing = false;
    bool initialised = false;
};

class Runtime final {
public:
    Runtime()
        : m_state(std::make_shared<RuntimeState>()) {
        m_state->initialised = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    }

    ~Runtime() {
        // Abandoned transfers see the flag in their progress callback and stop within about a
        // second; cleaning libcurl up under a running transfer would crash it, so when one does
        // not end in time libcurl is left to the operating system.
        m_state->closing = true;
        std::unique_lock lock(m_state->mutex);
        const bool ended = m_state->allEnded.wait_for(lock, std::chrono::seconds(5),
                                                      [this] { return m_state->live == 0; });
        if (ended && m_state->initialised)
            curl_global_cleanup();
    }

    const std::shared_ptr<RuntimeState>& state() const { return m_state; }

private:
    std::shared_ptr<RuntimeState> m_state;
};

const std::shared_ptr<RuntimeState>& runtimeState() {
    static const Runtime runtime;
    return runtime.state();
}

// Counts a worker thread as live for as long as it exists.
class LiveWorker final {
public:
    explicit LiveWorker(std::shared_ptr<RuntimeState> state)
        : m_state(std::move(state)) {
        const std::lock_guard lock(m_state->mutex);
        ++m_state->live;
    }
    ~LiveWorker() {
        const std::lock_guard lock(m_state->mutex);
        --m_state->live;
        m_state->allEnded.notify_all();
    }
    LiveWorker(const LiveWorker&) = delete;
    LiveWorker& operator=(const LiveWorker&) = delete;

private:
    std::shared_ptr<RuntimeState> m_state;
};

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

QString transferErrorText(const char* errorBuffer, CURLcode code) {
    if (errorBuffer[0] != '\0')
        return QString::fromUtf8(errorBuffer);
    switch (code) {
    case CURLE_OK:
        return QStringLiteral("success");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("Error writing local file.");
    case CURLE_READ_ERROR:
        return QStringLiteral("Error reading local file.");
    default:
        return QStringLiteral("Unknown error.");
    }
}

void check(CURLcode code) {
    if (code != CURLE_OK)
        throw std::runtime_error(curl_easy_strerror(code));
}

// The client settings every transfer to the service shares; the caller adds the body, the
// receiver and the progress callback. Throws on a refused address or a failed option.
void setClientOptions(CURL* h, const QString& url, const QString& appVersion, const QString& macId,
                      const QString& caFile, char* errorBuffer) {
    const QString refusal = ServiceEndpoint::refusalReason(url);
    if (!refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    const QByteArray agent =
        (QStringLiteral("Velor-win AppVer=") + appVersion + QStringLiteral(" MacID=") + macId)
            .toUtf8();
    // A plain-http service on this machine may send us on to https, never the reverse.
    const bool loopback = ServiceEndpoint::isLoopbackHttp(url);
    const char* redirectProtocols = loopback ? "http,https" : "https";
    // libcurl copies every string option, so the temporaries may go.
    check(curl_easy_setopt(h, CURLOPT_URL, url.toUtf8().constData()));
    check(curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 0L));
    check(curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData()));
    // On this machine compressing costs the service more time than the transfer it saves; a
    // gzip reply sent all the same is still decoded.
    check(curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, loopback ? "identity" : "gzip"));
    check(curl_easy_setopt(h, CURLOPT_HEADER, 0L));
    check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
    check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
    check(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L));
    check(curl_easy_setopt(h, CURLOPT_AUTOREFERER, 1L));
    check(curl_easy_setopt(h, CURLOPT_MAXREDIRS, 25L));
    check(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer));
    check(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"));
    check(curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols));
    // Worker threads must not use signals; cancelling goes through the progress callback.
    check(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
    check(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L));
    const QByteArray ca = caFile.toLocal8Bit();
    if (!ca.isEmpty())
        check(curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData()));
}

// Judges a performed transfer: true with the body as reply on status 200, otherwise false
// with the failure text.
bool finishTransfer(CURL* h, CURLcode result, const char* errorBuffer, const QByteArray& body,
                    QString& reply) {
    if (result != CURLE_OK) {
        reply = QStringLiteral("CURL Perform Hatası: ") + transferErrorText(errorBuffer, result);
        return false;
    }
    long status = 0;
    check(curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status));
    if (status == 200) {
        reply = QString::fromUtf8(body);
        return true;
    }
    reply = QStringLiteral("HTTP Hata Kodu: ") + QString::number(status);
    const QString error = transferErrorText(errorBuffer, result);
    if (!error.isEmpty())
        reply += QStringLiteral(" - ") + error;
    return false;
}

} // namespace

void CurlRuntime::ensureInitialised() {
    runtimeState();
}

int CurlRuntime::liveWorkers() {
    const auto& state = runtimeState();
    const std::lock_guard lock(state->mutex);
    return state->live;
}

} // namespace velor::core

using velor::core::runtimeState;

struct TVLRHttp::Shared {
    // Copied in before the transfer starts, read by the worker only.
    QString PostData;
    QString AppVersion;
    QString MacID;
    QString SessionID;
    QString Url;
    QString CaFile;

    std::unique_ptr<CURL, velor::core::EasyDeleter> Curl;
    QByteArray ReplyStream;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};

    // Written by the worker before Done is set.
    bool Success = false;
    QString Reply;

    std::shared_ptr<velor::core::RuntimeState> Runtime = runtimeState();
    std::atomic<bool> Cancelled = false;
    std::atomic<bool> Done = false;
    std::mutex NotifyMutex;
    std::function<void()> OnFinished;
    std::function<void()> OnData;
    bool Streaming = false; // set before the worker starts
    bool Threaded = false;  // the body is taken by another thread while the transfer runs

    // Streaming: body bytes not yet taken, guarded by ReceivedMutex.
    enum class Body { Unknown, Streamed, Collected };
    Body BodyKind = Body::Unknown;
    std::mutex ReceivedMutex;
    std::condition_variable Taken;
    QByteArray Received;
    // Beyond this many bytes not yet taken the worker waits, and TCP holds the service back,
    // so a reader slower than the network never makes the reply pile up in memory.
    static constexpr qsizetype MaxWaiting = 1024 * 1024;

    void perform();
    void finish();

    void stream(const char* data, qsizetype length) {
        {
            const std::lock_guard lock(ReceivedMutex);
            Received.append(data, length);
        }
        {
            const std::lock_guard lock(NotifyMutex);
            if (OnData)
                OnData();
        }
        std::unique_lock lock(ReceivedMutex);
        while (Threaded && Received.size() > MaxWaiting && !Cancelled && !Runtime->closing)
            Taken.wait_for(lock, std::chrono::milliseconds(100));
    }

    static size_t receive(char* data, size_t size, size_t count, void* self) {
        // No exception may cross libcurl's C frames; a short count fails the transfer instead.
        try {
            auto* s = static_cast<Shared*>(self);
            if (s->BodyKind == Body::Unknown) {
                // Only a 200 body is the reply; any other is collected for the failure text.
                long status = 0;
                curl_easy_getinfo(s->Curl.get(), CURLINFO_RESPONSE_CODE, &status);
                s->BodyKind = status == 200 ? Body::Streamed : Body::Collected;
            }
            if (s->BodyKind == Body::Streamed)
                s->stream(data, qsizetype(size * count));
            else
                s->ReplyStream.append(data, qsizetype(size * count));
            return size * count;
        } catch (...) {
            return 0;
        }
    }

    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        const auto* s = static_cast<Shared*>(self);
        return s->Cancelled.load() || s->Runtime->closing.load() ? 1 : 0;
    }
};

void TVLRHttp::Shared::perform() {
    if (Cancelled)
        return;
    try {
        QString body = PostData;
        if (!SessionID.isEmpty())
            body += QStringLiteral("&sess_id=") + SessionID;

        if (!Curl)
            throw std::runtime_error("libcurl oturumu açılamadı");

        CURL* h = Curl.get();
        const QByteArray bytes = body.toUtf8();
        using velor::core::check;
        velor::core::setClientOptions(h, Url, AppVersion, MacID, CaFile, ErrorBuffer);
        check(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Shared::receive));
        check(curl_easy_setopt(h, CURLOPT_WRITEDATA, this));
        check(curl_easy_setopt(h, CURLOPT_POST, 1L));
        check(curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bytes.size())));
        check(curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, bytes.constData()));
        check(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Shared::progress));
        check(curl_easy_setopt(h, CURLOPT_XFERINFODATA, this));

        ErrorBuffer[0] = '\0';
        BodyKind = Streaming ? Body::Unknown : Body::Collected;
        Success =
            velor::core::finishTransfer(h, curl_easy_perform(h), ErrorBuffer, ReplyStream, Reply);
    } catch (const std::exception& e) {
        Success = false;
        Reply = QStringLiteral("İşlem Sırasında Hata: ") + QString::fromUtf8(e.what());
    }
}

void TVLRHttp::Shared::finish() {
    Done = true;
    const std::lock_guard lock(NotifyMutex);
    if (OnFinished)
        OnFinished();
}

TVLRHttp::TVLRHttp()
    : m_shared(std::make_shared<Shared>()) {
    velor::core::CurlRuntime::ensureInitialised();
    m_shared->Curl.reset(curl_easy_init());
}

TVLRHttp::~TVLRHttp() {
    Release();
}

void TVLRHttp::Execute() {
    Shared& s = *m_shared;
    s.PostData = PostData;
    s.AppVersion = AppVersion;
    s.MacID = MacID;
    s.SessionID = SessionID;
    s.Url = Url;
    s.CaFile = CaFile;
    s.perform();
    s.Curl.reset();
    s.finish();
}

void TVLRHttp::Start(std::function<void()> onFinished) {
    if (m_started)
        return;
    m_started = true;
    Shared& s = *m_shared;
    s.PostData = PostData;
    s.AppVersion = AppVersion;
    s.MacID = MacID;
    s.SessionID = SessionID;
    s.Url = Url;
    s.CaFile = CaFile;
    s.OnFinished = std::move(onFinished);
    s.Threaded = true;
    // The thread owns a share of the state, so it may safely outlive this object.
    auto live = std::make_shared<velor::core::LiveWorker>(s.Runtime);
    try {
        std::thread([shared = m_shared, live]() mutable {
            shared->perform();
            shared->Curl.reset();
            shared->finish();
            shared.reset();
            live.reset();
        }).detach();
    } catch (const std::system_error& e) {
        s.Reply = QStringLiteral("İşlem Sırasında Hata: ") + QString::fromUtf8(e.what());
        s.Curl.reset();
        s.finish();
    }
}

void TVLRHttp::Release() {
    m_shared->Cancelled = true;
    const std::lock_guard lock(m_shared->NotifyMutex);
    m_shared->OnFinished = nullptr;
    m_shared->OnData = nullptr;
}

void TVLRHttp::StreamBody(std::function<void()> onData) {
    if (m_started)
        return;
    m_shared->Streaming = true;
    m_shared->OnData = std::move(onData);
}

void TVLRHttp::TakeReceived(QByteArray& bytes) {
    bytes.resize(0);
    {
        const std::lock_guard lock(m_shared->ReceivedMutex);
        std::swap(bytes, m_shared->Received);
    }
    m_shared->Taken.notify_all();
}

bool TVLRHttp::Finished() const {
    return m_shared->Done.load();
}

bool TVLRHttp::Success() const {
    return Finished() && m_shared->Success;
}

QString TVLRHttp::Reply() const {
    return Finished() ? m_shared->Reply : QString();
}

namespace velor::core {

namespace {

struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

struct UploadState {
    QByteArray reply;
    std::function<bool(qint64, qint64)>* onProgress = nullptr;
    std::shared_ptr<RuntimeState> runtime;

    static size_t receive(char* data, size_t size, size_t count, void* self) {
        try {
            static_cast<UploadState*>(self)->reply.append(data, qsizetype(size * count));
            return size * count;
        } catch (...) {
            return 0;
        }
    }

    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent) {
        auto* s = static_cast<UploadState*>(self);
        if (s->runtime->closing.load())
            return 1;
        // No exception may cross libcurl's C frames: a throwing report cancels the transfer.
        try {
            return !*s->onProgress || (*s->onProgress)(qint64(total), qint64(sent)) ? 0 : 1;
        } catch (...) {
            return 1;
        }
    }
};

} // namespace

bool FormUpload::Execute() {
    CurlRuntime::ensureInitialised();
    m_reply.clear();
    try {
        const std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
        if (!curl)
            throw std::runtime_error("libcurl oturumu açılamadı");
        CURL* h = curl.get();
        char errorBuffer[CURL_ERROR_SIZE] = {};
        setClientOptions(h, Url, AppVersion, MacID, CaFile, errorBuffer);

        const std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(h));
        if (!mime)
            throw std::runtime_error("curl_mime_init");
        for (const FormPart& part : Parts) {
            curl_mimepart* field = curl_mime_addpart(mime.get());
            if (!field)
                throw std::runtime_error("curl_mime_addpart");
            check(curl_mime_name(field, part.name.constData()));
            if (part.filePath.isEmpty()) {
                check(curl_mime_data(field, part.value.constData(), size_t(part.value.size())));
                continue;
            }
            // Sets the part's file name to the file's own name as well.
            check(curl_mime_filedata(field, part.filePath.toLocal8Bit().constData()));
            if (!part.contentType.isEmpty())
                check(curl_mime_type(field, part.contentType.constData()));
        }

        UploadState state;
        state.onProgress = &OnProgress;
        state.runtime = runtimeState();
        check(curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get()));
        check(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &UploadState::receive));
        check(curl_easy_setopt(h, CURLOPT_WRITEDATA, &state));
        check(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &UploadState::progress));
        check(curl_easy_setopt(h, CURLOPT_XFERINFODATA, &state));
        return finishTransfer(h, curl_easy_perform(h), errorBuffer, state.reply, m_reply);
    } catch (const std::exception& e) {
        m_reply = QStringLiteral("İşlem Sırasında Hata: ") + QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace velor::core
