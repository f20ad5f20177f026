// Reads a number and gives it the token of its range.
#include "frontend/scanner/numbers.h"

#include "frontend/scanner/characters.h"

#include <bit>
#include <charconv>
#include <optional>

namespace frontend {

namespace {

using Failure = std::optional<Message>;

// The limit holds for the exponent as written, whatever the digits before it: 0.1E39 is refused
// although its value is only 1E38.
constexpr uint64_t kLargestExponent = 38;
constexpr double kLargestReal = 3.402823e38;
constexpr double kSmallestReal = 1.175495e-38;

// Takes the digits of a decimal or based number. 32767 becomes an INTGCST and 32768 a DINTCST; the
// type stays Void. Since overflow returns first, the cast below loses nothing and a refused number
// leaves the value at 0.
Failure setInteger(const Digits& digits, Token& token)
{
    if (digits.overflows())
        return Message::NumberTooLarge;
    token.value = static_cast<uint32_t>(digits.value);
    token.code = digits.value <= INT16_MAX ? TokenCode::INTGCST : TokenCode::DINTCST;
    return std::nullopt;
}

Failure scanBasedNumber(SourceReader& reader, unsigned base, Token& token)
{
    const Digits digits = takeDigits(reader, base);
    // takeDigits stops at an underscore that no digit of this base follows. Doubled, trailing or
    // leading underscores are malformed, but in 2#1_2 a word character follows, so the next check
    // reports an invalid digit instead.
    if (reader.peek() == '_' && (digits.empty() || !isWordCharacter(reader.peek(1)) || reader.peek(1) == '_'))
        return Message::MalformedNumber;
    if (digits.empty() || isWordCharacter(reader.peek()))
        return Message::InvalidDigit;
    return setInteger(digits, token);
}

Failure scanExponent(SourceReader& reader, std::string& text)
{
    const bool negative = reader.accept("-");
    if (!negative)
        reader.accept("+");
    const Digits exponent = takeDigits(reader);
    if (exponent.empty())
        return Message::ExponentExpected;
    // The value stops growing above 32 bits but never wraps, so an exponent of any length is still
    // caught here.
    if (exponent.value > kLargestExponent)
        return negative ? Message::RealTooSmall : Message::NumberTooLarge;
    text += (negative ? "e-" : "e") + exponent.text;
    return std::nullopt;
}

// The integer part is already taken and the reader stands on the period or the E. The number is
// put together again in text without underscores, because from_chars would stop at one.
Failure scanReal(SourceReader& reader, const Digits& integer, Token& token)
{
    token.code = TokenCode::REALCST;
    token.type = TypeCode::Real;
    std::string text = integer.text;
    if (reader.accept(".")) {
        const Digits fraction = takeDigits(reader);
        if (fraction.empty())
            return Message::FractionExpected;
        text += '.' + fraction.text;
    }
    if (reader.accept("E") || reader.accept("e")) {
        if (const Failure failure = scanExponent(reader, text))
            return failure;
    }
    if (isWordCharacter(reader.peek()))
        return Message::MalformedNumber;
    // The integer part must fit 32 bits even in a REAL, so 5000000000.0 is refused while 5.0E9
    // passes. This comes after the checks of form, whose messages go first.
    if (integer.overflows())
        return Message::NumberTooLarge;

    // No line is long enough to leave the range of a double.
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > kLargestReal)
        return Message::RealTooLarge;
    // Zero is let through, being exact. 1E-38 passes the exponent check but fails here. Both
    // limits are tested on the double, before the conversion to float could round the value to
    // infinity or lose precision.
    if (value != 0 && value < kSmallestReal)
        return Message::RealTooSmall;
    token.value = std::bit_cast<uint32_t>(static_cast<float>(value));
    return std::nullopt;
}

Failure scanAnyNumber(SourceReader& reader, Token& token)
{
    if (reader.accept("16#"))
        return scanBasedNumber(reader, 16, token);
    if (reader.accept("8#"))
        return scanBasedNumber(reader, 8, token);
    if (reader.accept("2#"))
        return scanBasedNumber(reader, 2, token);

    const Digits digits = takeDigits(reader);
    // In 1..5 the second period shows a range, so the 1 stays an integer and both periods are left
    // for the next token.
    const bool hasFraction = reader.peek() == '.' && reader.peek(1) != '.';
    if (hasFraction || upperCase(reader.peek()) == 'E')
        return scanReal(reader, digits, token);
    if (isWordCharacter(reader.peek()))
        return Message::MalformedNumber;
    return setInteger(digits, token);
}

} // namespace

Digits takeDigits(SourceReader& reader, unsigned base)
{
    Digits digits;
    while (digitValue(reader.peek()) < base) {
        const int digit = reader.rcNextChar();
        digits.text += static_cast<char>(digit);
        // Growth stops once the value is above 32 bits. One more step from a 32-bit value cannot
        // wrap 64 bits, so overflows() stays true, while text goes on collecting the digits.
        if (!digits.overflows())
            digits.value = digits.value * base + digitValue(digit);
        if (reader.peek() == '_' && digitValue(reader.peek(1)) < base)
            reader.skip(1);
    }
    return digits;
}

bool scanNumber(SourceReader& reader, Diagnostics& diagnostics, Token& token)
{
    token.code = TokenCode::INTGCST;
    const Failure failure = scanAnyNumber(reader, token);
    if (!failure)
        return true;
    // Without this the tail of 12abc would come back as a separate name. The message still points
    // at the start of the number.
    reader.takeWhile(isWordCharacter);
    diagnostics.error(*failure, token.position);
    return false;
}

} // namespace frontend
