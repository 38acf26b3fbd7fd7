#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace velor::test {

// A real SMTP server (Debian's python3-aiosmtpd, tests/mail/smtp_server.py) on a loopback
// address, with AUTH over TLS on a self-signed certificate made for the test. The messages it
// accepts are read back as Python's e-mail parser sees them.
class SmtpTestServer {
public:
    enum class Mode { StartTls, Implicit };
    struct Options {
        Mode mode = Mode::Implicit;
        QString host = QStringLiteral("127.0.0.1");
        int port = 0; // 0: any free port
        QString user = QStringLiteral("rapor@velor.test");
        QString password = QStringLiteral("uygulama-şifresi-1");
        QStringList refused; // recipients answered 550
    };
    // The default server, refusing one recipient.
    static Options Refusing(const QString& recipient) {
        Options o;
        o.refused = QStringList{recipient};
        return o;
    }

    SmtpTestServer() = default;
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    // False, with the reason, when the server could not start (the test then skips).
    bool start(const Options& options, QString* why);
    const Options& options() const { return m_options; }
    int port() const { return m_port; }
    // The certificate the server shows: the CA file a client trusts it through.
    QString caFile() const;
    // The n-th accepted message (1 = first), waiting up to `ms` for it.
    std::optional<QJsonObject> message(int n, int ms = 20000) const;
    // How many messages were accepted so far.
    int count() const;

private:
    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

// A loopback address no other test uses (127.x.y.z), for servers that need a fixed port
// such as 587.
QString FreshLoopbackAddress();

// Starts `server` or skips the test with the reason.
#define VELOR_START_SMTP_OR_SKIP(server, options)                                                  \
    do {                                                                                           \
        QString smtpWhy_;                                                                          \
        if (!(server).start((options), &smtpWhy_))                                                 \
            GTEST_SKIP() << "the SMTP test server could not start: " << smtpWhy_.toStdString();    \
    } while (false)

} // namespace velor::test
