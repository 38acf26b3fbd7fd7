/*
 * Runs the Python SMTP script as a child process and reads back what it accepted. start() writes a
 * self-signed certificate and key into the temporary folder, launches the script and waits for a
 * "READY <port>" line on its standard output. That same folder holds the certificate returned by
 * caFile() and the msg-N.json files that message() and count() read, so these only mean something
 * after start() succeeded. The destructor stops the child.
 */
#include "SmtpTestServer.h"

#include "support/Certificate.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace velor::test {

namespace {

QString scriptPath() {
    return QStringLiteral(VELOR_TESTS_MAIL_DIR) + QStringLiteral("/smtp_server.py");
}

} // namespace

SmtpTestServer::~SmtpTestServer() {
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // Kill, then wait up to 5 s, so the script does not outlive the test and keep holding its
        // port.
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool SmtpTestServer::start(const Options& options, QString* why) {
    m_options = options;
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    const QString cert = m_dir.filePath(QStringLiteral("cert.pem"));
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    if (!MakeSelfSignedCertificate(
            cert, key, QStringLiteral("IP:") + options.host + QStringLiteral(",DNS:localhost"),
            why))
        return false;
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo(python).isExecutable()) {
        *why = python + QStringLiteral(" is missing (scripts/install-deps installs it)");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    QStringList args{scriptPath(),
                     options.host,
                     QString::number(options.port),
                     options.mode == Mode::StartTls ? QStringLiteral("starttls")
                                                    : QStringLiteral("implicit"),
                     cert,
                     key,
                     options.user,
                     options.password,
                     m_dir.path()};
    // Refused recipients follow the nine fixed arguments, so any number of them can be passed.
    args << options.refused;
    m_process->start(python, args);
    if (!m_process->waitForStarted(10000)) {
        *why = m_process->errorString();
        return false;
    }
    QByteArray out;
    const bool ready = WaitUntil(
        [&] {
            // Output builds up across polls; waiting ends at the first newline or when the script
            // exits.
            out += m_process->readAllStandardOutput();
            return out.contains('\n') || m_process->state() == QProcess::NotRunning;
        },
        15000);
    if (!ready || !out.startsWith("READY ")) {
        *why = QString::fromUtf8(out + m_process->readAllStandardError()).trimmed();
        if (why->isEmpty())
            *why = QStringLiteral("no answer from smtp_server.py");
        return false;
    }
    // "READY 2525\n" gives mid(6) = "2525\n", which parses to 2525; text that is not a number
    // gives 0, and start() then fails.
    m_port = out.mid(6).trimmed().toInt();
    return m_port > 0;
}

QString SmtpTestServer::caFile() const {
    return m_dir.filePath(QStringLiteral("cert.pem"));
}

std::optional<QJsonObject> SmtpTestServer::message(int n, int ms) const {
    const QString path = m_dir.filePath(QStringLiteral("msg-%1.json").arg(n));
    if (!WaitUntil([&] { return QFile::exists(path); }, ms))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QJsonDocument::fromJson(file.readAll()).object();
}

int SmtpTestServer::count() const {
    // Counts only the files present now, without waiting for one to appear.
    return QDir(m_dir.path()).entryList({QStringLiteral("msg-*.json")}, QDir::Files).size();
}

QString FreshLoopbackAddress() {
    auto* random = QRandomGenerator::global();
    // The first and last parts are drawn from 1–254 and the middle part from 0–255.
    return QStringLiteral("127.%1.%2.%3")
        .arg(random->bounded(1, 255))
        .arg(random->bounded(0, 256))
        .arg(random->bounded(1, 255));
}

} // namespace velor::test
