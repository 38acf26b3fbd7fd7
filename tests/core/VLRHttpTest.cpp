#include "core/VLRHttp.h"
#include "core/Session.h"
#include "support/Wait.h"
#include "tests/core/CaptureServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>

#include <zlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using velor::core::CurlRuntime;
using velor::core::Session;
using velor::test::CaptureServer;

namespace {

std::string gzipped(const std::string& text) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(compressBound(uLong(text.size())) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = uInt(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// The pieces of the chunked reply: the second ends inside the "ş" of the third.
std::string StreamedPiece(int i) {
    static const std::string whole =
        "1\x03Çay Evi\x03\x7f" + std::string(70000, 'x') + "\x7fKuru Gıda Şti.";
    const std::size_t cut1 = 20, cut2 = whole.find("Şti") + 1;
    return i == 0   ? whole.substr(0, cut1)
           : i == 1 ? whole.substr(cut1, cut2 - cut1)
                    : whole.substr(cut2);
}

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.server().Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        m_server.server().Post(
            "/gzip", [this](const httplib::Request& req, httplib::Response& res) {
                m_server.record(req);
                res.set_header("Content-Encoding", "gzip");
                // A type the server would not compress on its own, so the bytes are ours.
                res.set_content(gzipped("unvan=Çay Evi&tutar=12,5"), "application/octet-stream");
            });
        // A list sent in chunks as it is read; "/broken" stops after its first chunk.
        for (const char* path : {"/chunks", "/broken"}) {
            const bool broken = std::string(path) == "/broken";
            m_server.server().Post(path, [broken](const httplib::Request&, httplib::Response& res) {
                res.set_chunked_content_provider(
                    "text/plain; charset=utf-8",
                    [broken, piece = 0](std::size_t, httplib::DataSink& sink) mutable {
                        if (piece == 3 || (broken && piece == 1))
                            return broken ? false : (sink.done(), true);
                        const std::string text = StreamedPiece(piece++);
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        return sink.write(text.data(), text.size());
                    });
            });
        }
        m_server.server().Post("/old", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/final", 307);
        });
        m_server.server().Post("/final",
                               [this](const httplib::Request& req, httplib::Response& res) {
                                   m_server.record(req);
                                   res.set_content("final", "text/plain");
                               });
        ASSERT_TRUE(m_server.start());
        qunsetenv("VELOR_SERVICE_CA");
        useUrl(m_server.url());
        m_session.AppVersion = QStringLiteral("9.8.7");
        m_session.MacID = QStringLiteral("0A:1B:2C:3D:4E:5F");
    }
    void TearDown() override {
        qunsetenv("VELOR_SERVICE_URL");
        EXPECT_TRUE(velor::test::WaitUntil([] { return CurlRuntime::liveWorkers() == 0; }, 5000));
    }

    static void useUrl(const QString& url) { qputenv("VELOR_SERVICE_URL", url.toUtf8()); }

    CaptureServer m_server;
    Session m_session;
};

// Guards against the session identifier being sent before sign-in, or not as the last
// parameter after it, and against a wrong user agent.
TEST_F(TransportTest, BodyBeforeAndAfterSignInAndUserAgent) {
    QString reply;
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(m_session.PostRequest(QStringLiteral("islem=velor.get_kasakart&fid=7"), reply));
    EXPECT_EQ(reply, "OK");
    EXPECT_GE(m_session.LastRequestTime, before);
    EXPECT_EQ(m_server.last().body, "islem=velor.get_kasakart&fid=7");
    EXPECT_EQ(m_server.last().userAgent, "Velor-win AppVer=9.8.7 MacID=0A:1B:2C:3D:4E:5F");

    m_session.SessionID = QStringLiteral("c0ffee42");
    ASSERT_TRUE(m_session.PostRequest(QStringLiteral("islem=velor.get_kasakart&fid=7"), reply));
    EXPECT_EQ(m_server.last().body, "islem=velor.get_kasakart&fid=7&sess_id=c0ffee42");
}

// Guards against a gzip reply handed over compressed or decoded as Latin-1, and against asking
// a service on this machine to compress (it costs more than the loopback transfer it saves).
TEST_F(TransportTest, GzipReplyIsDecodedFromUtf8) {
    useUrl(m_server.url("/gzip"));
    QString reply;
    ASSERT_TRUE(m_session.PostRequest(QStringLiteral("islem=x.y"), reply));
    EXPECT_EQ(reply, QStringLiteral("unvan=Çay Evi&tutar=12,5"));
    EXPECT_EQ(m_server.last().acceptEncoding, "identity");
}

// Guards the streamed reply: every byte in order whatever the chunks, an answer other than 200
// refused before any byte is handed over, and a transfer broken part way never complete.
TEST_F(TransportTest, StreamedReplyArrivesWholeOrReportsTheBreak) {
    const std::string expected = StreamedPiece(0) + StreamedPiece(1) + StreamedPiece(2);
    QString failure;
    useUrl(m_server.url("/chunks"));
    const std::unique_ptr<velor::core::StreamedReply> reply =
        m_session.OpenRequest(QStringLiteral("islem=velor.get_carikart"), failure);
    ASSERT_TRUE(reply) << failure.toStdString();
    QByteArray got, piece;
    int pieces = 0;
    while (reply->read(piece)) {
        got += piece;
        ++pieces;
    }
    EXPECT_EQ(got.toStdString(), expected);
    EXPECT_GE(pieces, 2); // read while it arrived, not at the end
    EXPECT_TRUE(reply->complete());
    EXPECT_FALSE(reply->read(piece));

    useUrl(m_server.url("/fail"));
    QString posted;
    EXPECT_FALSE(m_session.PostRequest(QStringLiteral("islem=x.y"), posted));
    EXPECT_FALSE(m_session.OpenRequest(QStringLiteral("islem=x.y"), failure));
    EXPECT_EQ(failure, posted);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("HTTP Hata Kodu: 500"))) << failure.toStdString();

    useUrl(m_server.url("/broken"));
    const std::unique_ptr<velor::core::StreamedReply> broken =
        m_session.OpenRequest(QStringLiteral("islem=velor.get_carikart"), failure);
    ASSERT_TRUE(broken) << failure.toStdString();
    got.clear();
    while (broken->read(piece))
        got += piece;
    EXPECT_EQ(got.toStdString(), StreamedPiece(0));
    EXPECT_FALSE(broken->complete());
    EXPECT_TRUE(broken->failure().startsWith(QStringLiteral("CURL Perform Hatası")))
        << broken->failure().toStdString();
}

// Guards against redirects not being followed (or followed without the body).
TEST_F(TransportTest, RedirectIsFollowedAndFinalStatusDecides) {
    useUrl(m_server.url("/old"));
    QString reply;
    ASSERT_TRUE(m_session.PostRequest(QStringLiteral("islem=a.b&x=1"), reply));
    EXPECT_EQ(reply, "final");
    EXPECT_EQ(m_server.last().path, "/final");
    EXPECT_EQ(m_server.last().body, "islem=a.b&x=1");
}

// Guards against non-200 statuses counting as success or losing their failure text.
TEST_F(TransportTest, HttpErrorStatusesGiveTheirFailureText) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/missing", "HTTP Hata Kodu: 404 - success"},
        {"/fail", "HTTP Hata Kodu: 500 - success"},
    };
    for (const auto& c : cases) {
        useUrl(m_server.url(c.path));
        QString reply = QStringLiteral("stale");
        EXPECT_FALSE(m_session.PostRequest(QStringLiteral("islem=a.b"), reply)) << c.path;
        EXPECT_EQ(reply, QString::fromUtf8(c.expected)) << c.path;
    }
}

// Guards against a refused connection being reported as anything but a transfer failure.
TEST_F(TransportTest, RefusedConnectionIsATransferFailure) {
    CaptureServer gone;
    ASSERT_TRUE(gone.start());
    const QString url = gone.url();
    gone.stop();
    useUrl(url);
    QString reply;
    EXPECT_FALSE(m_session.PostRequest(QStringLiteral("islem=a.b"), reply));
    EXPECT_TRUE(reply.startsWith(QStringLiteral("CURL Perform Hatası: "))) << reply.toStdString();
    EXPECT_GT(reply.size(), QStringLiteral("CURL Perform Hatası: ").size());
}

// Guards against passwords going out in clear text to another machine.
TEST_F(TransportTest, PlainHttpToAnotherHostIsRefusedWithoutSending) {
    for (const char* url :
         {"http://example.com/api", "http://127.0.0.1@example.com/api", "ftp://127.0.0.1/api"}) {
        useUrl(QString::fromLatin1(url));
        QString reply;
        EXPECT_FALSE(m_session.PostRequest(QStringLiteral("islem=a.b"), reply)) << url;
        EXPECT_TRUE(reply.startsWith(QStringLiteral("İşlem Sırasında Hata: "))) << url;
    }
}

// Guards against a wait that never gives up, or gives up with a stale reply.
TEST_F(TransportTest, GivesUpAfterTheIdleLimitWithAnEmptyReply) {
    useUrl(m_server.url("/slow?ms=3000"));
    m_session.setRequestIdleLimit(std::chrono::milliseconds(250));
    QString reply = QStringLiteral("stale");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(m_session.PostRequest(QStringLiteral("islem=a.b"), reply));
    EXPECT_TRUE(reply.isEmpty());
    EXPECT_GE(clock.elapsed(), 240);
    EXPECT_LT(clock.elapsed(), 2000);
}

// Guards against an abandoned transfer running on to the end (it must be cancelled) and
// against its thread touching the session it was started from after that is gone.
TEST_F(TransportTest, AbandonedWorkerIsCancelledAndOutlivesItsCaller) {
    useUrl(m_server.url("/slow?ms=6000"));
    auto session = std::make_unique<Session>();
    session->SessionID = QStringLiteral("s1");
    session->setRequestIdleLimit(std::chrono::milliseconds(100));
    QString reply;
    EXPECT_FALSE(session->PostRequest(QStringLiteral("islem=a.b"), reply));
    session.reset();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(velor::test::WaitUntil([] { return CurlRuntime::liveWorkers() == 0; }, 4000));
    EXPECT_LT(clock.elapsed(), 4000);
}

// Guards against user input not extending the wait (a busy user must not lose a request).
TEST_F(TransportTest, UserInputDuringTheWaitExtendsIt) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    const std::function<void()> inputs[] = {
        [&window] {
            QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &move);
        },
        [&window] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
            QCoreApplication::sendEvent(&window, &key);
        },
    };
    m_session.setRequestIdleLimit(std::chrono::milliseconds(300));
    useUrl(m_server.url("/slow?ms=1000"));
    for (const auto& input : inputs) {
        QTimer nudger;
        QObject::connect(&nudger, &QTimer::timeout, &window, input);
        nudger.start(100);
        QString reply;
        EXPECT_TRUE(m_session.PostRequest(QStringLiteral("islem=a.b"), reply));
        EXPECT_EQ(reply, "slow-done");
    }
}

// Guards against a wait that blocks the user-interface thread (timers must keep firing).
TEST_F(TransportTest, TimersKeepFiringDuringAWait) {
    useUrl(m_server.url("/slow?ms=600"));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&ticks] { ++ticks; });
    ticker.start(20);
    QString reply;
    ASSERT_TRUE(m_session.PostRequest(QStringLiteral("islem=a.b"), reply));
    EXPECT_GE(ticks, 10);
}

// Guards against a request started by a timer during another wait breaking either of them.
TEST_F(TransportTest, NestedRequestFromATimerDuringAWait) {
    useUrl(m_server.url("/slow?ms=700"));
    m_server.setReply("inner-reply");
    bool innerOk = false;
    QString innerReply;
    QTimer::singleShot(50, [&] {
        useUrl(m_server.url());
        innerOk = m_session.PostRequest(QStringLiteral("islem=inner.call"), innerReply);
    });
    QString reply;
    EXPECT_TRUE(m_session.PostRequest(QStringLiteral("islem=outer.call"), reply));
    EXPECT_EQ(reply, "slow-done");
    EXPECT_TRUE(innerOk);
    EXPECT_EQ(innerReply, "inner-reply");
}

// Guards against an outer wait timing out while a nested call runs inside it: like the
// original message wait, the outer one counts afresh once the nested call returns.
TEST_F(TransportTest, OuterWaitDoesNotExpireDuringANestedCall) {
    m_session.setRequestIdleLimit(std::chrono::milliseconds(800));
    useUrl(m_server.url("/slow?ms=1300"));
    bool innerOk = false;
    QTimer::singleShot(500, [&] {
        useUrl(m_server.url("/slow?ms=500"));
        QString innerReply;
        innerOk = m_session.PostRequest(QStringLiteral("islem=inner.call"), innerReply);
    });
    QString reply;
    EXPECT_TRUE(m_session.PostRequest(QStringLiteral("islem=outer.call"), reply));
    EXPECT_TRUE(innerOk);
}

// Guards against Execute() differing from the threaded path (it is the same transfer).
TEST_F(TransportTest, ExecuteRunsTheTransferOnTheCallingThread) {
    TVLRHttp worker;
    worker.Url = m_server.url();
    worker.PostData = QStringLiteral("islem=a.b");
    worker.SessionID = QStringLiteral("z");
    worker.Execute();
    EXPECT_TRUE(worker.Finished());
    EXPECT_TRUE(worker.Success());
    EXPECT_EQ(worker.Reply(), "OK");
    EXPECT_EQ(m_server.last().body, "islem=a.b&sess_id=z");
}

// Guards the multipart upload: the client settings go with it, progress is reported, a report
// asking to stop cancels it, and an HTTP error or plain http to another host is a failure.
TEST_F(TransportTest, FormUploadReportsProgressAndFails) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(QByteArray(256 * 1024, 'v'));
    file.close();
    velor::core::FormUpload upload;
    upload.Url = m_server.url();
    upload.AppVersion = QStringLiteral("9.8.7");
    upload.MacID = QStringLiteral("0A:1B:2C:3D:4E:5F");
    upload.Parts = {{"islem", "firma.aktar", {}, {}},
                    {"firma", {}, file.fileName(), "multipart/form-data"}};
    qint64 lastTotal = 0;
    qint64 lastSent = 0;
    upload.OnProgress = [&](qint64 total, qint64 sent) {
        lastTotal = total;
        lastSent = sent;
        return true;
    };
    ASSERT_TRUE(upload.Execute()) << upload.Reply().toStdString();
    EXPECT_EQ(upload.Reply(), "OK");
    EXPECT_EQ(m_server.last().userAgent, "Velor-win AppVer=9.8.7 MacID=0A:1B:2C:3D:4E:5F");
    EXPECT_GT(lastTotal, 256 * 1024);
    EXPECT_EQ(lastSent, lastTotal);

    const std::size_t requests = m_server.requests().size();
    upload.OnProgress = [](qint64, qint64) {
        return false;
    };
    EXPECT_FALSE(upload.Execute());
    EXPECT_TRUE(upload.Reply().startsWith(QStringLiteral("CURL Perform Hatası: ")));

    upload.OnProgress = {};
    upload.Url = m_server.url("/fail");
    EXPECT_FALSE(upload.Execute());
    EXPECT_TRUE(upload.Reply().startsWith(QStringLiteral("HTTP Hata Kodu: 500")));
    upload.Url = QStringLiteral("http://example.com/api");
    EXPECT_FALSE(upload.Execute());
    EXPECT_TRUE(upload.Reply().startsWith(QStringLiteral("İşlem Sırasında Hata: ")));
    EXPECT_EQ(m_server.requests().size(), requests) << "neither a cancelled nor a refused upload "
                                                       "reaches the service";
}

} // namespace
