// Reads the value behind a type prefix and checks that it fits the type.
#include "frontend/scanner/typed_literals.h"

#include "frontend/scanner/characters.h"
#include "frontend/scanner/numbers.h"
#include "frontend/scanner/time_literals.h"

#include <bit>

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

// Turns the text behind a type prefix into a constant token that carries the prefix's type. The
// prefix is looked up in a table, and its type then picks the reader: words for BOOL, numbers with
// an optional sign, or the separate scanner for times. A quoted character takes another path: it
// is already scanned when it arrives, and only its code and type are settled here. A value that
// does not fit is reported at the token's position.
struct Prefix {
    std::string_view word;
    TypeCode type;
};

constexpr Prefix kPrefixes[] = {
    {"TIME", Time},
    {"T", Time},
    {"TIME_OF_DAY", TimeOfDay},
    {"TOD", TimeOfDay},
    {"DATE", Date},
    {"D", Date},
    {"DATE_AND_TIME", DateAndTime},
    {"DT", DateAndTime},
    {"INT", Int},
    {"DINT", DInt},
    {"REAL", Real},
    {"BOOL", Bool},
    {"BYTE", Byte},
    {"B", Byte},
    {"WORD", Word},
    {"W", Word},
    {"DWORD", DWord},
    {"DW", DWord},
    {"CHAR", Char},
};

enum class Sign { None, Plus, Minus };

// Keeps the token's code and value but drops the prefix's type: BOOL#5 ends as an integer constant
// of type Void.
void refuse(Diagnostics& diagnostics, Token& token)
{
    token.type = token.code == TokenCode::REALCST ? Real : token.code == TokenCode::STRGCST ? String : Void;
    diagnostics.error(Message::LiteralDoesNotFit, token.position);
}

void scanBool(SourceReader& reader, Diagnostics& diagnostics, Token& token)
{
    // Takes the whole word before comparing, so BOOL#10 is refused as one word and not read as
    // BOOL#1 with a 0 left over.
    const std::string_view word = reader.takeWhile(isWordCharacter);
    const bool isFalse = word == "0" || host::equalsIgnoringCase(word, "FALSE");
    const bool isTrue = word == "1" || host::equalsIgnoringCase(word, "TRUE");
    token.type = Bool;
    token.value = isFalse ? 0 : 1;
    if (!isFalse && !isTrue)
        refuse(diagnostics, token);
}

// Without a minus, INT and DINT also take their bit patterns: INT#16#FFFF is -1.
bool fits(TypeCode type, Sign sign, uint32_t magnitude)
{
    const bool isUnsigned = sign == Sign::None;
    switch (type) {
    case Byte:
    // Even a plus is refused here: BYTE#+5 does not fit.
    case Char: return isUnsigned && magnitude <= UINT8_MAX;
    case Word: return magnitude <= (isUnsigned ? UINT16_MAX : INT16_MAX);
    // The magnitude 0x8000 fits only with a minus, as INT#-32768. INT#40000 passes and keeps its
    // bits, 0x9C40.
    case Int: return sign == Sign::Minus ? magnitude <= 0x8000 : magnitude <= UINT16_MAX && magnitude != 0x8000;
    case DWord: return isUnsigned;
    default: return sign != Sign::Minus || magnitude <= 0x8000'0000;
    }
}

void typeReal(Sign sign, Token& token)
{
    const bool isReal = token.code == TokenCode::REALCST;
    // The value holds the bits of a float if the token is a REALCST and a plain integer otherwise.
    // REAL#-3 therefore converts 3 to 3.0 and stores the bits of -3.0, 0xC0400000.
    const float magnitude = isReal ? std::bit_cast<float>(token.value) : static_cast<float>(token.value);
    token.code = TokenCode::REALCST;
    token.value = std::bit_cast<uint32_t>(sign == Sign::Minus ? -magnitude : magnitude);
}

void typeInteger(TypeCode type, Sign sign, Token& token)
{
    // Unsigned wraparound gives the two's complement: 5 becomes 0xFFFFFFFB, which the mask at the
    // end cuts to 0xFFFB for a 16-bit constant.
    if (sign == Sign::Minus)
        token.value = 0 - token.value;
    if (isOneOf(type, DWord, DInt)) {
        token.code = TokenCode::DINTCST;
        return;
    }
    token.code = type == Char ? TokenCode::CHARCST : TokenCode::INTGCST;
    token.value &= UINT16_MAX;
}

// A refused value becomes 0 of the prefix's type, so that its use gives no second message.
void refuseTypedNumber(TypeCode type, Diagnostics& diagnostics, Token& token)
{
    diagnostics.error(Message::LiteralDoesNotFit, token.position);
    token.code = TokenCode::INTGCST;
    token.value = 0;
    if (type == Real)
        typeReal(Sign::None, token);
    else
        typeInteger(type, Sign::None, token);
    token.type = type;
}

void scanTypedNumber(TypeCode type, SourceReader& reader, Diagnostics& diagnostics, Token& token)
{
    const Sign sign = reader.accept("-") ? Sign::Minus : reader.accept("+") ? Sign::Plus : Sign::None;
    if (!isDigit(reader.peek())) {
        // Takes the rest of the word, so that in INT#abc the abc does not come back as a token of
        // its own.
        reader.takeWhile(isWordCharacter);
        return refuseTypedNumber(type, diagnostics, token);
    }
    if (!scanNumber(reader, diagnostics, token))
        return;

    // REAL comes first because it takes integers as well. For the other types the REALCST test
    // must precede fits, since the value of such a token is float bits and not a magnitude.
    if (type == Real)
        typeReal(sign, token);
    else if (token.code != TokenCode::REALCST && fits(type, sign, token.value))
        typeInteger(type, sign, token);
    else
        return refuseTypedNumber(type, diagnostics, token);
    token.type = type;
}

// The text of a CHARCST is its character, also when that was given by its code.
std::string_view characterText(uint32_t code)
{
    // The token's text is only a view, so the character needs storage that outlives this call.
    // Entry i of the table holds character i; the code must be below 256, which fits ensures for
    // CHAR.
    static constexpr auto kCharacters = [] {
        std::array<char, 256> characters{};
        for (size_t i = 0; i < characters.size(); ++i)
            characters[i] = static_cast<char>(i);
        return characters;
    }();
    return {&kCharacters[code], 1};
}

} // namespace

std::optional<TypeCode> literalPrefixType(std::string_view prefix)
{
    for (const Prefix& candidate : kPrefixes) {
        if (host::equalsIgnoringCase(candidate.word, prefix))
            return candidate.type;
    }
    return std::nullopt;
}

void scanTypedLiteral(std::optional<TypeCode> type, SourceReader& reader, Diagnostics& diagnostics, Token& token)
{
    token.code = TokenCode::INTGCST;
    // Drops the prefix, which a scanned word leaves here as the token's text.
    token.text = {};
    if (!type) {
        skipRestOfLiteral(reader);
        diagnostics.error(Message::UnknownLiteralPrefix, token.position);
    } else if (*type == Bool) {
        scanBool(reader, diagnostics, token);
    } else if (takesCharacter(*type)) {
        scanTypedNumber(*type, reader, diagnostics, token);
    } else {
        scanTimeLiteral(*type, reader, diagnostics, token);
    }
    if (token.code == TokenCode::CHARCST)
        token.text = characterText(token.value);
}

bool takesCharacter(TypeCode type)
{
    // Depends on the order of the type codes. scanTypedLiteral uses the same range to tell numbers
    // from times.
    return isBetween(type, Byte, Real);
}

void typeCharacterLiteral(TypeCode type, Diagnostics& diagnostics, Token& token)
{
    // BYTE#'a' and INT#'a' become integer constants, while CHAR#'a' stays a character. The other
    // types, such as WORD, are refused below.
    if (token.code == TokenCode::CHARCST && type != Char)
        token.code = TokenCode::INTGCST;
    if (token.code == TokenCode::STRGCST || !isOneOf(type, Byte, Int, Char))
        return refuse(diagnostics, token);
    token.type = type;
}

} // namespace frontend
