#include "core/Session.h"
#include "core/VLRHttp.h"
#include "support/Certificate.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QTemporaryDir>

#include <thread>

using velor::core::Session;

namespace {

// Writes name.pem and name.key into dir. The EXPECT reports the generator's error text, and the
// returned flag lets SetUp stop with ASSERT.
bool makeCertificate(const QString& dir, const QString& name, const QString& altNames) {
    QString error;
    const bool made = velor::test::MakeSelfSignedCertificate(
        dir + u'/' + name + QStringLiteral(".pem"), dir + u'/' + name + QStringLiteral(".key"),
        altNames, &error);
    EXPECT_TRUE(made) << error.toStdString();
    return made;
}

std::string pathOf(const QString& dir, const QString& name, const char* extension) {
    return QString(dir + u'/' + name + QLatin1String(extension)).toStdString();
}

class TlsServer final {
public:
    TlsServer(const QString& dir, const QString& name)
        : m_server(pathOf(dir, name, ".pem").c_str(), pathOf(dir, name, ".key").c_str()) {
        m_server.Post("/api", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("tls-ok", "text/plain");
        });
        // Binds a free port on loopback only; a non-positive result means binding failed, and the
        // server is then not counted as running.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks, so it runs on its own thread.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        m_running = m_port > 0 && velor::test::WaitUntil([this] { return m_server.is_running(); });
    }
    // stop must come before join, or the listening thread never returns and join blocks.
    ~TlsServer() {
        m_server.stop();
        m_thread.join();
    }
    // is_valid is false when the certificate or key could not be loaded.
    bool valid() const { return m_server.is_valid() && m_running; }
    // The URL uses the IP address, which matches the "good" certificate's IP entry but no name in
    // "other".
    QString url() const { return QStringLiteral("https://127.0.0.1:%1/api").arg(m_port); }

private:
    httplib::SSLServer m_server;
    std::thread m_thread;
    int m_port = 0;
    bool m_running = false;
};

class TlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(makeCertificate(m_dir.path(), QStringLiteral("good"),
                                    QStringLiteral("IP:127.0.0.1,DNS:localhost")));
        ASSERT_TRUE(makeCertificate(m_dir.path(), QStringLiteral("other"),
                                    QStringLiteral("DNS:elsewhere.example")));
    }
    void TearDown() override {
        qunsetenv("VELOR_SERVICE_URL");
        qunsetenv("VELOR_SERVICE_CA");
    }

    bool post(const QString& url, const QString& caFile, QString& reply) {
        qputenv("VELOR_SERVICE_URL", url.toUtf8());
        // The CA variable is set or cleared on every call, because the environment persists
        // between calls.
        if (caFile.isEmpty())
            qunsetenv("VELOR_SERVICE_CA");
        else
            qputenv("VELOR_SERVICE_CA", caFile.toUtf8());
        return m_session.PostRequest(QStringLiteral("islem=sistem.giris"), reply);
    }

    QTemporaryDir m_dir;
    Session m_session;
};

// Guards against TLS verification being off: an untrusted certificate must be refused, a
// trusted one accepted.
TEST_F(TlsTest, SelfSignedServerIsRefusedUntilItsCertificateIsTrusted) {
    TlsServer server(m_dir.path(), QStringLiteral("good"));
    ASSERT_TRUE(server.valid());
    QString reply;
    // Without a CA file the self-signed certificate is untrusted, so the call fails and reply
    // holds the error text.
    EXPECT_FALSE(post(server.url(), {}, reply));
    EXPECT_TRUE(reply.startsWith(QStringLiteral("CURL Perform Hatası: "))) << reply.toStdString();

    // A self-signed certificate is its own issuer, so trusting good.pem is enough for the call to
    // succeed.
    EXPECT_TRUE(post(server.url(), m_dir.path() + QStringLiteral("/good.pem"), reply))
        << reply.toStdString();
    EXPECT_EQ(reply, "tls-ok");
}

// Guards against host-name verification being off: a trusted certificate issued for another
// name must still be refused.
TEST_F(TlsTest, TrustedCertificateForAnotherHostIsRefused) {
    TlsServer server(m_dir.path(), QStringLiteral("other"));
    ASSERT_TRUE(server.valid());
    QString reply;
    // other.pem is trusted, but it names only elsewhere.example, so the host check refuses
    // 127.0.0.1.
    EXPECT_FALSE(post(server.url(), m_dir.path() + QStringLiteral("/other.pem"), reply));
    EXPECT_TRUE(reply.startsWith(QStringLiteral("CURL Perform Hatası: "))) << reply.toStdString();
}

} // namespace
