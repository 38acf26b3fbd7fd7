// "Uygulamayı Değerlendir": which answers record the rating on the service, and how often.

#include "ui/shell/Puan.h"

#include "platform/widgets/Buttons.h"
#include "support/Wait.h"
#include "tests/ui/shell/DialogFixture.h"
#include "ui/shell/TitleBar.h"

#include <QDesktopServices>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Stands in for the browser: remembers the addresses the program opens.
class BrowserStub final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

class PuanTest : public velor::test::SignedInMainWindowTest {
protected:
    void SetUp() override {
        SignedInMainWindowTest::SetUp();
        ASSERT_EQ(m_dm->UserRateId, 0);
        // The campaign a sign-in would announce.
        m_dm->RateId = 7;
        m_dm->RateUrl = QStringLiteral("https://store.example.test/velor");
        m_main->TitleBar->RateButton->show();
        m_window = new Tfrm_Puan(m_main.get());
        m_window->show();
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
    }
    void TearDown() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        SignedInMainWindowTest::TearDown();
    }

    bool rateButtonShown() const { return !m_main->TitleBar->RateButton->isHidden(); }
    // What the service holds, as the next sign-in reads it.
    int storedRateId() {
        m_dm->UserRateId = 0;
        EXPECT_EQ(signIn(), velor::core::SignInResult::SignedIn);
        return m_dm->UserRateId;
    }

    BrowserStub m_browser;
    Tfrm_Puan* m_window = nullptr;
};

// Guards against "Hayır" + "Kapat" not recording, recording without hiding the button, or a
// second recording for the same campaign going to the service again.
TEST_F(PuanTest, NoThenKapatRecordsOnceAndHidesTheButton) {
    EXPECT_EQ(m_window->Panels->currentWidget(), m_window->SoruPanel);
    m_window->HayirButton->click();
    EXPECT_EQ(m_window->Panels->currentWidget(), m_window->TesekkurPanel);
    m_window->KapatButton->click();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_dm->UserRateId, 7);
    EXPECT_FALSE(rateButtonShown());

    const QDateTime lastRequest = m_dm->LastRequestTime;
    QTest::qWait(5);
    EXPECT_FALSE(RecordRating());
    EXPECT_EQ(m_dm->LastRequestTime, lastRequest); // nothing sent
    EXPECT_EQ(storedRateId(), 7);
}

// Guards against "Daha Sonra" recording anything or hiding the button.
TEST_F(PuanTest, LaterRecordsNothing) {
    const QDateTime lastRequest = m_dm->LastRequestTime;
    m_window->EvetButton->click();
    EXPECT_EQ(m_window->Panels->currentWidget(), m_window->DestekPanel);
    m_window->DahaSonraButton->click();
    EXPECT_FALSE(m_window->isVisible());
    QTest::qWait(20);
    EXPECT_EQ(m_dm->UserRateId, 0);
    EXPECT_TRUE(rateButtonShown());
    EXPECT_EQ(m_dm->LastRequestTime, lastRequest);
    EXPECT_TRUE(m_browser.opened.isEmpty());
    EXPECT_EQ(storedRateId(), 0);
}

// Guards against "Şimdi Puan Ver" not opening the store page or not recording.
TEST_F(PuanTest, RateNowOpensTheStorePageAndRecords) {
    m_window->EvetButton->click();
    m_window->SimdiPuanVerButton->click();
    EXPECT_FALSE(m_window->isVisible());
    ASSERT_TRUE(velor::test::WaitUntil([this] { return m_dm->UserRateId == 7; }))
        << "rating not recorded: " << m_dm->UserRateId;
    ASSERT_EQ(m_browser.opened.size(), 1);
    EXPECT_EQ(m_browser.opened.front(), QUrl(QStringLiteral("https://store.example.test/velor")));
    EXPECT_FALSE(rateButtonShown());
    EXPECT_EQ(storedRateId(), 7);
}

// Guards against a failed save counting as recorded: the button must stay for another try.
TEST_F(PuanTest, FailedSaveKeepsTheButton) {
    m_server->stop();
    m_dm->setRequestIdleLimit(std::chrono::milliseconds(3000));
    m_window->HayirButton->click();
    m_window->KapatButton->click();
    EXPECT_EQ(m_dm->UserRateId, 0);
    EXPECT_TRUE(rateButtonShown());
}

} // namespace

#include "PuanTest.moc"
