#pragma once

#include "service/Crypto.h"

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velor::service {

// Slows password guessing: after a few wrong sign-ins from one address, or for one e-mail
// address, further attempts are turned away for a delay that doubles with each new failure.
// A success clears the account's count; counts are forgotten after an hour without failures.
class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int FreeFailuresPerAccount = 5;
    // Higher: several people of one office may sign in through the same address.
    static constexpr int FreeFailuresPerAddress = 20;
    static constexpr std::chrono::seconds FirstDelay{5};
    static constexpr std::chrono::seconds MaxDelay{15 * 60};
    static constexpr std::chrono::seconds ForgetAfter{60 * 60};
    // Each map holds at most this many keys, so a flood of made-up addresses stays small.
    static constexpr std::size_t MaxKeys = 10000;

    // How long the attempt must wait; zero when it may be heard now.
    Clock::duration wait(const std::string& address, const std::string& account,
                         Clock::time_point now);
    void failed(const std::string& address, const std::string& account, Clock::time_point now);
    void succeeded(const std::string& account);
    // The larger of the two tables' sizes.
    std::size_t trackedKeys();

private:
    struct Entry {
        int failures = 0;
        Clock::time_point last;
        Clock::time_point lockedUntil;
    };
    using Map = std::unordered_map<std::string, Entry>;

    static Clock::duration remaining(Map& map, const std::string& key, Clock::time_point now);
    static void count(Map& map, const std::string& key, int freeFailures, Clock::time_point now);
    static void makeRoom(Map& map, Clock::time_point now);

    std::mutex m_mutex;
    Map m_addresses;
    Map m_accounts;
};

// What sign-in needs besides the store: the throttle, and a stand-in password record so that
// an unknown address costs the same hash as a known one and cannot be told apart by timing.
class SignInGuard {
public:
    SignInThrottle throttle;
    // Made on first use: a hash at every start would slow each start-up by as much.
    const PasswordRecord& dummyRecord();

private:
    std::once_flag m_made;
    PasswordRecord m_dummy;
};

} // namespace velor::service
