#pragma once

#include <functional>

namespace velor::test {

// Processes events until `done` holds or `ms` milliseconds pass, and says whether it holds.
// Every wait in the suite goes through here and its result is checked:
//     ASSERT_TRUE(WaitUntil([&] { return …; })) << "what did not happen";
// (Qt's QTRY_* macros only return from a GoogleTest test, which then passes.)
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

} // namespace velor::test
