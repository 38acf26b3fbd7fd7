/*
 * Sits between the program and the service. Each POST to "/relay" is recorded by the capture
 * server, then passed on to the service URL with its body and Content-Type unchanged. The one
 * operation chosen with breakOperation gets the fixed broken reply instead, and each such reply is
 * counted. The mutex guards the chosen operation and the count, which both the request handler and
 * the test's calls touch. After a run, sentData decodes the recorded requests.
 */
#pragma once

#include "service/Request.h"
#include "tests/core/CaptureServer.h"

#include <httplib.h>

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <mutex>
#include <string>
#include <vector>

namespace velor::accounts::test {

// Passes the program's requests on to the real service and records them; the operation it is
// told to break gets `brokenReply` instead of the service's answer.
class ServiceRelay final {
public:
    explicit ServiceRelay(const QString& serviceUrl, std::string brokenReply = {})
        : m_service(QUrl(serviceUrl))
        , m_brokenReply(std::move(brokenReply)) {
        m_capture.server().Post(
            "/relay", [this](const httplib::Request& req, httplib::Response& res) {
                m_capture.record(req);
                if (operationOf(req.body) == broken()) {
                    // The service is never asked for this operation; the fixed text is the whole
                    // answer, with the default status.
                    res.set_content(m_brokenReply, "text/plain; charset=utf-8");
                    std::lock_guard lock(m_mutex);
                    ++m_brokenReplies;
                    return;
                }
                // A new client for each request, aimed at the host and port of the service URL.
                httplib::Client client(m_service.host().toStdString(), m_service.port());
                const httplib::Result r = client.Post(m_service.path().toStdString(), req.body,
                                                      req.get_header_value("Content-Type"));
                // A transport failure yields no result, so the program sees a 502 instead of a
                // service reply.
                if (!r) {
                    res.status = 502;
                    return;
                }
                res.status = r->status;
                res.set_content(r->body, "text/plain; charset=utf-8");
            });
        m_capture.start();
    }

    QString url() const { return m_capture.url("/relay"); }

    // "velor.get_carikart" and the like; empty breaks nothing.
    void breakOperation(std::string operation) {
        std::lock_guard lock(m_mutex);
        m_broken = std::move(operation);
        // Resetting here makes brokenReplies count only the replies since this operation was
        // chosen.
        m_brokenReplies = 0;
    }
    int brokenReplies() const {
        std::lock_guard lock(m_mutex);
        return m_brokenReplies;
    }

    // The "data=" items of every request of `operation` so far, in order, as "key=value".
    std::vector<QStringList> sentData(const std::string& operation) const {
        std::vector<QStringList> out;
        for (const velor::test::CaptureServer::Request& r : m_capture.requests()) {
            if (operationOf(r.body) != operation)
                continue;
            const velor::service::Fields form =
                velor::service::ParseForm(QByteArray::fromStdString(r.body));
            // The "data" field holds an encoded payload; its decoded pairs become the "key=value"
            // items.
            const velor::service::Fields data = velor::service::DecodePayload(form.bytes("data"));
            QStringList items;
            for (const auto& [key, value] : data.items())
                items << QString::fromUtf8(key) + u'=' + QString::fromUtf8(value);
            out.push_back(items);
        }
        return out;
    }

private:
    static std::string operationOf(const std::string& body) {
        const std::string key = "islem=";
        if (body.compare(0, key.size(), key) != 0)
            return {};
        // For "islem=velor.get_carikart&data=x", '&' is at 24, giving substr(6, 18) =
        // "velor.get_carikart"; without '&', npos makes it take the rest.
        return body.substr(key.size(), body.find('&') - key.size());
    }
    std::string broken() const {
        std::lock_guard lock(m_mutex);
        return m_broken;
    }

    QUrl m_service;
    std::string m_brokenReply;
    velor::test::CaptureServer m_capture;
    // Mutable so that the const brokenReplies and broken can lock it.
    mutable std::mutex m_mutex;
    std::string m_broken;
    int m_brokenReplies = 0;
};

} // namespace velor::accounts::test
