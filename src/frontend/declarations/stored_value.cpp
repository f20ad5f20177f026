// The type rules of initial values, which are wider than those of an assignment, and their stored forms.
#include "frontend/declarations/stored_value.h"

#include "base/dates.h"
#include "frontend/declarations/recovery.h"
#include "frontend/types/type_table.h"
#include "icode/constants/time_constants.h"

#include <fmt/format.h>

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

// In milliseconds, 2 hours 46 minutes 30 seconds; the limit itself is still accepted.
constexpr int32_t kLongestJvTime = 9'990'000;

bool isBitStringOrNumber(TypeCode type)
{
    return isOneOf(type, Bool, Byte, Word, DWord, Int, DInt, Real);
}

// Any bit string or number of a lower type code widens, except that a DWORD is no number.
bool widensTo(TypeCode declared, TypeCode value)
{
    // The value is read as a number or as a bit string, whichever the declared type is, before the
    // two are compared.
    const TypeCode type = isNumeric(declared) ? numericTypeOf(value) : bitStringTypeOf(value);
    // Relies on the order of the type codes, so reordering them changes which values widen. A
    // DWORD passes only by equality, into a DWORD.
    return isBitStringOrNumber(type) && (type == declared || (type < declared && type != DWord));
}

bool rcCheckInitValueType(TypeCode declared, TypeCode value)
{
    if (isBitStringOrNumber(declared))
        return widensTo(declared, value);
    // A character constant has one type of its own, whether it is meant for a CHAR or a STRING.
    if (value == CharString)
        return isOneOf(declared, Char, String);
    // The remaining types must match exactly, except that a JvTime variable is given a Time
    // constant, which timeWord() converts.
    return value == (declared == JvTime ? Time : declared);
}

std::string initValueMismatch(const Type& declared, const ConstantValue& value)
{
    // A value outside the range is the more helpful explanation; the type names are the fallback
    // when there is none.
    if (std::string range = outOfRange(declared.code, value.type, value.bits); !range.empty())
        return range;
    return fmt::format("its type, {}, does not go into {}", typeNameOf(value.type), typeNameOf(declared));
}

uint32_t timeWord(int32_t milliseconds, Diagnostics& diagnostics)
{
    if (milliseconds < 0 || milliseconds > kLongestJvTime)
        reject(diagnostics, Message::ConstantOutOfRange);
    return BCJVTimeConst(milliseconds).getDunmarJVTime();
}

std::string storedDateAndTime(const ConstantValue& value)
{
    const BCDateConst date(value.date.day, value.date.month, value.date.year);
    const auto bytes = BCDTConst(date, BCTODConst(value.integer())).getDunmarDT().bytes;
    return {bytes.begin(), bytes.end()};
}

// Expects a value that has passed rcCheckInitValueType(), since each case reads the constant as
// the kind that check admits.
InitialItem stored(const ConstantValue& value, const Type& type, Diagnostics& diagnostics)
{
    switch (type.code) {
    case Int:
    // Keeps the lower half only: the bits 0xFFFFFFFF of a negative number become 0xFFFF.
    case Word: return {.bits = value.bits & UINT16_MAX};
    // An integer constant is converted to floating point first, so 5 is stored as 0x40A00000 and
    // not as 5.
    case Real: return {.bits = value.type == Real ? value.bits : std::bit_cast<uint32_t>(float(value.integer()))};
    case Date: return {.bits = rgDateToDunmarDate(value.date.day, value.date.month, value.date.year)};
    case JvTime: return {.bits = timeWord(value.integer(), diagnostics)};
    case DateAndTime: return {.bytes = storedDateAndTime(value)};
    case String:
        // Must precede storedString(), which would cut the characters but still write the full
        // length.
        if (value.text.size() > type.maxLength)
            reject(diagnostics, Message::InvalidStringLength);
        return {.bytes = storedString(type.maxLength, value.text)};
    default: return {.bits = value.bits};
    }
}

} // namespace

InitialItem rcStoredInitValue(const SignedValue& value, const Type& type, Diagnostics& diagnostics)
{
    // The cause has been reported already, so a neutral item is returned instead of another
    // message.
    if (type.code == Erroneous || value.constant.isErroneous())
        return {};
    if (value.constant.type == AnyPointer)
        reject(diagnostics, Message::NotAConstant);
    // Depends on the declared type, so a signed value for a WORD is refused even if its bits would
    // fit.
    if (value.hasSign && !isOneOf(type.code, Int, DInt, Real, Time))
        reject(diagnostics, Message::SignNotAllowed);
    if (!rcCheckInitValueType(type.code, value.constant.type))
        reject(diagnostics, Message::WrongConstantType, initValueMismatch(type, value.constant));
    return stored(value.constant, type, diagnostics);
}

std::string storedString(uint8_t maxLength, std::string_view text)
{
    std::string bytes{static_cast<char>(maxLength), static_cast<char>(text.size())};
    bytes += text;
    // Fills up with zero bytes: "abc" with maximum length 5 gives 5, 3, the three characters and
    // two zeros, seven bytes in all.
    bytes.resize(2 + size_t{maxLength});
    return bytes;
}

} // namespace frontend
