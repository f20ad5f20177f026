// The controller's forms of dates and times.
#pragma once

#include <chrono>
#include <cstdint>

namespace compif {

// A DATE counts the days since this one.
inline constexpr std::chrono::sys_days kFirstDate = std::chrono::year{1990} / 1 / 1;

inline constexpr uint32_t kSecond = 1000;
inline constexpr uint32_t kMinute = 60 * kSecond;
inline constexpr uint32_t kHour = 60 * kMinute;
inline constexpr uint32_t kDay = 24 * kHour;

// The units of a duration, the largest first.
struct DurationUnit {
    const char* letters;
    uint32_t milliseconds;
};

inline constexpr DurationUnit kDurationUnits[] = {{"D", kDay}, {"H", kHour}, {"M", kMinute}, {"S", kSecond}, {"MS", 1}};

// A JVTIME is three decimal digits below a base of 10 ms, 100 ms, 1 s or 10 s.
inline constexpr uint32_t kJvTimeBases[] = {10, 100, 1000, 10000};
inline constexpr uint32_t kMaxJvTime = 999 * kJvTimeBases[3];

constexpr uint32_t toBcd(uint32_t number)
{
    return number == 0 ? 0 : toBcd(number / 10) << 4 | number % 10;
}

constexpr uint32_t fromBcd(uint32_t digits)
{
    return digits == 0 ? 0 : fromBcd(digits >> 4) * 10 + (digits & 0xF);
}

} // namespace compif
