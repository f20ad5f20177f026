// The one formatter of setup: printf's %s, %S, %d, %i, %u, %x and %% over wide text, with flags, width and
// precision. Text that is joined into a message is an argument, never part of the format.
#pragma once

#include "installer/machine.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <variant>

namespace setup {

using installer::Text;
using installer::TextView;

using FormatArgument = std::variant<int64_t, Text>;

/// A conversion that does not fit its argument, or a missing argument.
class FormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

Text formatText(TextView format, std::span<const FormatArgument> arguments);

template <typename T>
FormatArgument formatArgument(const T& value)
{
    if constexpr (std::is_convertible_v<const T&, TextView>)
        return Text(TextView(value));
    else
        return static_cast<int64_t>(value);
}

/// Wide text as the 8-bit text of the log: a character above U+00FF becomes "?".
std::string latin1(TextView text);

/// The decimal value of the leading digits after blanks and a sign, as _wtoi gives it; 0 for none.
int toInt(TextView text);

Text toUpperText(TextView text);
Text toLowerText(TextView text);
bool equalsNoCase(TextView left, TextView right);
Text decimal(int64_t value);

} // namespace setup
