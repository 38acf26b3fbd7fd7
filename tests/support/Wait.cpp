#include "support/Wait.h"

#include <QTest>

namespace velor::test {

bool WaitUntil(const std::function<bool()>& done, int ms) {
    // Sleeps between rounds of events, so a wait leaves the cores to the threads it waits on.
    return QTest::qWaitFor(done, ms);
}

} // namespace velor::test
