/*
 * Keeps two failure tables under one mutex, one per client address and one per account. failed()
 * counts a failure in both and, past each table's free allowance, sets a lock time. wait() reports
 * the longer remaining lock of the two, and succeeded() clears only the account's entry. Entries
 * idle longer than ForgetAfter are dropped when read and reset when counted again.
 */
#include "service/Throttle.h"

#include <algorithm>

namespace velor::service {

SignInThrottle::Clock::duration SignInThrottle::remaining(Map& map, const std::string& key,
                                                          Clock::time_point now) {
    const auto it = map.find(key);
    if (it == map.end())
        return Clock::duration::zero();
    // A stale entry is erased on read, so its next failure starts a fresh count.
    if (now - it->second.last > ForgetAfter) {
        map.erase(it);
        return Clock::duration::zero();
    }
    return std::max(Clock::duration::zero(), it->second.lockedUntil - now);
}

SignInThrottle::Clock::duration SignInThrottle::wait(const std::string& address,
                                                     const std::string& account,
                                                     Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    return std::max(remaining(m_addresses, address, now), remaining(m_accounts, account, now));
}

void SignInThrottle::makeRoom(Map& map, Clock::time_point now) {
    if (map.size() < MaxKeys)
        return;
    // Drops only entries that are unlocked and have seen no failure for longer than FirstDelay.
    std::erase_if(map, [now](const auto& item) {
        return item.second.lockedUntil <= now && now - item.second.last > FirstDelay;
    });
    if (map.size() < MaxKeys)
        return;
    // Everything is locked and fresh: give up the oldest rather than grow without end.
    const auto oldest = std::min_element(map.begin(), map.end(), [](const auto& a, const auto& b) {
        return a.second.last < b.second.last;
    });
    map.erase(oldest);
}

void SignInThrottle::count(Map& map, const std::string& key, int freeFailures,
                           Clock::time_point now) {
    auto it = map.find(key);
    if (it == map.end()) {
        makeRoom(map, now);
        it = map.emplace(key, Entry{}).first;
    } else if (now - it->second.last > ForgetAfter) {
        // A failure after an hour of quiet starts from zero rather than continuing the old delay.
        it->second = Entry{};
    }
    Entry& e = it->second;
    ++e.failures;
    e.last = now;
    // Example for an account (5 free): the 6th failure gives over = 1 and 5 s, and the 8th gives
    // 20 s. From the 14th on (over = 9, 5 s × 256 = 1280 s), the delay stays at the 15-minute cap.
    const int over = e.failures - freeFailures;
    if (over <= 0)
        return;
    // 5 s, 10 s, 20 s … up to the cap; the shift is bounded before it could overflow.
    const auto delay =
        std::min<Clock::duration>(FirstDelay * (1LL << std::min(over - 1, 20)), MaxDelay);
    e.lockedUntil = now + delay;
}

void SignInThrottle::failed(const std::string& address, const std::string& account,
                            Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    count(m_addresses, address, FreeFailuresPerAddress, now);
    count(m_accounts, account, FreeFailuresPerAccount, now);
}

void SignInThrottle::succeeded(const std::string& account) {
    std::lock_guard lock(m_mutex);
    // The address entry is kept, so failures from one address keep counting across accounts.
    m_accounts.erase(account);
}

std::size_t SignInThrottle::trackedKeys() {
    std::lock_guard lock(m_mutex);
    return std::max(m_addresses.size(), m_accounts.size());
}

const PasswordRecord& SignInGuard::dummyRecord() {
    // call_once makes concurrent first callers share a single hash. The random password is not
    // kept anywhere.
    std::call_once(m_made, [this] { m_dummy = HashPassword(RandomBytes(16).toHex()); });
    return m_dummy;
}

} // namespace velor::service
