#pragma once

#include <QTest>

#include <functional>

namespace velor::test {

// Processes events until `done` holds or `ms` milliseconds pass, and says whether it holds.
// Every wait in the suite goes through here and its result is checked:
//     ASSERT_TRUE(WaitUntil([&] { return …; })) << "what did not happen";
// Qt's try-and-compare macros cannot serve: inside a GoogleTest test they only return, and
// the test passes. Header-only, so executables with a main of their own use it too.
[[nodiscard]] inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
    // qWaitFor sleeps between rounds of events, leaving the cores to the threads waited on.
    return QTest::qWaitFor(done, ms);
}

} // namespace velor::test
