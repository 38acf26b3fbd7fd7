// The date and time picker beside masked date and time fields.

#include "ui/shell/DateTime.h"

#include "core/Clock.h"
#include "platform/widgets/WindowUtils.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DateTimeEdit.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using velor::widgets::DateTimeEdit;

namespace {

class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_host = std::make_unique<QWidget>();
        m_host->setGeometry(120, 80, 420, 200);
        auto* layout = new QVBoxLayout(m_host.get());
        m_date = new DateTimeEdit(DateTimeEdit::Kind::Date, m_host.get());
        m_time = new DateTimeEdit(DateTimeEdit::Kind::Time, m_host.get());
        layout->addWidget(m_date);
        layout->addWidget(m_time);
        m_host->show();
    }
    void TearDown() override { m_host.reset(); }

    Tfrm_DateTime* openTime(const QString& text) {
        m_time->setText(text);
        return ShowDateTimePicker(m_time, m_host.get());
    }
    static QString field(Tfrm_DateTime* picker, Tfrm_DateTime::Part part) {
        return picker->TimeEdits[std::size_t(part)]->text();
    }

    std::unique_ptr<QWidget> m_host;
    DateTimeEdit* m_date = nullptr;
    DateTimeEdit* m_time = nullptr;
};

// Guards against going down from 0 wrapping to 23 or 59, and going up from the top not
// wrapping to 0; every step is written into the field at once.
TEST_F(DateTimeTest, StepsStopAtZeroGoingDownAndWrapGoingUp) {
    Tfrm_DateTime* picker = openTime(QStringLiteral("00:00:00"));
    ASSERT_NE(picker, nullptr);
    picker->DownButtons[Tfrm_DateTime::Hours]->click();
    EXPECT_EQ(field(picker, Tfrm_DateTime::Hours), u"00");
    picker->DownButtons[Tfrm_DateTime::Minutes]->click();
    picker->DownButtons[Tfrm_DateTime::Seconds]->click();
    EXPECT_EQ(m_time->text(), u"00:00:00");

    picker = openTime(QStringLiteral("23:59:59"));
    picker->UpButtons[Tfrm_DateTime::Hours]->click();
    EXPECT_EQ(field(picker, Tfrm_DateTime::Hours), u"00");
    EXPECT_EQ(m_time->text(), u"00:59:59");
    picker->UpButtons[Tfrm_DateTime::Minutes]->click();
    picker->UpButtons[Tfrm_DateTime::Seconds]->click();
    EXPECT_EQ(m_time->text(), u"00:00:00");

    picker = openTime(QStringLiteral("10:20:30"));
    QTest::keyClick(picker->TimeEdits[Tfrm_DateTime::Minutes], Qt::Key_Up);
    QTest::keyClick(picker->TimeEdits[Tfrm_DateTime::Seconds], Qt::Key_Down);
    EXPECT_EQ(m_time->text(), u"10:21:29");
}

// Guards against the time panel opening on a blank or broken field without a usable time,
// and against the picker opening on the wrong side of the field.
TEST_F(DateTimeTest, TimePanelOpensOnTheFieldsTimeOrNow) {
    Tfrm_DateTime* picker = openTime(QStringLiteral("08:15:00"));
    EXPECT_EQ(picker->Pages->currentWidget(), picker->TimePanel);
    EXPECT_TRUE(picker->ClockTimer.isActive());
    EXPECT_TRUE(picker->ClockLabel->text().startsWith(u"Saat : "));
    EXPECT_EQ(field(picker, Tfrm_DateTime::Hours), u"08");
    EXPECT_EQ(field(picker, Tfrm_DateTime::Minutes), u"15");
    const QPoint topLeft = m_time->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(picker->geometry().right() + 1, topLeft.x() + m_time->width() - 10);
    EXPECT_EQ(picker->y(), topLeft.y() + 32);

    openTime(QString());
    ASSERT_TRUE(m_time->isValidValue()) << m_time->text().toStdString();
    EXPECT_EQ(m_time->time(), velor::core::Now().time());
}

// Guards against typed text that is not a number getting in, and a typed number not being
// taken and normalized when the field is left, or with Enter in the seconds field.
TEST_F(DateTimeTest, TypedPartsAreTakenOnLeavingAndEnter) {
    Tfrm_DateTime* picker = openTime(QStringLiteral("10:20:30"));
    QLineEdit* hours = picker->TimeEdits[Tfrm_DateTime::Hours];
    hours->clear();
    QTest::keyClicks(hours, QStringLiteral("x7:"));
    EXPECT_EQ(hours->text(), u"7");
    QTest::keyClick(hours, Qt::Key_Return);
    EXPECT_EQ(m_time->text(), u"07:20:30");
    EXPECT_EQ(hours->text(), u"07");

    QLineEdit* minutes = picker->TimeEdits[Tfrm_DateTime::Minutes];
    minutes->clear();
    QTest::keyClicks(minutes, QStringLiteral("75"));
    QTest::keyClick(minutes, Qt::Key_Return);
    EXPECT_EQ(m_time->text(), u"07:00:30"); // 75 minutes is out of range

    QLineEdit* seconds = picker->TimeEdits[Tfrm_DateTime::Seconds];
    seconds->clear();
    QTest::keyClick(seconds, Qt::Key_Return); // blank counts as 00
    EXPECT_EQ(m_time->text(), u"07:00:00");
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(m_time->selectedText(), m_time->text());
}

// Guards against the Enter that closes the picker from the seconds field also acting, on its
// release, in the window the picker returns to (entry windows move on at Enter's release).
TEST_F(DateTimeTest, ClosingEnterDoesNotReachTheWindowBelow) {
    TrackEnterKey();
    struct ReleaseCounter : QObject {
        int releases = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyRelease &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
                ++releases;
            return false;
        }
    } counter;
    m_time->installEventFilter(&counter);
    Tfrm_DateTime* picker = openTime(QStringLiteral("10:20:30"));
    QLineEdit* seconds = picker->TimeEdits[Tfrm_DateTime::Seconds];
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(seconds, &press);
    ASSERT_FALSE(picker->isVisible());
    // The release arrives where the focus now is: the field the picker wrote into.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(m_time, &release);
    EXPECT_EQ(counter.releases, 0);
    QApplication::sendEvent(m_time, &press);
    QApplication::sendEvent(m_time, &release);
    EXPECT_EQ(counter.releases, 1); // the next Enter is the field's again
    EXPECT_FALSE(IsEnterDown());
}

// Guards against "Şu anki saati ayarla" leaving the picker open or the field unchanged.
TEST_F(DateTimeTest, NowLinkWritesTheCurrentTimeAndCloses) {
    Tfrm_DateTime* picker = openTime(QStringLiteral("01:02:03"));
    picker->SimdiLink->click();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_FALSE(picker->ClockTimer.isActive());
    EXPECT_EQ(m_time->time(), velor::core::Now().time());
}

// Guards against an invalid date opening the calendar on that broken date instead of today,
// and a chosen day not written as "dd.mm.yyyy".
TEST_F(DateTimeTest, DatePanelOpensOnTheFieldsDateOrToday) {
    m_date->setText(QStringLiteral("31.02.2024"));
    Tfrm_DateTime* picker = ShowDateTimePicker(m_date, m_host.get());
    EXPECT_EQ(picker->Pages->currentWidget(), picker->DatePanel);
    EXPECT_FALSE(picker->ClockTimer.isActive());
    EXPECT_EQ(picker->Calendar->selectedDate(), velor::core::Today());
    const QPoint topLeft = m_date->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(picker->x(), topLeft.x() - 10);
    EXPECT_EQ(picker->y(), topLeft.y() + 32);
    picker->close();

    m_date->setText(QStringLiteral("15.03.2023"));
    picker = ShowDateTimePicker(m_date, m_host.get());
    EXPECT_EQ(picker->Calendar->selectedDate(), QDate(2023, 3, 15));
    Q_EMIT picker->Calendar->clicked(QDate(2023, 3, 9));
    EXPECT_EQ(m_date->text(), u"09.03.2023");
    EXPECT_FALSE(picker->isVisible());
}

} // namespace
