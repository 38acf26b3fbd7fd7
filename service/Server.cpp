#include "service/Server.h"

#include "service/Crypto.h"
#include "service/Dispatcher.h"
#include "service/Mailer.h"
#include "service/ReplyGzip.h"
#include "service/Request.h"
#include "service/Seed.h"
#include "service/Upload.h"

#include <httplib.h>

#include <QDateTime>
#include <QDebug>

#include <atomic>
#include <chrono>
#include <thread>

namespace velor::service {

namespace {

// Form bodies: large enough for a company logo or a designed report template.
constexpr std::size_t MaxFormBytes = 16u * 1024u * 1024u;
// The data-transfer upload: a file of up to 32 MiB and its few fields, with room to spare so
// that a slightly larger file gets the operation's own refusal.
constexpr std::size_t MaxUploadBytes = 34u * 1024u * 1024u;
// All bodies being read at once together; beyond it a request is refused rather than buffered.
constexpr std::size_t MaxBufferedBytes = 128u * 1024u * 1024u;

// Enough workers that a handful of stalled or idle keep-alive connections leave plenty for
// everyone else; each stalled one is dropped after the read timeout.
constexpr int WorkerCount = 64;
constexpr int ReadTimeoutSeconds = 5;
constexpr int WriteTimeoutSeconds = 5;
constexpr int KeepAliveSeconds = 2;
constexpr int KeepAliveRequests = 100;
// A streamed list goes out in slices of about this size: large enough that the chunk framing
// and the socket writes cost nothing, small enough that memory stays flat.
constexpr qsizetype StreamSliceBytes = 64 * 1024;
constexpr const char* ReplyType = "text/plain; charset=utf-8";

// Counts the bytes of one body against its own limit and the shared budget; whatever the
// framing (a length, chunks, multipart), every byte passes through here before it is kept.
class BodyBudget {
public:
    BodyBudget(std::atomic<std::size_t>& shared, std::size_t limit)
        : m_shared(shared)
        , m_limit(limit) {}
    ~BodyBudget() { m_shared.fetch_sub(m_taken); }
    BodyBudget(const BodyBudget&) = delete;
    BodyBudget& operator=(const BodyBudget&) = delete;

    bool take(std::size_t length) {
        if (length > m_limit - m_taken)
            return false;
        if (m_shared.fetch_add(length) + length > MaxBufferedBytes) {
            m_shared.fetch_sub(length);
            return false;
        }
        m_taken += length;
        return true;
    }

private:
    std::atomic<std::size_t>& m_shared;
    std::size_t m_limit;
    std::size_t m_taken = 0;
};

// Sends a list as it is read, in chunks, gzipped slice by slice when the client asked for it.
// A store error half way ends the connection without the closing chunk, so the client sees a
// broken transfer, never a short list.
void streamRows(httplib::Response& res, std::shared_ptr<RowStream> rows, bool gzip) {
    std::shared_ptr<GzipWriter> zip = gzip ? std::make_shared<GzipWriter>() : nullptr;
    if (gzip)
        res.set_header("Content-Encoding", "gzip");
    res.set_chunked_content_provider(
        ReplyType, [rows = std::move(rows), zip](std::size_t, httplib::DataSink& sink) {
            try {
                QByteArrayView slice;
                const bool more = rows->next(slice, StreamSliceBytes);
                QByteArray zipped;
                if (zip) {
                    zipped = zip->write(slice, !more);
                    slice = zipped;
                }
                if (!slice.isEmpty() && !sink.write(slice.data(), std::size_t(slice.size())))
                    return false;
                if (!more)
                    sink.done();
                return true;
            } catch (const std::exception& error) {
                qWarning("velor-service: list stopped: %s", error.what());
                return false;
            }
        });
}

QString urlHost(const QString& host) {
    if (host == u"0.0.0.0" || host.isEmpty())
        return QStringLiteral("127.0.0.1");
    if (host == u"::")
        return QStringLiteral("[::1]");
    return host.contains(u':') ? u'[' + host + u']' : host;
}

} // namespace

struct Server::Impl {
    ServerOptions options;
    QString keyFile;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    std::atomic<std::size_t> buffered{0};
    int port = 0;
};

Server::Server(ServerOptions o)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->options = std::move(o);
    m_impl->keyFile = m_impl->options.dbPath + QStringLiteral(".key");
}

Server::~Server() {
    stop();
}

void Server::setKeyFile(const QString& path) {
    m_impl->keyFile = path;
}

bool Server::start(QString* error) {
    Impl& d = *m_impl;
    if (d.http)
        return true;
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        d.http.reset();
        d.dispatcher.reset();
        return false;
    };
    try {
        d.dispatcher = std::make_unique<Dispatcher>(d.options.dbPath,
                                                    SecretBox::FromKeyFile(d.keyFile), WorkerCount);
        if (d.options.seedDemo)
            d.dispatcher->withDatabase([](Database& db) { SeedDemoIfEmpty(db); });
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }

    if (!d.options.tlsCert.isEmpty() || !d.options.tlsKey.isEmpty()) {
        auto tls = std::make_unique<httplib::SSLServer>(d.options.tlsCert.toLocal8Bit().constData(),
                                                        d.options.tlsKey.toLocal8Bit().constData());
        if (!tls->is_valid())
            return fail(QStringLiteral("cannot load the TLS certificate or key"));
        d.http = std::move(tls);
    } else {
        d.http = std::make_unique<httplib::Server>();
    }
    // A declared length above every limit is refused before any byte is read; chunked bodies
    // are counted by BodyBudget as they arrive (the library does not bound them itself).
    d.http->set_payload_max_length(MaxUploadBytes);
    d.http->new_task_queue = [] {
        return new httplib::ThreadPool(WorkerCount);
    };
    d.http->set_read_timeout(ReadTimeoutSeconds, 0);
    d.http->set_write_timeout(WriteTimeoutSeconds, 0);
    d.http->set_keep_alive_timeout(KeepAliveSeconds);
    d.http->set_keep_alive_max_count(KeepAliveRequests);
    // Replies go out as header and body writes; without this, Nagle's algorithm holds the
    // body until the client's delayed acknowledgement (tens of milliseconds per request).
    d.http->set_tcp_nodelay(true);
    Dispatcher* dispatcher = d.dispatcher.get();
    std::atomic<std::size_t>* buffered = &d.buffered;
    // The body is read through a content reader: the plain handler would refuse any form body
    // over 8 KiB (a logo, a designed template) before it reached the dispatcher.
    d.http->Post("/api", [dispatcher, buffered](const httplib::Request& req, httplib::Response& res,
                                                const httplib::ContentReader& content) {
        QByteArray body;
        bool complete = false;
        const bool multipart = req.is_multipart_form_data();
        BodyBudget budget(*buffered, multipart ? MaxUploadBytes : MaxFormBytes);
        if (multipart) {
            // The data-transfer upload: its parts read as form fields.
            std::vector<std::pair<QByteArray, QByteArray>> parts;
            complete = content(
                [&](const httplib::MultipartFormData& part) {
                    if (parts.size() >= std::size_t(MaxFieldCount))
                        return false;
                    parts.emplace_back(QByteArray::fromStdString(part.name), QByteArray());
                    return budget.take(part.name.size());
                },
                [&](const char* data, std::size_t length) {
                    if (parts.empty() || !budget.take(length))
                        return false;
                    parts.back().second.append(data, qsizetype(length));
                    return true;
                });
            if (complete)
                body = FormBodyFromParts(parts);
        } else {
            complete = content([&](const char* data, std::size_t length) {
                if (!budget.take(length))
                    return false;
                body.append(data, qsizetype(length));
                return true;
            });
        }
        if (!complete) { // over the size limit, or the connection broke
            res.status = 413;
            res.set_content("0", ReplyType);
            return;
        }
        // cpp-httplib would gzip every text reply again at zlib's default level, which it
        // offers no setting for; the service compresses at its own level, so the library
        // must not see the client's Accept-Encoding (a request it owns and never reuses).
        const bool gzip = AcceptsGzip(req.get_header_value("Accept-Encoding"));
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
        Response r = dispatcher->handle(body, req.remote_addr);
        res.status = r.status;
        if (r.stream) {
            streamRows(res, std::move(r.stream), gzip);
            return;
        }
        if (gzip) {
            res.set_header("Content-Encoding", "gzip");
            r.body = Gzip(r.body);
        }
        res.set_content(r.body.constData(), std::size_t(r.body.size()), ReplyType);
    });

    // The link of a verification mail: a browser opens it, so it answers with a page.
    d.http->Get(VerifyPath, [dispatcher](const httplib::Request& req, httplib::Response& res) {
        const QByteArray token = QByteArray::fromStdString(req.get_param_value("t"));
        const bool verified = dispatcher->withDatabase([&](Database& db) {
            return ConsumeVerifyToken(db, token, QDateTime::currentSecsSinceEpoch());
        });
        res.status = verified ? 200 : 404;
        const QByteArray page = VerifyPage(verified);
        res.set_content(page.constData(), std::size_t(page.size()), "text/html; charset=utf-8");
    });

    const std::string host = d.options.host.toStdString();
    if (d.options.port == 0) {
        d.port = d.http->bind_to_any_port(host);
        if (d.port <= 0)
            return fail(QStringLiteral("cannot listen on %1").arg(d.options.host));
    } else {
        if (!d.http->bind_to_port(host, d.options.port))
            return fail(
                QStringLiteral("cannot listen on %1:%2").arg(d.options.host).arg(d.options.port));
        d.port = d.options.port;
    }
    httplib::Server* http = d.http.get();
    d.thread = std::thread([http] { http->listen_after_bind(); });
    // stop() only reaches a server that is already running; wait for it to be.
    while (!http->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void Server::stop() {
    Impl& d = *m_impl;
    if (d.http) {
        d.http->stop();
        if (d.thread.joinable())
            d.thread.join();
        d.http.reset();
    }
    d.dispatcher.reset();
    d.port = 0;
}

int Server::port() const {
    return m_impl->port;
}

QString Server::baseUrl() const {
    const Impl& d = *m_impl;
    const bool tls = !d.options.tlsCert.isEmpty();
    return QStringLiteral("%1://%2:%3/api")
        .arg(tls ? QStringLiteral("https") : QStringLiteral("http"), urlHost(d.options.host))
        .arg(d.port);
}

} // namespace velor::service
