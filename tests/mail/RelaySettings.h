#pragma once

#include "SmtpTestServer.h"

#include "service/Crypto.h"
#include "service/Database.h"
#include "service/Mailer.h"

#include <QList>
#include <QString>

#include <utility>

namespace velor::test {

// Points the service whose store is `dbPath` at `smtp` as its mail relay, the way
// `velor-service set` stores the keys (the password sealed with the store's key file).
// Header-only: only the executables that link the service include it.
inline void UseRelay(const QString& dbPath, const SmtpTestServer& smtp, const QString& password,
                     const QString& publicUrl) {
    using namespace velor::service;
    const SecretBox box = SecretBox::FromKeyFile(dbPath + QStringLiteral(".key"));
    const QList<std::pair<QString, QString>> settings = {
        {QStringLiteral("smtp_host"), smtp.options().host},
        {QStringLiteral("smtp_port"), QString::number(smtp.port())},
        {QStringLiteral("smtp_user"), smtp.options().user},
        {QString::fromLatin1(RelayPasswordKey), SealRelayPassword(box, password)},
        {QStringLiteral("smtp_from"), QStringLiteral("dogrulama@velor.test")},
        {QStringLiteral("smtp_ca_file"), smtp.caFile()},
        {QStringLiteral("public_url"), publicUrl},
    };
    Database db(dbPath);
    for (const auto& [key, value] : settings)
        db.prepare("INSERT INTO setting (key, value) VALUES (?, ?) "
                   "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
            .bind(1, key)
            .bind(2, value)
            .run();
}

} // namespace velor::test
