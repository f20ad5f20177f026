// A compiled expression: the operand that has its value, and what the checks must know about it.
#pragma once

#include "frontend/emit/operand.h"
#include "frontend/symbols/identifier.h"

namespace frontend {

struct Context;

struct Value {
    // An integer without type prefix has a literal class as its type, and its operand cannot be emitted before
    // rcTypeLiteralAsNumber or rcTypeLiteralAsBits has typed it.
    Operand operand;
    const Type* type = nullptr; // never null

    // The constant or data block that was named, or the variable that it is or is part of. Null for what is computed,
    // a literal or an address.
    Identifier* entry = nullptr;
    Access access = Access::ReadOnly;

    TypeCode code() const { return type->code; }
    bool isErroneous() const { return code() == TypeCode::Erroneous; }
    bool isLiteral() const { return operand.isLiteral() && !isErroneous(); }
    bool isDataBlockName() const { return entry && entry->declarationClass == DeclarationClass::DataBlock; }
};

// Stands for something that has been reported. It passes every later check.
Value erroneousValue(const Context& context);

// A value that is computed, or an immediate, with the built-in type of its operand.
Value valueOf(const Context& context, const Operand& operand);

// The operand record of a variable, parameter or flag.
inline Operand operandOf(const Identifier& entry)
{
    return Operand::record(entry.type->code, entry.operandNumber);
}

} // namespace frontend
