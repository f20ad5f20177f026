// The texts of monitored values: one table of raw values and types.
#include "debugger/library/value_text.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

using debugger::valueText;
using debugger::ValueType;

struct Case {
    ValueType type;
    uint32_t raw;
    const char* text;
};

constexpr uint32_t kTimeOfDay = ((12 * 60 + 34) * 60 + 56) * 1000 + 789;

const Case kCases[] = {
    {ValueType::Bool, 1, " TRUE"},
    {ValueType::Bool, 0, "FALSE"},
    {ValueType::Bool, 0x80, " TRUE"},
    {ValueType::Byte, 0x1AB, "16#AB"},
    {ValueType::Char, 65, "  'A'"},
    {ValueType::Char, 10, " '$L'"},
    {ValueType::Char, 39, " '$''"},
    {ValueType::Char, 150, "'$96'"},
    {ValueType::Char, 200, "  '\xC8'"},
    {ValueType::Int, 65535, "-1    "},
    {ValueType::Int, 0x12345, "9029  "},
    {ValueType::Word, 65535, "16#FFFF"},
    {ValueType::DInt, 0xFFFFFFFF, "-1         "},
    {ValueType::DWord, 0xFFFFFFFF, "16#FFFFFFFF"},
    {ValueType::Real, std::bit_cast<uint32_t>(1.5F), "1.500000e+00"},
    {ValueType::Real, std::bit_cast<uint32_t>(-0.25F), "-2.500000e-01"},
    {ValueType::Date, 0, "D#1990-1-1"},
    {ValueType::Date, 3711, "D#2000-2-29"},
    {ValueType::Date, 40542, "D#2101-1-1"},
    {ValueType::Date, 65535, "D#2169-6-6"},
    {ValueType::Date, 65536, "D#2169-6-7"},
    {ValueType::Date, 100000, "D#2263-10-17"},
    {ValueType::Date, 0xFFFFFFFF, "D#11761211-1-20"},
    {ValueType::TimeOfDay, 0, "TOD#00:00:00.000"},
    {ValueType::TimeOfDay, kTimeOfDay, "TOD#12:34:56.789"},
    {ValueType::TimeOfDay, 86400000 + 1000, "TOD#00:00:01.000"},
    {ValueType::Time, static_cast<uint32_t>(-1000), "-T#00D_00H_00M_01S_000MS"},
    {ValueType::Time, 86400000, " T#01D_00H_00M_00S_000MS"},
    {ValueType::Time, 0x80000000, "-T#24D_20H_31M_23S_648MS"},
    {ValueType::JvTime, 0x0123, "T#00D_00H_00M_01S_230MS"},
    {ValueType::JvTime, 0x3999, "T#00D_02H_46M_30S_000MS"},
};

TEST(ValueText, EachTypeHasItsNotation)
{
    for (const Case& value : kCases)
        EXPECT_EQ(valueText(value.raw, static_cast<uint8_t>(value.type), true), value.text) << value.text;
}

TEST(ValueText, AnInvalidValueKeepsTheWidthOfItsType)
{
    constexpr std::pair<ValueType, size_t> kWidths[] = {
        {ValueType::Bool, 5},       {ValueType::Byte, 5},  {ValueType::Word, 7},    {ValueType::Int, 6},
        {ValueType::DWord, 11},     {ValueType::DInt, 12}, {ValueType::Real, 15},   {ValueType::Date, 12},
        {ValueType::TimeOfDay, 16}, {ValueType::Time, 24}, {ValueType::JvTime, 23},
    };
    for (const auto& [type, width] : kWidths)
        EXPECT_EQ(valueText(7, static_cast<uint8_t>(type), false), std::string(width, ' '));
    EXPECT_EQ(valueText(65, static_cast<uint8_t>(ValueType::Char), false), "  ' '");
    EXPECT_EQ(valueText(1, 28, true), "");
    EXPECT_EQ(valueText(1, 0, false), "");
}

} // namespace
