#include "service/Throttle.h"

#include <gtest/gtest.h>

#include <chrono>

namespace velor::service::test {
namespace {

using Clock = SignInThrottle::Clock;
using std::chrono::seconds;

// Guards the growing delay: free failures first, then one delay, twice it, four times … up to the
// cap, per account; another account from another address is not held up.
TEST(SignInThrottleTest, DelayDoublesAfterTheFreeFailuresUpToTheCap) {
    SignInThrottle t;
    const Clock::time_point start = Clock::now();
    Clock::time_point now = start;
    const struct {
        int failures;
        Clock::duration wait;
    } cases[] = {
        {SignInThrottle::FreeFailuresPerAccount, Clock::duration::zero()},
        {1, SignInThrottle::FirstDelay},
        {1, SignInThrottle::FirstDelay * 2},
        {1, SignInThrottle::FirstDelay * 4},
        {20, SignInThrottle::MaxDelay},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < c.failures; ++i)
            t.failed("10.0.0.1", "ali@example.com", now);
        EXPECT_EQ(t.wait("10.0.0.2", "ali@example.com", now), c.wait) << c.failures;
        EXPECT_EQ(t.wait("10.0.0.2", "veli@example.com", now), Clock::duration::zero());
        // Attempts spread out in time still count: the delay is waited out between them.
        now += c.wait + seconds(1);
    }
}

// Guards the address count: many accounts tried from one address lock that address only.
TEST(SignInThrottleTest, OneAddressTryingManyAccountsIsHeldUp) {
    SignInThrottle t;
    const Clock::time_point now = Clock::now();
    for (int i = 0; i < SignInThrottle::FreeFailuresPerAddress; ++i)
        t.failed("10.0.0.9", "user" + std::to_string(i) + "@example.com", now);
    EXPECT_EQ(t.wait("10.0.0.9", "new@example.com", now), Clock::duration::zero());
    t.failed("10.0.0.9", "another@example.com", now);
    EXPECT_EQ(t.wait("10.0.0.9", "new@example.com", now), SignInThrottle::FirstDelay);
    EXPECT_EQ(t.wait("10.0.0.8", "new@example.com", now), Clock::duration::zero());
}

// Guards forgetting: a success clears the account, and an hour without failures clears both.
TEST(SignInThrottleTest, SuccessAndTimeClearTheCount) {
    SignInThrottle t;
    const Clock::time_point now = Clock::now();
    for (int i = 0; i <= SignInThrottle::FreeFailuresPerAccount; ++i)
        t.failed("10.0.0.1", "ali@example.com", now);
    ASSERT_GT(t.wait("10.0.0.1", "ali@example.com", now), Clock::duration::zero());
    t.succeeded("ali@example.com");
    EXPECT_EQ(t.wait("10.0.0.1", "ali@example.com", now), Clock::duration::zero());

    for (int i = 0; i <= SignInThrottle::FreeFailuresPerAccount; ++i)
        t.failed("10.0.0.1", "ali@example.com", now);
    const Clock::time_point later = now + SignInThrottle::ForgetAfter + seconds(1);
    EXPECT_EQ(t.wait("10.0.0.1", "ali@example.com", later), Clock::duration::zero());
    // The old count is gone: one new failure is free again.
    t.failed("10.0.0.1", "ali@example.com", later);
    EXPECT_EQ(t.wait("10.0.0.1", "ali@example.com", later), Clock::duration::zero());
}

// Guards memory: a flood of made-up addresses and accounts keeps each table at its bound.
TEST(SignInThrottleTest, FloodOfKeysStaysBounded) {
    SignInThrottle t;
    const Clock::time_point now = Clock::now();
    for (std::size_t i = 0; i < SignInThrottle::MaxKeys + 100; ++i)
        t.failed("10.1." + std::to_string(i), "x" + std::to_string(i), now);
    EXPECT_LE(t.trackedKeys(), SignInThrottle::MaxKeys);
    EXPECT_GT(t.trackedKeys(), SignInThrottle::MaxKeys / 2);
}

} // namespace
} // namespace velor::service::test
