// Each type has its width, which the blanks of an invalid value keep; times are split into days, hours, minutes,
// seconds and milliseconds.
#include "debugger/library/value_text.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>

namespace debugger {
namespace {

constexpr int64_t kMillisecondsPerDay = 86'400'000;

struct InvalidWidth {
    ValueType type;
    size_t blanks;
};

constexpr InvalidWidth kInvalidWidths[] = {
    {ValueType::Bool, 5},       {ValueType::Byte, 5},  {ValueType::Word, 7},    {ValueType::Int, 6},
    {ValueType::DWord, 11},     {ValueType::DInt, 12}, {ValueType::Real, 15},   {ValueType::Date, 12},
    {ValueType::TimeOfDay, 16}, {ValueType::Time, 24}, {ValueType::JvTime, 23},
};

std::string charText(uint8_t c)
{
    switch (c) {
    case 9: return " '$T'";
    case 10: return " '$L'";
    case 12: return " '$P'";
    case 13: return " '$R'";
    case '$': return " '$$'";
    case '\'': return " '$''";
    default: break;
    }
    if (c < 32 || (c >= 128 && c < 160))
        return fmt::format("'${:02X}'", c);
    return fmt::format("  '{}'", static_cast<char>(c));
}

/// Days, hours, minutes, seconds and milliseconds, as T#00D_00H_00M_00S_000MS without the sign.
std::string durationText(int64_t milliseconds)
{
    const int64_t seconds = milliseconds / 1000;
    return fmt::format("T#{:02d}D_{:02d}H_{:02d}M_{:02d}S_{:03d}MS", seconds / 86400, seconds / 3600 % 24,
                       seconds / 60 % 60, seconds % 60, milliseconds % 1000);
}

/// The raw value counts days from 1990-01-01 over the whole 32 bits, so the date is worked out in whole 400-year
/// cycles of the Gregorian calendar rather than through a calendar type whose years end long before.
std::string dateText(uint32_t days)
{
    constexpr int64_t kDaysPerCycle = 146'097;
    constexpr int64_t kFrom0000To1990 = 726'773; // days from 0000-03-01 to 1990-01-01
    const int64_t sinceMarch = int64_t{days} + kFrom0000To1990;
    const int64_t cycle = sinceMarch / kDaysPerCycle;
    const int64_t dayOfCycle = sinceMarch % kDaysPerCycle;
    const int64_t yearOfCycle = (dayOfCycle - dayOfCycle / 1460 + dayOfCycle / 36524 - dayOfCycle / 146096) / 365;
    const int64_t dayOfYear = dayOfCycle - (365 * yearOfCycle + yearOfCycle / 4 - yearOfCycle / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const int64_t year = cycle * 400 + yearOfCycle + (month <= 2 ? 1 : 0);
    return fmt::format("D#{}-{}-{}", year, month, day);
}

std::string timeOfDayText(uint32_t milliseconds)
{
    const int64_t ofDay = milliseconds % kMillisecondsPerDay;
    const int64_t seconds = ofDay / 1000;
    return fmt::format("TOD#{:02d}:{:02d}:{:02d}.{:03d}", seconds / 3600, seconds / 60 % 60, seconds % 60,
                       milliseconds % 1000);
}

std::string timeText(int32_t milliseconds)
{
    const int64_t magnitude = milliseconds < 0 ? -int64_t{milliseconds} : milliseconds;
    return (milliseconds < 0 ? "-" : " ") + durationText(magnitude);
}

std::string jvTimeText(uint32_t raw)
{
    constexpr int64_t kFactors[] = {10, 100, 1000, 10000};
    const int64_t digits = (raw >> 8 & 0xF) * 100 + (raw >> 4 & 0xF) * 10 + (raw & 0xF);
    return durationText(digits * kFactors[raw >> 12 & 3]);
}

/// As "%-7.6e" writes it in the C locale: the point stays a point whatever the user's numbers are written with.
std::string realText(uint32_t raw)
{
    return fmt::format("{:<7.6e}", static_cast<double>(std::bit_cast<float>(raw)));
}

} // namespace

std::string valueText(uint32_t raw, uint8_t type, bool isValid)
{
    const auto valueType = static_cast<ValueType>(type);
    if (valueType == ValueType::Char)
        return charText(isValid ? static_cast<uint8_t>(raw) : ' ');
    if (!isValid) {
        for (const InvalidWidth& width : kInvalidWidths) {
            if (width.type == valueType)
                return std::string(width.blanks, ' ');
        }
        return {};
    }
    switch (valueType) {
    case ValueType::Bool: return raw ? " TRUE" : "FALSE";
    case ValueType::Byte: return fmt::format("16#{:02X}", raw & 0xFF);
    case ValueType::Word: return fmt::format("16#{:04X}", raw & 0xFFFF);
    case ValueType::Int: return fmt::format("{:<6}", static_cast<int16_t>(raw));
    case ValueType::DWord: return fmt::format("16#{:08X}", raw);
    case ValueType::DInt: return fmt::format("{:<11}", static_cast<int32_t>(raw));
    case ValueType::Real: return realText(raw);
    case ValueType::Date: return dateText(raw);
    case ValueType::TimeOfDay: return timeOfDayText(raw);
    case ValueType::Time: return timeText(static_cast<int32_t>(raw));
    case ValueType::JvTime: return jvTimeText(raw);
    default: return {};
    }
}

} // namespace debugger
