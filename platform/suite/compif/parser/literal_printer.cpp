// A value is written as a literal of its type if that reads back the same, else as a quoted text of its bytes.
#include "suite/compif/parser/literal_printer.h"

#include "host/byte_order.h"
#include "suite/compif/parser/calendar.h"
#include "suite/compif/parser/initial_values.h"

#include <fmt/format.h>

namespace compif {
namespace {

bool needsEscape(std::string_view rest)
{
    const auto character = static_cast<uint8_t>(rest.front());
    return character < ' ' || character == 0x7F || std::string_view("{}/;").find(rest.front()) != rest.npos ||
           rest.starts_with("STRUCT");
}

std::string printReal(uint32_t bits)
{
    std::string text = host::toUpper(fmt::format("{}", std::bit_cast<float>(bits)));
    return text.find_first_of(".E") == text.npos ? text + ".0" : text;
}

std::string printDuration(int64_t milliseconds)
{
    if (milliseconds == 0)
        return "T#0MS";
    std::string text = milliseconds < 0 ? "-T#" : "T#";
    int64_t rest = std::abs(milliseconds);
    for (const DurationUnit& unit : kDurationUnits) {
        if (rest >= unit.milliseconds)
            text += fmt::format("{}{}", rest / unit.milliseconds, unit.letters);
        rest %= unit.milliseconds;
    }
    return text;
}

std::string printDate(uint32_t days)
{
    const std::chrono::year_month_day date(kFirstDate + std::chrono::days(days));
    return fmt::format("D#{}-{:02}-{:02}", int{date.year()}, unsigned{date.month()}, unsigned{date.day()});
}

std::string printTimeOfDay(uint32_t time)
{
    return fmt::format("TOD#{:02}:{:02}:{:02}.{:03}", time / kHour, time % kHour / kMinute, time % kMinute / kSecond,
                       time % kSecond);
}

std::string printDateAndTime(const Value& value)
{
    const std::string digits = fmt::format("{:016X}", host::loadBig<uint64_t>(value.data()));
    const auto pair = [&](size_t index) { return digits.substr(2 * index, 2); };
    return fmt::format("DT#{}{}-{}-{}-{}:{}:{}.{}", digits[0] == '9' ? "19" : "20", pair(0), pair(1), pair(2), pair(3),
                       pair(4), pair(5), digits.substr(12, 3));
}

std::string printLiteral(const Value& value, VarsType type)
{
    const uint32_t bits = bitsOfValue(value);
    switch (type) {
    case VarsType::Bool: return bits ? "TRUE" : "FALSE";
    case VarsType::Byte:
    case VarsType::Word:
    case VarsType::DWord: return fmt::format("16#{:0{}X}", bits, 2 * value.size());
    case VarsType::Int: return std::to_string(static_cast<int16_t>(bits));
    case VarsType::DInt: return std::to_string(static_cast<int32_t>(bits));
    case VarsType::Real: return printReal(bits);
    case VarsType::Date: return printDate(bits);
    case VarsType::TimeOfDay: return printTimeOfDay(bits);
    case VarsType::Time: return printDuration(static_cast<int32_t>(bits));
    case VarsType::JvTime: return printDuration(fromBcd(bits & 0xFFF) * kJvTimeBases[bits >> 12 & 3]);
    case VarsType::DateAndTime: return printDateAndTime(value);
    default: return quoted(value);
    }
}

bool readsBack(const std::string& literal, const Value& value, const Declaration& declaration)
{
    try {
        Scanner scanner(literal);
        return readValue(scanner, declaration, Dialect::Interface) == value && scanner.atEnd();
    } catch (const SourceError&) {
        return false;
    }
}

} // namespace

std::string quoted(std::string_view text)
{
    std::string result = "'";
    for (; !text.empty(); text.remove_prefix(1)) {
        if (needsEscape(text))
            result += fmt::format("${:02X}", static_cast<uint8_t>(text.front()));
        else if (text.front() == '\'' || text.front() == '$')
            result += {'$', text.front()};
        else
            result += text.front();
    }
    return result + "'";
}

std::string printValue(const Value& value, const Declaration& declaration)
{
    const std::string literal = printLiteral(value, declaration.type);
    return readsBack(literal, value, declaration) ? literal : compif::quoted(value);
}

} // namespace compif
