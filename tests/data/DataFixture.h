#pragma once

#include "data/DataModule.h"
#include "tests/core/CaptureServer.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <string>
#include <vector>

namespace velor::test {

// A list reply as the service writes it: every field followed by byte 3, rows joined by 127.
inline std::string ListReplyText(std::initializer_list<std::vector<std::string>> rows) {
    std::string out;
    bool first = true;
    for (const auto& row : rows) {
        if (!first)
            out += '\x7f';
        first = false;
        for (const auto& field : row) {
            out += field;
            out += '\x03';
        }
    }
    return out;
}

inline QString ListReply(std::initializer_list<std::vector<std::string>> rows) {
    return QString::fromStdString(ListReplyText(rows));
}

// A data module whose requests go to a capturing server with scripted replies.
class CapturedDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        qputenv("VELOR_SERVICE_URL", m_server.url().toUtf8());
    }
    void TearDown() override {
        qunsetenv("VELOR_SERVICE_URL");
        m_server.stop();
    }

    void reply(std::string text, int status = 200) { m_server.setReply(std::move(text), status); }
    std::string lastBody() const { return m_server.last().body; }
    std::size_t requestCount() const { return m_server.requests().size(); }

    CaptureServer m_server;
    TDM m_dm;
};

} // namespace velor::test
