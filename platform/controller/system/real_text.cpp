// The two built-in functions that convert between REAL and STRING for the standard library.
#include "controller/system/system_call.h"

#include "host/ascii.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace controller {
namespace {

constexpr uint32_t kInputSlot = 1;
constexpr uint32_t kResultSlot = 2;

struct Reading {
    float value = 0;
    bool isSound = false;
};

/// Blanks, a sign, and a decimal number up to the first other character, read as a constant is: one too large is
/// infinite, and one too small to be normal keeps what a REAL holds of it. Either fails.
Reading readReal(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    const bool isNegative = text.starts_with('-');
    if (isNegative || text.starts_with('+'))
        text.remove_prefix(1);
    // from_chars would also take a second sign, "inf" and "nan".
    if (text.empty() || !(host::isDigit(text.front()) || text.front() == '.'))
        return {};

    double exact = 0;
    const char* const end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, exact);
    // Digits alone cannot leave the range of a double, so a number out of it has an exponent, whose sign decides.
    if (error == std::errc::result_out_of_range && std::find(text.data(), rest, '-') == rest)
        exact = std::numeric_limits<double>::infinity();
    const auto rounded = static_cast<float>(exact);
    const bool fits = error == std::errc() && (exact == 0 || std::isnormal(rounded));
    return {isNegative ? -rounded : rounded, fits && rest == end};
}

} // namespace

bool realToText(const SystemCall& call)
{
    const double value = std::bit_cast<float>(call.parameter(kInputSlot, Access::Read).read(Size::Dword));
    fmt::memory_buffer text;
    fmt::format_to(fmt::appender(text), "{:>+14.6E}", value);
    writeString(call.structuredParameter(kResultSlot, Access::Write), {text.data(), text.size()});
    return true;
}

bool textToReal(const SystemCall& call)
{
    const Reading reading = readReal(readString(call.structuredParameter(kInputSlot, Access::Read)));
    call.parameter(kResultSlot, Access::Write).write(Size::Dword, std::bit_cast<uint32_t>(reading.value));
    return reading.isSound;
}

} // namespace controller
