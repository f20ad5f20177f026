// The tokens of the language and the values that they carry.
#pragma once

#include "frontend/messages/source_position.h"
#include "frontend/types/object_class.h"
#include "frontend/types/type_code.h"

#include <string_view>

namespace frontend {

enum class TokenCode : uint8_t {
    END_OF_SOURCE = 0,
    IDENT = 2,
    DIRCT = 3, // an absolute address, or a block other than a data block
    DBREL = 4, // a data block
    DBABS = 5, // an absolute address in a data block, DB10.DBW4
    TDECL = 7, // a timer
    ZDECL = 8, // a counter

    CHARCST = 9,
    STRGCST = 10,
    INTGCST = 11, // up to 32767, and BOOL#, BYTE#, WORD#, INT#
    DINTCST = 12, // above 32767, and DWORD#, DINT#
    REALCST = 14,
    DATECST = 15,
    TIMECST = 16,
    TODCST = 17,
    DATCST = 18, // DATE_AND_TIME#

    SEMIC = 19,
    ASSOP = 20,
    COMMA = 21,
    RANGE = 22,
    LPARN = 23,
    RPARN = 24,
    LBRACK = 25,
    RBRACK = 26,
    PERIOD = 27,
    COLON = 28,
    EQUOP = 29,
    NEQOP = 30,
    LSSOP = 31,
    LEQOP = 32,
    GRTOP = 33,
    GEQOP = 34,
    ADDOP = 35,
    SUBOP = 36,
    MULOP = 37,
    DIVOP = 38,
    POWOP = 39,

    ARRAY = 40,
    AND_ = 41,
    BEGIN = 42,
    EXCEPTION = 43,
    BY = 44,
    CASE = 45,
    CONST_ = 46,
    CONTINUE = 47,
    DATA_BLOCK = 48,
    DIV_ = 49,
    DO = 50,
    ELSE = 51,
    ELSIF = 52,
    END_CASE = 53,
    END_CONST = 54,
    END_FOR = 55,
    END_FUNCTION = 56,
    END_FUNCTION_BLOCK = 57,
    END_IF = 58,
    END_LABEL = 59,
    END_PROGRAM = 60,
    END_REPEAT = 61,
    END_STRUCT = 62,
    END_TYPE = 63,
    END_VAR = 64,
    END_WHILE = 65,
    END_WITH = 66,
    EXIT_ = 67,
    FOR = 68,
    FUNCTION = 69,
    FUNCTION_BLOCK = 70,
    GOTO = 71,
    IF = 72,
    LABEL = 73,
    MOD_ = 74,
    NOT_ = 75,
    OF = 76,
    OR_ = 77,
    PROGRAM = 78,
    REPEAT = 79,
    RETURN = 80,
    STRING = 81,
    STRUCT = 82,
    THEN = 83,
    TO = 84,
    TYPE = 85,
    UNTIL = 86,
    USING = 87,
    VAR = 88,
    VAR_INPUT = 89,
    VAR_IN_OUT = 90,
    VAR_OUTPUT = 91,
    WHILE = 92,
    WITH = 93,
    XOR_ = 94,

    INDIC = 98, // a memory area that is about to be indexed, the MW of MW[i]
    END_DATA_BLOCK = 99,
    VAR_TEMP = 100,
    ORGANIZATION_BLOCK = 101,
    END_ORGANIZATION_BLOCK = 102,
    MASTERSP = 104, // the period of FB10.DB20(
    LEFTCURLY = 105,
    RIGHTCURLY = 106,
    AT = 107,
    OUT_FC_ASSOP = 108,
};

// An address, timer, counter or block, written absolutely or by its symbol.
struct AbsoluteOperand {
    ObjectClass objectClass = ObjectClass::None;
    TypeCode type = TypeCode::Void;
    uint32_t number = 0; // the byte, or the number of the block, timer or counter
    uint8_t bit = 0;
    uint16_t dataBlock = 0; // the block of a DBABS
    bool symbolic = false;
    uint8_t library = 0; // 1 or 2 for a symbol that only that library's table has
};

constexpr uint32_t kLargestBlockNumber = 65533;

constexpr uint32_t kMillisecondsPerDay = 86'400'000;
constexpr uint16_t kFirstYear = 1990;
constexpr uint16_t kLastDateYear = 2168;
constexpr uint16_t kLastDateAndTimeYear = 2089;

struct CalendarDate {
    uint8_t day = 1;
    uint8_t month = 1;
    uint16_t year = kFirstYear;
};

struct Token {
    TokenCode code = TokenCode::END_OF_SOURCE;
    SourcePosition position;

    // Valid for the whole compile. A name or an address word as written (a quoted symbol without its quotes),
    // or the characters of a CHARCST or STRGCST.
    std::string_view text;

    // The type of a literal; Void for an integer without type prefix.
    TypeCode type = TypeCode::Void;

    // An integer (the 16 bits of an INTGCST, not sign-extended), a character, the bits of a REAL,
    // or the milliseconds of a TIMECST, TODCST or DATCST.
    uint32_t value = 0;

    CalendarDate date; // of a DATECST or DATCST

    // Of a DIRCT, DBREL, DBABS, TDECL, ZDECL or INDIC. A MASTERSP carries the block that stands before it. In a call
    // with an instance data block the class None marks a name that has been reported as wrong.
    AbsoluteOperand address;
};

} // namespace frontend
