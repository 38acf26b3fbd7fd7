#include "service/Server.h"

#include "service/Crypto.h"
#include "service/Dispatcher.h"
#include "service/Seed.h"
#include "service/Upload.h"

#include <httplib.h>

#include <QDebug>

#include <chrono>
#include <thread>

namespace velor::service {

namespace {

// Large enough for a company logo or a designed report template, small enough to refuse junk.
constexpr std::size_t MaxBodyBytes = 64u * 1024u * 1024u;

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
        d.dispatcher =
            std::make_unique<Dispatcher>(d.options.dbPath, SecretBox::FromKeyFile(d.keyFile));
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
    d.http->set_payload_max_length(MaxBodyBytes);
    // Replies go out as header and body writes; without this, Nagle's algorithm holds the
    // body until the client's delayed acknowledgement (tens of milliseconds per request).
    d.http->set_tcp_nodelay(true);
    Dispatcher* dispatcher = d.dispatcher.get();
    // The body is read through a content reader: the plain handler would refuse any form body
    // over 8 KiB (a logo, a designed template) before it reached the dispatcher.
    d.http->Post("/api", [dispatcher](const httplib::Request& req, httplib::Response& res,
                                      const httplib::ContentReader& content) {
        QByteArray body;
        bool complete = false;
        if (req.is_multipart_form_data()) {
            // The data-transfer upload: its parts read as form fields.
            std::vector<std::pair<QByteArray, QByteArray>> parts;
            complete = content(
                [&](const httplib::MultipartFormData& part) {
                    parts.emplace_back(QByteArray::fromStdString(part.name), QByteArray());
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    parts.back().second.append(data, qsizetype(length));
                    return true;
                });
            body = FormBodyFromParts(parts);
        } else {
            complete = content([&](const char* data, std::size_t length) {
                body.append(data, qsizetype(length));
                return true;
            });
        }
        if (!complete) { // over the size limit, or the connection broke
            res.status = 413;
            res.set_content("0", "text/plain; charset=utf-8");
            return;
        }
        const Response r = dispatcher->handle(body);
        res.status = r.status;
        // httplib gzips text replies itself when the client accepts it.
        res.set_content(r.body.constData(), std::size_t(r.body.size()),
                        "text/plain; charset=utf-8");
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
