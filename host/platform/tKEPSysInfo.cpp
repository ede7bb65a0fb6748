/*
 * Gives the current time as seconds since 1904 plus a 64-bit binary fraction, from the system
 * clock or from a replacement set by setClock.
 */
#include <atomic>
#include <ctime>

#include "qzkep/tZRTimeAbsolute.h"
#include "qztrax/tStatus2.h"

namespace {

// Seconds from 1904-01-01 to 1970-01-01.
constexpr int64_t kEpochOffset = 2082844800;

tZRTimeAbsolute systemClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The fraction counts in units of 2^-64 second: 500000000 ns is 0.5, stored as 2^63.
    const long double fraction = static_cast<long double>(now.tv_nsec) / 1e9L;
    return tZRTimeAbsolute(static_cast<int64_t>(now.tv_sec) + kEpochOffset,
                           static_cast<uint64_t>(fraction * 18446744073709551616.0L));
}

std::atomic<tKEPClock> gClock{nullptr};

} // namespace

tZRTimeAbsolute tKEPSysInfo::getTime(nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return tZRTimeAbsolute();
    tKEPClock clock = gClock.load();
    return clock ? clock() : systemClock();
}

// Null brings the system clock back.
void tKEPSysInfo::setClock(tKEPClock clock) {
    gClock.store(clock);
}
