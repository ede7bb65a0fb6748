#pragma once

#include <cstdint>

#include "qzkep/export.h"

namespace nQZTRAX100 {
class tStatus2;
}

// An absolute time: whole seconds since 1904-01-01 00:00:00 UTC and a binary fraction of a second.
class tZRTimeAbsolute {
public:
    constexpr tZRTimeAbsolute() : _seconds(0), _fraction(0) {}
    constexpr tZRTimeAbsolute(int64_t seconds, uint64_t fraction) : _seconds(seconds), _fraction(fraction) {}
    constexpr int64_t getSeconds() const { return _seconds; }
    constexpr uint64_t getFraction() const { return _fraction; }
    constexpr bool operator==(const tZRTimeAbsolute& o) const {
        return _seconds == o._seconds && _fraction == o._fraction;
    }
    constexpr bool operator!=(const tZRTimeAbsolute& o) const { return !(*this == o); }
    constexpr bool operator<(const tZRTimeAbsolute& o) const {
        return _seconds < o._seconds || (_seconds == o._seconds && _fraction < o._fraction);
    }

private:
    int64_t _seconds;
    uint64_t _fraction;
};

using tKEPClock = tZRTimeAbsolute (*)();

class QZHOST_API tKEPSysInfo {
public:
    static tZRTimeAbsolute getTime(nQZTRAX100::tStatus2& status);
    // Replaces the system clock (tests); null restores it.
    static void setClock(tKEPClock clock);
};
