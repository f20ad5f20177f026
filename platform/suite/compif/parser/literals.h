// Reads literals. Each function starts on the literal's first character and throws a Fault for a malformed one.
#pragma once

#include "suite/compif/parser/cursor.h"

namespace compif {

struct Literal {
    VarsType type = VarsType::None; // None is an integer without a prefix
    int64_t integer = 0;            // also days and milliseconds
    float real = 0;
    std::string bytes = {}; // of a CHAR, a STRING or a DATE_AND_TIME
};

// 12, 16#FF, 1.5E3.
Literal readNumber(Cursor& cursor);
// 'text'. One character makes a CHAR.
Literal readString(Cursor& cursor);
// What follows `prefix` and '#'.
Literal readTypedLiteral(Cursor& cursor, std::string_view prefix);

// What follows the prefix of these types.
Literal readDate(Cursor& cursor);
Literal readTimeOfDay(Cursor& cursor);
Literal readDateAndTime(Cursor& cursor);
Literal readDuration(Cursor& cursor);

// Decimal digits, without the single underscores between them. Empty when no digit comes next.
std::string readDigits(Cursor& cursor);
// Of decimal digits, up to 32 bits.
uint32_t numberOf(std::string_view digits);
// 36 for a character that is neither digit nor letter.
unsigned digitValue(char character);

} // namespace compif
