#pragma once

#include "core/CommonUtils.h"
#include "service/Server.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace velor::service::test {

struct HttpReply {
    int status = 0;
    QByteArray body;
    bool ok() const { return status == 200; }
    QString text() const { return QString::fromUtf8(body); }
    QString value(const QString& name) const { return ReplyValue(text(), name); }
};

// Rows of a list reply, each split into its fields (every field is followed by byte 3).
QList<QStringList> Rows(const HttpReply& reply);

// A service on a fresh database (demo data seeded) and a plain HTTP client talking to it.
class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HttpReply post(const QByteArray& body, bool gzip = false);
    // "islem=<op>" + params + "&sess_id=<sid>" (when signed in).
    HttpReply call(const QString& op, const QString& params = QString());
    HttpReply callAs(const QByteArray& sid, const QString& op, const QString& params = QString());
    // A payload parameter ("&data=…") built as the client builds it.
    static QString data(const QStringList& items, const char* name = "data");

    QByteArray signIn(const QString& email, const QString& password);
    // Signs in as the demo user and opens the demo company; returns its number.
    std::int64_t openDemoCompany();

    // Adds an account (verified or not) with one company straight into the store.
    std::int64_t addAccount(const QString& email, const QString& password, bool verified,
                            std::int64_t* companyId = nullptr, std::int64_t successor = 0);
    // Runs one statement on the store behind the service's back (test set-up only).
    void sql(const QString& statement);
    std::int64_t sqlValue(const QString& query);

    QString dbPath() const { return m_dir.filePath("velor.db"); }

    QTemporaryDir m_dir;
    std::unique_ptr<Server> m_server;
    QByteArray m_sid;
    std::int64_t m_company = 0;
};

} // namespace velor::service::test
