// Requests an outsider or a second account would send to take the service down or to guess
// passwords: oversized and oddly framed bodies, slow clients, floods of parameters and of
// sign-ins. Loopback only; every loop is bounded.

#include "ServiceFixture.h"

#include "service/Throttle.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace velor::service::test {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A raw loopback connection, for framings an ordinary client would not send.
class RawConnection {
public:
    explicit RawConnection(int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval timeout{10, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_connected; }
    // False once the peer has closed or stopped reading.
    bool send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += std::size_t(n);
        }
        return true;
    }
    // What the peer sent until it closed or went quiet (up to the receive timeout).
    std::string receive() {
        std::string out;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            out.append(buffer, std::size_t(n));
        }
        return out;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

long residentBytes() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * sysconf(_SC_PAGESIZE);
}

using AttackTest = ServiceFixture;

// Guards the body limit against chunked framing: 80 MiB sent in chunks without a session must
// be cut off early (the connection refused or answered 413), not buffered.
TEST_F(AttackTest, ChunkedOversizeBodyIsRefusedWithBoundedMemory) {
    RawConnection c(m_server->port());
    ASSERT_TRUE(c.connected());
    const long before = residentBytes();
    ASSERT_TRUE(c.send("POST /api HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\n\r\n"));
    const std::string chunk = std::string("100000\r\n") + std::string(0x100000, 'a') + "\r\n";
    int sent = 0;
    while (sent < 80 && c.send(chunk))
        ++sent;
    c.send("0\r\n\r\n");
    const std::string reply = c.receive();
    const long grown = residentBytes() - before;
    EXPECT_TRUE(sent < 80 || reply.starts_with("HTTP/1.1 413")) << sent << " " << reply;
    // The form limit is 16 MiB; what was read up to it may be resident twice over.
    EXPECT_LT(grown, 48L * 1024 * 1024) << "resident memory grew by " << grown;
    // The service still answers.
    EXPECT_EQ(post("islem=velor.get_carikart").status, 403);
}

// Guards the same limit for a body sent with its length: refused without reading it all.
TEST_F(AttackTest, DeclaredOversizeBodyIsRefused) {
    RawConnection c(m_server->port());
    ASSERT_TRUE(c.connected());
    c.send("POST /api HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1073741824\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n\r\nislem=sistem.giris");
    EXPECT_TRUE(c.receive().starts_with("HTTP/1.1 413"));
}

// Guards form parsing against a flood of names: 40,000 parameters without a session, and a
// payload of 100,000 items with one, are answered at once and stall nobody.
TEST_F(AttackTest, ParameterFloodsAreAnsweredInLinearTime) {
    openDemoCompany();
    QByteArray form = "islem=velor.get_carikart";
    for (int i = 0; i < 40000; ++i)
        form += "&p" + QByteArray::number(i) + "=1";
    QByteArray serialized = "a:100000:{";
    for (int i = 0; i < 100000; ++i) {
        const QByteArray key = "k" + QByteArray::number(i);
        serialized += "s:" + QByteArray::number(key.size()) + ":\"" + key + "\";s:1:\"1\";";
    }
    serialized += "}";
    const QByteArray payload =
        "islem=velor.add_set_kategori&status=E&data=" + serialized.toBase64().replace("+", "%2B") +
        "&sess_id=" + m_sid;

    for (const QByteArray& body : {form, payload}) {
        const Clock::time_point start = Clock::now();
        const HttpReply r = post(body);
        // Linear work here takes milliseconds; the old quadratic search took many seconds.
        EXPECT_LT(secondsSince(start), 2.0) << body.left(40).constData();
        EXPECT_EQ(r.status, 400) << body.left(40).constData();
    }
    EXPECT_TRUE(call("velor.get_carikart").ok());
}

// Guards the worker pool: forty connections that promise a body and stall must not hold up
// a normal request until their read timeouts run out.
TEST_F(AttackTest, StalledClientsDoNotDelayANormalRequest) {
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 40; ++i) {
        auto c = std::make_unique<RawConnection>(m_server->port());
        ASSERT_TRUE(c->connected());
        c->send("POST /api HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n"
                "Content-Type: application/x-www-form-urlencoded\r\n\r\nislem=sist");
        stalled.push_back(std::move(c));
    }
    const Clock::time_point start = Clock::now();
    const HttpReply r = post("islem=sistem.giris&eposta=demo@velor.test&sifre=" +
                             PasswordHash("demo1234").toLatin1());
    const double took = secondsSince(start);
    EXPECT_TRUE(r.ok());
    // A sign-in takes well under a second; the stalls would add their 5 s read timeout.
    EXPECT_LT(took, 3.0);
}

// Guards the lock: password hashing of one account's sign-ins must not hold up another
// account's reads. While sign-ins run back to back, the demo account's reads stay far
// quicker than one sign-in.
TEST_F(AttackTest, SignInsDoNotHoldUpOtherAccountsReads) {
    const QString others[] = {"ikinci@velor.test", "ucuncu@velor.test"};
    for (const QString& email : others)
        addAccount(email, "parola123", true);
    openDemoCompany();
    // Two accounts sign in back to back, so one of them is nearly always hashing.
    std::atomic<int> running{2};
    std::vector<double> signIns[2];
    std::vector<std::thread> signers;
    for (int s = 0; s < 2; ++s)
        signers.emplace_back([&, s] {
            for (int i = 0; i < 8; ++i) {
                const Clock::time_point start = Clock::now();
                signIn(others[s], "parola123");
                signIns[s].push_back(secondsSince(start));
            }
            --running;
        });
    std::vector<double> reads;
    while (running > 0 && reads.size() < 2000) {
        const Clock::time_point start = Clock::now();
        EXPECT_TRUE(call("velor.get_carikart").ok());
        reads.push_back(secondsSince(start));
    }
    for (std::thread& t : signers)
        t.join();
    ASSERT_FALSE(reads.empty());
    std::vector<double> all = signIns[0];
    all.insert(all.end(), signIns[1].begin(), signIns[1].end());
    std::sort(all.begin(), all.end());
    const double slow = all[all.size() / 2] / 4;
    // Under one lock nearly every read waited for a hash in progress.
    const auto waited =
        std::count_if(reads.begin(), reads.end(), [&](double t) { return t > slow; });
    EXPECT_LT(double(waited), 0.05 * double(reads.size()))
        << waited << " of " << reads.size() << " reads took over " << slow << " s";
}

// Guards against password guessing: after a few wrong passwords even the right one is turned
// away for a while (429), and other accounts still sign in.
TEST_F(AttackTest, WrongPasswordsLockTheAccountForAWhile) {
    addAccount("ikinci@velor.test", "parola123", true);
    for (int i = 0; i <= SignInThrottle::FreeFailuresPerAccount; ++i)
        EXPECT_EQ(post("islem=sistem.giris&eposta=demo@velor.test&sifre=" +
                       PasswordHash("yanlis" + QString::number(i)).toLatin1())
                      .value("hesap"),
                  "0")
            << i;
    const HttpReply right = post("islem=sistem.giris&eposta=demo@velor.test&sifre=" +
                                 PasswordHash("demo1234").toLatin1());
    EXPECT_EQ(right.status, 429);
    EXPECT_FALSE(signIn("ikinci@velor.test", "parola123").isEmpty());
}

// Guards against telling accounts apart by timing: an unknown address costs a password hash
// like a known one with a wrong password.
TEST_F(AttackTest, UnknownAddressTakesAsLongAsAWrongPassword) {
    auto timed = [&](const QString& email) {
        const Clock::time_point start = Clock::now();
        const HttpReply r = post("islem=sistem.giris&eposta=" + email.toUtf8() +
                                 "&sifre=" + PasswordHash("yanlis").toLatin1());
        EXPECT_EQ(r.value("hesap"), "0");
        return secondsSince(start);
    };
    timed("yok0@velor.test"); // the dummy record is made on first use
    std::vector<double> known, unknown;
    for (int i = 0; i < 3; ++i) {
        known.push_back(timed("demo@velor.test"));
        unknown.push_back(timed("yok" + QString::number(i + 1) + "@velor.test"));
    }
    std::sort(known.begin(), known.end());
    EXPECT_GT(*std::min_element(unknown.begin(), unknown.end()), known[1] * 0.3);
}

} // namespace
} // namespace velor::service::test
