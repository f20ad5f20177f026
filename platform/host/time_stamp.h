// The local time, and the six-byte stamps that project objects carry.
#pragma once

#include "host/types.h"

#include <array>
#include <compare>

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;     ///< from 1
    WORD wDayOfWeek; ///< 0 is Sunday
    WORD wDay;       ///< from 1
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;

    bool operator==(const SYSTEMTIME&) const = default;
};

namespace host {

/// Milliseconds since 1970-01-01 UTC.
using UnixMilliseconds = int64_t;

/// The wall clock, unless a ManualClock lives.
UnixMilliseconds now();

/// Milliseconds for measuring intervals: setting the system's time does not move them, a ManualClock does.
int64_t steadyNow();

SYSTEMTIME localTime(UnixMilliseconds time = now());
UnixMilliseconds fromLocalTime(const SYSTEMTIME& time);

/// Stands in for the wall clock of the whole process while it lives.
class ManualClock {
public:
    explicit ManualClock(UnixMilliseconds start = now());
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    ~ManualClock();

    void set(UnixMilliseconds time);
    void advance(int64_t milliseconds) { set(now() + milliseconds); }

private:
    UnixMilliseconds previous_;
};

/// Milliseconds since midnight (32 bits), then days since 1984-01-01 (16 bits), both big-endian.
struct TimeStamp {
    std::array<uint8_t, 6> bytes{};

    uint32_t milliseconds() const;
    uint16_t days() const;

    bool operator==(const TimeStamp&) const = default;

    /// In time, which is not the order of the bytes.
    std::strong_ordering operator<=>(const TimeStamp& other) const;
};

/// Every fourth year counts as a leap year, which is exact from 1984 to 2099.
TimeStamp makeTimeStamp(const SYSTEMTIME& time = localTime());
SYSTEMTIME toSystemTime(const TimeStamp& stamp);

} // namespace host
