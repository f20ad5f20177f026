// Integers and reals, plain and behind a type's prefix.
#include "suite/compif/parser/literals.h"

#include <charconv>

namespace compif {
namespace {

constexpr uint32_t kMaxExponent = 38;
constexpr double kLargestReal = 3.402823e38;
constexpr double kSmallestReal = 1.175495e-38;

uint32_t numberOf(std::string_view digits, int base)
{
    uint32_t number = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), number, base).ec != std::errc())
        throw Fault::NumberTooLarge;
    return number;
}

std::string withoutUnderscores(std::string_view digits)
{
    if (digits.starts_with('_') || digits.ends_with('_') || digits.find("__") != digits.npos)
        throw Fault::MalformedNumber;
    std::string plain(digits);
    std::erase(plain, '_');
    return plain;
}

Literal readBasedNumber(Cursor& cursor, unsigned base)
{
    const std::string digits = withoutUnderscores(cursor.takeWord());
    if (digits.empty())
        throw Fault::MalformedNumber;
    for (const char digit : digits) {
        if (digitValue(digit) >= base)
            throw Fault::InvalidDigit;
    }
    return {.integer = numberOf(digits, static_cast<int>(base))};
}

std::string readExponent(Cursor& cursor)
{
    const bool isNegative = cursor.accept("-");
    if (!isNegative)
        cursor.accept("+");
    const std::string digits = readDigits(cursor);
    if (digits.empty())
        throw Fault::ExponentExpected;
    if (numberOf(digits, 10) > kMaxExponent)
        throw Fault::NumberTooLarge;
    return (isNegative ? "e-" : "e") + digits;
}

Literal readReal(Cursor& cursor, std::string text)
{
    if (cursor.accept(".")) {
        const std::string fraction = readDigits(cursor);
        if (fraction.empty())
            throw Fault::FractionExpected;
        text += "." + fraction;
    }
    if (cursor.accept("E"))
        text += readExponent(cursor);

    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc() || value > kLargestReal)
        throw Fault::RealTooLarge;
    if (value != 0 && value < kSmallestReal)
        throw Fault::RealTooSmall;
    return {.type = VarsType::Real, .real = static_cast<float>(value)};
}

Literal readBool(Cursor& cursor)
{
    const std::string word = host::toUpper(cursor.takeWord());
    const bool isTrue = word == "TRUE" || word == "1";
    if (!isTrue && word != "FALSE" && word != "0")
        throw Fault::LiteralDoesNotFit;
    return {.type = VarsType::Bool, .integer = isTrue};
}

Literal readCharacterCode(Cursor& cursor, VarsType type)
{
    Literal literal = readString(cursor);
    if (literal.type != VarsType::Char || (type != VarsType::Char && type != VarsType::Byte && type != VarsType::Int))
        throw Fault::LiteralDoesNotFit;
    literal.type = type;
    literal.integer = static_cast<uint8_t>(literal.bytes[0]);
    return literal;
}

// The signed types also take a bit pattern: INT#16#FFFF is -1.
bool fits(VarsType type, int64_t value, bool hasSign)
{
    switch (type) {
    case VarsType::Byte:
    case VarsType::Char: return !hasSign && value <= UINT8_MAX;
    case VarsType::Word: return std::abs(value) <= (hasSign ? INT16_MAX : UINT16_MAX);
    case VarsType::Int: return value >= INT16_MIN && value <= UINT16_MAX && value != INT16_MAX + 1;
    case VarsType::DWord: return !hasSign;
    default: return value >= INT32_MIN;
    }
}

int64_t wrapped(VarsType type, int64_t value)
{
    switch (type) {
    case VarsType::Word: return static_cast<uint16_t>(value);
    case VarsType::Int: return static_cast<int16_t>(value);
    case VarsType::DInt: return static_cast<int32_t>(value);
    default: return value;
    }
}

Literal readTypedNumber(Cursor& cursor, VarsType type)
{
    if (cursor.peek() == '\'')
        return readCharacterCode(cursor, type);
    const bool isNegative = cursor.accept("-");
    const bool hasSign = isNegative || cursor.accept("+");
    if (!host::isDigit(cursor.peek()))
        throw Fault::LiteralDoesNotFit;

    const Literal number = readNumber(cursor);
    if (type == VarsType::Real) {
        const float magnitude = number.type == VarsType::Real ? number.real : static_cast<float>(number.integer);
        return {.type = type, .real = isNegative ? -magnitude : magnitude};
    }
    const int64_t value = isNegative ? -number.integer : number.integer;
    if (number.type == VarsType::Real || !fits(type, value, hasSign))
        throw Fault::LiteralDoesNotFit;
    return {.type = type, .integer = wrapped(type, value), .bytes = std::string(1, static_cast<char>(value))};
}

VarsType typeOfPrefix(std::string_view prefix)
{
    constexpr std::pair<std::string_view, VarsType> kShortPrefixes[] = {{"T", VarsType::Time},
                                                                        {"D", VarsType::Date},
                                                                        {"B", VarsType::Byte},
                                                                        {"W", VarsType::Word},
                                                                        {"DW", VarsType::DWord}};
    for (const auto& [text, type] : kShortPrefixes) {
        if (host::equalsIgnoringCase(text, prefix))
            return type;
    }
    return findSimpleType(prefix);
}

} // namespace

unsigned digitValue(char character)
{
    if (host::isDigit(character))
        return static_cast<unsigned>(character - '0');
    return host::isLetter(character) ? static_cast<unsigned>(host::toUpper(character) - 'A' + 10) : 36;
}

std::string readDigits(Cursor& cursor)
{
    if (!host::isDigit(cursor.peek()))
        return {};
    return withoutUnderscores(cursor.takeWhile([](char c) { return host::isDigit(c) || c == '_'; }));
}

uint32_t numberOf(std::string_view digits)
{
    return numberOf(digits, 10);
}

Literal readNumber(Cursor& cursor)
{
    const std::string digits = readDigits(cursor);
    if ((digits == "2" || digits == "8" || digits == "16") && cursor.accept("#"))
        return readBasedNumber(cursor, numberOf(digits));

    const bool isReal = cursor.sees("E") || (cursor.sees(".") && !cursor.sees(".."));
    const Literal literal = isReal ? readReal(cursor, digits) : Literal{.integer = numberOf(digits)};
    if (isWordCharacter(cursor.peek()))
        throw Fault::MalformedNumber;
    return literal;
}

Literal readTypedLiteral(Cursor& cursor, std::string_view prefix)
{
    switch (const VarsType type = typeOfPrefix(prefix)) {
    case VarsType::Bool: return readBool(cursor);
    case VarsType::Date: return readDate(cursor);
    case VarsType::TimeOfDay: return readTimeOfDay(cursor);
    case VarsType::DateAndTime: return readDateAndTime(cursor);
    case VarsType::Time: return readDuration(cursor);
    default:
        if (!hasValueInPlace(type) || type == VarsType::JvTime)
            throw Fault::UnknownLiteralPrefix;
        return readTypedNumber(cursor, type);
    }
}

} // namespace compif
