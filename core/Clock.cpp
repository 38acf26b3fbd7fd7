#include "core/Clock.h"

#include <atomic>
#include <limits>

namespace velor::core {

namespace {
// Milliseconds since the epoch of the pinned moment; none when the real clock runs. Atomic
// because the embedded service reads it from its own threads.
constexpr qint64 Unpinned = std::numeric_limits<qint64>::min();
std::atomic<qint64> pinnedMs{Unpinned};
} // namespace

QDateTime Now() {
    const qint64 pinned = pinnedMs.load(std::memory_order_relaxed);
    return pinned == Unpinned ? QDateTime::currentDateTime()
                              : QDateTime::fromMSecsSinceEpoch(pinned);
}

QDate Today() {
    return Now().date();
}

void PinNow(const QDateTime& moment) {
    pinnedMs.store(moment.isValid() ? moment.toMSecsSinceEpoch() : Unpinned,
                   std::memory_order_relaxed);
}

} // namespace velor::core
