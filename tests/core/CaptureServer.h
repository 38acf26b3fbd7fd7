#pragma once

#include "support/Wait.h"

#include <httplib.h>

#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velor::test {

// A loopback HTTP server that records what the client sends. "/api" answers with a scripted
// reply; "/slow?ms=N" answers "slow-done" after N ms; other routes are added by the tests.
class CaptureServer final {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string body;
        std::string userAgent;
        std::string acceptEncoding;
    };

    CaptureServer() {
        m_server.Post("/api", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            std::lock_guard lock(m_mutex);
            res.status = m_status;
            res.set_content(m_reply, "text/plain; charset=utf-8");
        });
        m_server.Post("/slow", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::milliseconds(std::stoi(req.get_param_value("ms")));
            while (!m_stopping && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content("slow-done", "text/plain");
        });
    }

    ~CaptureServer() { stop(); }

    httplib::Server& server() { return m_server; }

    // False when the server did not come up; call through ASSERT_TRUE.
    bool start() {
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            return false;
        // The socket listens from here on, so connections wait in the backlog until accepted.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() before the accept loop runs would be missed and leave the thread listening.
        return WaitUntil([this] { return m_server.is_running(); });
    }

    void stop() {
        m_stopping = true;
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    int port() const { return m_port; }
    QString url(const char* path = "/api") const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QString::fromLatin1(path));
    }

    void setReply(std::string reply, int status = 200) {
        std::lock_guard lock(m_mutex);
        m_reply = std::move(reply);
        m_status = status;
    }

    std::vector<Request> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    Request last() const {
        std::lock_guard lock(m_mutex);
        return m_requests.empty() ? Request{} : m_requests.back();
    }

    void record(const httplib::Request& req) {
        std::lock_guard lock(m_mutex);
        m_requests.push_back({req.method, req.path, req.body, req.get_header_value("User-Agent"),
                              req.get_header_value("Accept-Encoding")});
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping = false;
    mutable std::mutex m_mutex;
    std::string m_reply = "OK";
    int m_status = 200;
    std::vector<Request> m_requests;
};

} // namespace velor::test
