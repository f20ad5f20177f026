// The compatibility rule and the implicit conversions.
#include "frontend/expressions/conversions.h"

#include "frontend/context.h"
#include "frontend/expressions/literals.h"
#include "frontend/operands/global_operands.h"

#include <algorithm>

namespace frontend {

namespace {

using enum RG_DATA_TYPES;

// Declared ahead because it and areEqualComponents call each other to descend into nested
// structures.
bool areEqualTypes(const Type& left, const Type& right);

// Whether a name was written with # depends on where it was declared.
std::string_view plainName(std::string_view name)
{
    // The test yields 0 or 1, which is the number of characters dropped: #speed becomes speed, and
    // speed stays as it is.
    return name.substr(name.starts_with('#'));
}

bool areEqualComponents(const Identifier* left, const Identifier* right)
{
    return host::equalsIgnoringCase(plainName(left->name), plainName(right->name)) &&
           areEqualTypes(*left->type, *right->type);
}

// Compares by structure, so two separately declared types are equal if their parts agree.
bool areEqualTypes(const Type& left, const Type& right)
{
    // The same type object needs no descent into its parts.
    if (&left == &right)
        return true;
    if (left.code != right.code)
        return false;
    switch (left.code) {
    case String: return left.maxLength == right.maxLength;
    case Array: return left.dimensions == right.dimensions && areEqualTypes(*left.element, *right.element);
    // Components are compared pairwise in order, so a different count or a different sequence
    // makes the structures unequal.
    case Struct: return std::ranges::equal(left.components, right.components, areEqualComponents);
    case Instance: return left.block == right.block;
    default: return true;
    }
}

// POINTER and ANY are passed on only to a parameter of their own kind. A literal that has no type
// yet is refused.
bool canBePointedTo(TypeCode source, TypeCode target)
{
    if (isOneOf(source, Pointer, Any))
        return source == target;
    return source != Void && !isLiteralClass(source);
}

bool belongsTo(TypeCode source, TypeCode generic)
{
    switch (generic) {
    case AnyInt: return isInteger(source);
    case AnyNum: return isNumeric(source);
    case AnyBit: return isBitString(source);
    case AnyNumTimeString: return isAnyNumTimeString(source) || source == DateAndTime;
    default: return isAnyType(source);
    }
}

// Of a string passed by reference only its declaration tells a length.
uint8_t knownLength(const Value& value)
{
    // The declared length counts only while the value still has the very type object of its entry;
    // otherwise the length of the value's own type is used.
    const Identifier* entry = value.entry;
    const bool isDeclared = entry && entry->declaredLength && entry->type == value.type;
    return isDeclared ? *entry->declaredLength : value.type->maxLength;
}

bool hasAssignmentRule(TypeCode type)
{
    return isAnyElementary(type) || type == DateAndTime;
}

} // namespace

// The checks run from special to general, and the first that applies decides. The assignment table
// is asked last, for pairs that no earlier rule covers.
bool rcIsCompatible(Context& context, const Value& source, const Type& target)
{
    const TypeCode from = source.code();
    const TypeCode to = target.code;
    // An erroneous side has been reported already, so it passes here to avoid a second message.
    if (from == Erroneous || to == Erroneous)
        return true;
    if (isOneOf(to, Pointer, Any))
        return canBePointedTo(from, to);
    if (isGeneric(to))
        return belongsTo(from, to);
    if (from == String && to == String) {
        // Only a warning: a source of length 20 is accepted for a target of length 10.
        if (target.maxLength < knownLength(source))
            context.diagnostics.warning(Message::StringMayBeCut);
        return true;
    }
    // Strings must be handled before this, because areEqualTypes would refuse two that differ in
    // length.
    if (from == to)
        return areEqualTypes(*source.type, target);
    // Holds for a value without an entry and for a named constant. A TIME variable goes on to the
    // assignment table.
    if (from == Time && to == JvTime && (!source.entry || source.entry->isConstant()))
        return true;
    if (to == BlockDb)
        return source.isDataBlockName();
    return hasAssignmentRule(from) && hasAssignmentRule(to) && context.typeCheck.allowsAssignment(to, from);
}

void rcEmitConversion(Context& context, Value& value, TypeCode type)
{
    // Typing the literal changes the value even if the function then returns, so 5 given to an INT
    // may need no conversion instruction.
    if (rcTypeLiteralAsNumber(context, value) == type || value.isErroneous() || type == Erroneous)
        return;

    Operand result = Operand::temporary(type).at(value.operand.position());
    const Type* resultType = context.types.rcTypeOfCode(type);
    // A single character becomes a string of length 1, which both the operand and its type must
    // state.
    if (type == String && value.code() == Char) {
        result.maxLength = 1;
        resultType = context.types.rcNewStringType(1);
    }
    context.emitter.rcEmit(INSTR_CODE::Convert, &result, &value.operand);
    // Built from the operand and the type alone, so the source's entry is not carried over to the
    // converted value.
    value = {result, resultType};
}

void convertImplicitly(Context& context, Value& value, TypeCode target)
{
    if (target == BlockDb && value.isDataBlockName()) {
        value.operand = dataBlockOperand(context, value.entry->number).at(value.operand.position());
        value.type = context.types.rcTypeOfCode(BlockDb);
        return;
    }
    // Checked before the conversion, which replaces the value and its type. A literal does not
    // call for the function.
    if (target == JvTime && value.code() == Time && !value.isLiteral())
        context.environment.requireLibraryFunction("TIM_JVTI");
    rcEmitConversion(context, value, target);
}

} // namespace frontend
