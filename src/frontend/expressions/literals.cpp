// Makes immediates and constants.
#include "frontend/expressions/literals.h"

#include "frontend/context.h"

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

// Bit 31, or 2147483648. It serves as the sign of a REAL, as the first value beyond a positive
// DINT, and as the largest magnitude that a minus can take.
constexpr uint32_t kSignBit = 0x80000000;

bool hasImmediate(TypeCode type)
{
    return isOneOf(type, Bool, Byte, Word, Int);
}

// It enters the constant stream only when its type is known.
Operand untypedInteger(uint32_t value)
{
    return Operand::constant(Void, 0, value);
}

// The type Void on a constant operand is the mark set by untypedInteger; the operand has no place
// in the constant stream yet.
bool isUntypedInteger(const Value& value)
{
    return value.operand.form == OperandForm::Constant && value.operand.type == Void;
}

// Returns the offset of the new entry in the constant stream. Types without a case of their own
// are entered as numbers by their bits.
uint16_t rcAddFoldedConstant(Streams& streams, const ConstantValue& constant)
{
    switch (constant.type) {
    case String: return streams.addStringConstant(constant.text);
    case Date: return streams.addDateConstant(constant.date);
    case DateAndTime: return streams.rcAddDateAndTimeConstant(constant.date, constant.bits);
    default: return streams.rcAddLiteralConstant(numericTypeOf(constant.type), constant.bits);
    }
}

// Picks the form of a constant: an untyped integer, an immediate, or an entry in the constant
// stream. The offset is read and written, so a caller that keeps it has the constant entered once.
Operand constantOperand(Context& context, const ConstantValue& constant, std::optional<uint16_t>& offset)
{
    if (isIntegerLiteralClass(constant.type))
        return untypedInteger(constant.bits);
    if (constant.type == AnyPointer)
        return Operand::immediate(Any, 0);
    if (hasImmediate(constant.type))
        return Operand::immediate(constant.type, constant.integer());
    if (!offset)
        offset = rcAddFoldedConstant(context.streams, constant);
    return Operand::constant(numericTypeOf(constant.type), *offset, constant.bits);
}

const Type* typeOfConstant(Context& context, const ConstantValue& constant)
{
    // A string constant gets a type exactly as long as its text, which the check for cut strings
    // relies on.
    if (constant.type == String)
        return context.types.rcNewStringType(static_cast<uint8_t>(constant.text.size()));
    return context.types.rcTypeOfCode(constant.type);
}

// Builds the value anew but keeps the source position, so that later messages still point at the
// literal.
void replaceLiteral(Context& context, Value& value, TypeCode type, uint32_t bits)
{
    value = valueOf(context, literalOperand(context, type, bits).at(value.operand.position()));
}

// An untyped integer gets a new operand of the given type. For a CharString only the type changes,
// to CHAR, and the given type is ignored. Other values are left alone.
TypeCode giveType(Context& context, Value& value, TypeCode type)
{
    if (isUntypedInteger(value))
        replaceLiteral(context, value, type, value.operand.literal);
    else if (value.code() == CharString)
        value.type = context.types.rcTypeOfCode(Char);
    return value.code();
}

// Judges by the type that the literal has taken and, where that is not enough, by its bits read as
// unsigned. A WORD of 32767 fits an INT, but one of 32768 does not, as it would turn negative.
bool rcLiteralFits(TypeCode target, TypeCode type, uint32_t value)
{
    switch (target) {
    case Word: return type != DWord;
    case Int: return type != DInt && (!isOneOf(type, Word, DWord) || value <= INT16_MAX);
    // A signed literal with its sign bit set, such as -1 as DINT, is refused for a DWORD.
    case DWord: return !isOneOf(type, Int, DInt) || value < kSignBit;
    // A WORD is held to the range of an INT here as well, although 40000 would have room in a
    // DINT. A DWORD must leave the sign bit clear.
    case DInt: return type == Word ? value <= INT16_MAX : type != DWord || value < kSignBit;
    default: return true;
    }
}

} // namespace

Value literalValue(Context& context, const Token& literal)
{
    ConstantValue constant = ConstantValue::ofLiteral(literal);
    if (constant.type == CharString)
        constant.type = Char;

    // Even beyond the literal classes an integer without type prefix can be negated.
    std::optional<uint16_t> offset;
    // The offset is local, so a literal is handed to the stream each time it occurs, unlike a
    // named constant.
    const Operand operand =
        literal.type == Void ? untypedInteger(constant.bits) : constantOperand(context, constant, offset);
    return {operand.at(literal.position), typeOfConstant(context, constant)};
}

Value namedConstantValue(Context& context, Identifier& constant, SourcePosition position)
{
    // The offset is kept in the identifier, so later uses of the constant refer to the same stream
    // entry.
    const Operand operand = constantOperand(context, constant.constant, constant.constantOffset);
    return {operand.at(position), typeOfConstant(context, constant.constant), &constant};
}

Operand literalOperand(Context& context, TypeCode type, uint32_t bits)
{
    if (hasImmediate(type))
        return Operand::immediate(type, static_cast<int32_t>(bits));
    return Operand::constant(type, context.streams.rcAddLiteralConstant(type, bits), bits);
}

TypeCode rcTypeLiteralAsNumber(Context& context, Value& value)
{
    return giveType(context, value, numericTypeOf(value.code()));
}

TypeCode rcTypeLiteralAsBits(Context& context, Value& value)
{
    return giveType(context, value, bitStringTypeOf(value.code()));
}

// A value that is no literal passes unchanged. A literal is typed even if the answer is then
// false.
bool typeLiteralFor(Context& context, Value& value, TypeCode target)
{
    if (!value.isLiteral())
        return true;
    const TypeCode type =
        isBitString(target) ? rcTypeLiteralAsBits(context, value) : rcTypeLiteralAsNumber(context, value);
    return rcLiteralFits(target, type, value.operand.literal);
}

bool rcNegateLiteral(Context& context, Value& value)
{
    uint32_t bits = value.operand.literal;
    if (isUntypedInteger(value)) {
        // Exactly 2147483648 is allowed, because its negation is the smallest DINT. One more is
        // reported, and the literal goes on as 0.
        if (bits > kSignBit) {
            context.diagnostics.error(Message::NumberTooLarge);
            bits = 0;
        }
        // Negation is done on unsigned bits, where it cannot overflow: 5 becomes 0xFFFFFFFB, which
        // reads as -5. The type is chosen for the negated number, not for the one written.
        const ConstantValue negated = ConstantValue::ofInteger(static_cast<int32_t>(0 - bits));
        replaceLiteral(context, value, negated.type, negated.bits);
        return true;
    }
    if (!value.isLiteral() || !isOneOf(value.code(), Real, Time))
        return false;
    // A REAL is negated by flipping its sign bit, so 1.0 goes from 0x3F800000 to 0xBF800000. A
    // TIME is an integer and is subtracted from zero.
    replaceLiteral(context, value, value.code(), value.code() == Real ? bits ^ kSignBit : 0 - bits);
    return true;
}

} // namespace frontend
