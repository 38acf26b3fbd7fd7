// The last resort: whatever escapes an event handler is reported and the program goes on. It
// needs the program's own application object, so this file brings its own main.

#include "support/ModalAnswerer.h"
#include "support/Wait.h"

#include "ui/shell/Faults.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <stdexcept>
#include <thread>

using velor::test::ModalAnswerer;

namespace {

// A window whose handlers throw while `throwing` holds and otherwise count what they got.
class FaultyWidget final : public QWidget {
public:
    bool throwing = true;
    int handled = 0;

protected:
    void mousePressEvent(QMouseEvent*) override {
        if (throwing)
            throw std::runtime_error("a mouse handler failed");
        ++handled;
    }
    void keyPressEvent(QKeyEvent*) override {
        if (throwing)
            throw 42; // not even a std::exception
        ++handled;
    }
};

enum class Source { Mouse, Key, Timer };

struct FaultCase {
    const char* name;
    Source source;
    int faults; // thrown before the first report can show
};

void raise(FaultyWidget& w, Source source) {
    switch (source) {
    case Source::Mouse:
        QTest::mouseClick(&w, Qt::LeftButton);
        break;
    case Source::Key:
        QTest::keyClick(&w, Qt::Key_A);
        break;
    case Source::Timer:
        QTimer::singleShot(0, &w, [] { throw std::logic_error("a timer callback failed"); });
        QTest::qWait(20);
        break;
    }
}

// Guards against a fault escaping an event handler ending the program, passing unseen, or
// opening one message per fault.
TEST(FaultReport, EscapedFaultIsReportedOnceAndTheProgramGoesOn) {
    const FaultCase cases[] = {
        {"mouse handler", Source::Mouse, 1},
        {"key handler, not a std::exception", Source::Key, 1},
        {"timer callback", Source::Timer, 1},
        {"a burst of three", Source::Mouse, 3},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyWidget w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        ModalAnswerer answerer;
        answerer.then(ModalAnswerer::click(QStringLiteral("&Tamam")));
        for (int i = 0; i < c.faults; ++i)
            raise(w, c.source);
        ASSERT_TRUE(velor::test::WaitUntil([&] { return !answerer.seen.empty(); }));
        QTest::qWait(100);
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen[0].title, QStringLiteral("Beklenmeyen Hata"));
        EXPECT_EQ(answerer.unexpected, 0);

        // The same window takes its next events as usual.
        w.throwing = false;
        QTest::mouseClick(&w, Qt::LeftButton);
        QTest::keyClick(&w, Qt::Key_A);
        EXPECT_EQ(w.handled, 2);
    }
}

// Guards against a loader's error leaving a window in the middle of its step: the call counts
// as failed and the window goes on with its failure path.
TEST(FaultReport, GuardedCallTurnsAnErrorIntoAFailure) {
    EXPECT_TRUE(velor::shell::RunGuarded("a list", [] { return true; }));
    EXPECT_FALSE(velor::shell::RunGuarded("a list", [] { return false; }));
    EXPECT_FALSE(velor::shell::RunGuarded(
        "a list", []() -> bool { throw std::runtime_error("'X' is not a valid integer value"); }));
    EXPECT_FALSE(velor::shell::RunGuarded("a list", []() -> bool { throw 7; }));
}

// Guards against the program vanishing without a word when a fault escapes everything else.
TEST(FaultReportDeathTest, TerminateLeavesTheFaultInTheLog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            velor::shell::InstallTerminateLog();
            std::thread([] { throw std::runtime_error("kasa defteri bozuk"); }).join();
        },
        "ended by an unhandled fault: kasa defteri bozuk");
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The death test reads the log line from the standard error.
    qputenv("QT_FORCE_STDERR_LOGGING", "1");
    velor::shell::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
