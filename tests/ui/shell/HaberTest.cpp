// "Haberler": fetching and showing the news page, its links, and "do not show again".

#include "ui/shell/Haber.h"

#include "platform/widgets/Buttons.h"
#include "support/Wait.h"
#include "tests/ui/shell/DialogFixture.h"

#include <httplib.h>

#include <QBuffer>
#include <QCheckBox>
#include <QDesktopServices>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

#include <atomic>
#include <thread>

namespace {

class BrowserStub final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

std::string pngBytes() {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class HaberTest : public velor::test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        m_http.Get("/haber", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body><h1>Yeni Sürüm</h1><p>Çok yakında: grafikler.</p>"
                            "<img src=\"logo.png\"><a href=\"/detay\">Detay</a></body></html>",
                            "text/html; charset=utf-8");
        });
        m_http.Get("/eski", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<p>\xFE\x65reflik</p>", "text/html; charset=iso-8859-9");
        });
        const std::string png = pngBytes();
        m_http.Get("/logo.png", [this, png](const httplib::Request&, httplib::Response& res) {
            ++m_imageRequests;
            res.set_content(png, "image/png");
        });
        m_http.set_keep_alive_max_count(1); // no idle connection holds up stop()
        m_port = m_http.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        m_thread = std::thread([this] { m_http.listen_after_bind(); });
        m_window = new Tfrm_Haber(m_main.get());
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
    }
    void TearDown() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        m_http.stop();
        if (m_thread.joinable())
            m_thread.join();
        MainWindowTest::TearDown();
    }

    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path));
    }
    // Shows the window on a page and waits for the outcome.
    bool showPage(const QString& address) {
        m_dm->NewsUrl = address;
        QSignalSpy shown(m_window, &Tfrm_Haber::pageShown);
        m_window->show();
        if (shown.isEmpty() && !shown.wait(5000))
            return false;
        return shown.back().at(0).toBool();
    }

    httplib::Server m_http;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<int> m_imageRequests{0};
    BrowserStub m_browser;
    Tfrm_Haber* m_window = nullptr;
};

// Guards against the page not shown (text, Turkish letters, its picture), or its links opened
// inside the window instead of the browser.
TEST_F(HaberTest, ShowsThePageAndOpensLinksInTheBrowser) {
    ASSERT_TRUE(showPage(url("/haber")));
    EXPECT_EQ(m_window->caption(), u"Haberler");
    EXPECT_TRUE(m_window->Browser->toPlainText().contains(u"Çok yakında: grafikler."));
    const auto pictureShown = [this] {
        return m_window->Browser
            ->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo.png")))
            .canConvert<QImage>();
    };
    ASSERT_TRUE(velor::test::WaitUntil(pictureShown)) << "the page's picture never arrived";
    EXPECT_EQ(m_imageRequests.load(), 1);

    Q_EMIT m_window->Browser->anchorClicked(QUrl(QStringLiteral("/detay")));
    ASSERT_EQ(m_browser.opened.size(), 1);
    EXPECT_EQ(m_browser.opened.front(), QUrl(url("/detay")));
}

// Guards against a page in another character set shown as broken letters.
TEST_F(HaberTest, PageTextFollowsItsCharacterSet) {
    ASSERT_TRUE(showPage(url("/eski")));
    EXPECT_TRUE(m_window->Browser->toPlainText().contains(u"şereflik"));
}

// Guards against a missing page or an address the window must not fetch showing as news.
TEST_F(HaberTest, FailedOrRefusedPagesShowTheFailureText) {
    EXPECT_FALSE(showPage(url("/yok")));
    EXPECT_TRUE(m_window->Browser->toPlainText().contains(u"açılamıyor"));
    m_window->reject();
    EXPECT_FALSE(showPage(QStringLiteral("file:///etc/passwd")));
    m_window->reject();
    EXPECT_FALSE(showPage(QStringLiteral("http://example.com/haber")));
}

struct AddressCase {
    const char* url;
    bool fetchable;
};

// Guards against the window fetching anything but https, or plain http off this machine.
TEST(HaberAddressTest, OnlyHttpsOrLocalHttpIsFetched) {
    const AddressCase cases[] = {
        {"https://www.velorhesaptakip.com/haber/3", true},
        {"http://127.0.0.1:8080/haber", true},
        {"http://localhost/haber", true},
        {"http://[::1]/haber", true},
        {"http://www.velorhesaptakip.com/haber", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/haber", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"", false},
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(velor::shell::IsFetchableNewsUrl(QUrl(QString::fromUtf8(c.url))), c.fetchable)
            << c.url;
}

// Guards against the "do not show again" box not reaching Setting.ini, or written unticked.
TEST_F(HaberTest, TickedBoxWritesViewZeroOnClose) {
    velor::core::IniFile settings = ini();
    settings.WriteString(QStringLiteral("NEWS"), QStringLiteral("View"), QStringLiteral("1"));
    ASSERT_TRUE(showPage(url("/haber")));
    m_window->reject();
    EXPECT_EQ(ini().ReadString(QStringLiteral("NEWS"), QStringLiteral("View")), u"1");

    ASSERT_TRUE(showPage(url("/haber")));
    EXPECT_FALSE(m_window->GostermeCheck->isChecked());
    m_window->GostermeCheck->setChecked(true);
    QTest::keyClick(m_window, Qt::Key_Escape);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(ini().ReadString(QStringLiteral("NEWS"), QStringLiteral("View")), u"0");
}

} // namespace

#include "HaberTest.moc"
