// Binary-coded decimals, and the time word (JVTIME) that is made of them.
#pragma once

#include <cstdint>

namespace controller {

/// The lowest `digits` nibbles. One above 9 counts at face value.
constexpr uint32_t fromBcd(uint32_t bcd, int digits)
{
    uint32_t value = 0;
    for (int digit = digits - 1; digit >= 0; --digit)
        value = value * 10 + (bcd >> 4 * digit & 0xF);
    return value;
}

/// Of a value of at most eight digits.
constexpr uint32_t toBcd(uint32_t value)
{
    uint32_t bcd = 0;
    for (int shift = 0; value != 0; shift += 4, value /= 10)
        bcd |= value % 10 << shift;
    return bcd;
}

/// A time word and a counter have three digits.
constexpr int kWordDigits = 3;
constexpr uint16_t kLargestCount = 999;

constexpr uint16_t kTimeBaseMask = 0x3000;

constexpr uint32_t timeBaseMilliseconds(uint16_t timeWord)
{
    constexpr uint32_t kBases[] = {10, 100, 1000, 10'000};
    return kBases[(timeWord & kTimeBaseMask) >> 12];
}

constexpr uint32_t timeWordMilliseconds(uint16_t timeWord)
{
    return fromBcd(timeWord, kWordDigits) * timeBaseMilliseconds(timeWord);
}

} // namespace controller
