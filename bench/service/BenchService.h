#pragma once

// The service as the benchmarks drive it: a temporary store seeded with the demo account, a
// keep-alive client without Nagle's delay and a session on the demo company.

#include "core/CommonUtils.h"
#include "service/Server.h"

#include <httplib.h>

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace velor::bench {

struct BenchService {
    QTemporaryDir dir;
    std::unique_ptr<velor::service::Server> server;
    std::unique_ptr<httplib::Client> client;
    std::string sid;
    std::int64_t company = 0;

    QString dbPath() const { return dir.filePath("bench.db"); }

    // The client's options are the caller's to set before openDemoCompany().
    void start() {
        velor::service::ServerOptions options;
        options.dbPath = dbPath();
        options.seedDemo = true;
        server = std::make_unique<velor::service::Server>(options);
        if (!server->start())
            throw std::runtime_error("service did not start");
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        client->set_keep_alive(true);
        // As libcurl, the program's transport, does: without it every request waits for the
        // delayed acknowledgement of its header before the body goes out (about 40 ms).
        client->set_tcp_nodelay(true);
    }

    std::string post(const std::string& body, const httplib::Headers& headers = {}) {
        auto res = client->Post("/api", headers, body, "application/x-www-form-urlencoded");
        if (!res || res->status != 200)
            throw std::runtime_error("request failed: " + body.substr(0, 40));
        return res->body;
    }

    // Signs in and opens the demo company, as the program does after the sign-in window.
    void openDemoCompany() {
        const std::string signIn = post("islem=sistem.giris&eposta=demo@velor.test&sifre=" +
                                        PasswordHash("demo1234").toStdString());
        sid = ReplyValue(QString::fromStdString(signIn), "SID").toStdString();
        const std::string companies = post("islem=firma.get_firma&sess_id=" + sid);
        company = std::stoll(companies.substr(0, companies.find('\x03')));
        post("islem=velor.get_not_list&fid=" + std::to_string(company) + "&sess_id=" + sid);
    }
};

} // namespace velor::bench
