// Literals and named constants as operands, and the types that integer literals take from their context.
#pragma once

#include "frontend/expressions/value.h"

namespace frontend {

Value literalValue(Context& context, const Token& literal);
Value namedConstantValue(Context& context, Identifier& constant, SourcePosition position);

// An immediate where the type has one (BOOL, BYTE, WORD, INT), else a constant. Not for dates and strings.
Operand literalOperand(Context& context, TypeCode type, uint32_t bits);

// These give a literal class its type, and the new type code. Any other value stays as it is.
TypeCode rcTypeLiteralAsNumber(Context& context, Value& value);
TypeCode rcTypeLiteralAsBits(Context& context, Value& value);

// As bits if the target is a bit string, else as a number. False if the literal's value does not fit the target.
bool typeLiteralFor(Context& context, Value& value, TypeCode target);

// Folds a minus into an integer literal without type prefix, a REAL or a TIME. False for any other value.
bool rcNegateLiteral(Context& context, Value& value);

} // namespace frontend
