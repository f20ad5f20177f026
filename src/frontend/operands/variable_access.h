// A variable with its components and subscripts, compiled from left to right. Each step emits an instruction whose
// temporary stands for the part that has been reached; the optimizer turns these steps into address arithmetic.
#pragma once

#include "frontend/expressions/value.h"

namespace frontend {

// An output of an instance is fetched when only its value is needed, and addressed like any other member otherwise.
enum class Need { Value, Storage };

struct VariableAccess {
    Value value; // what has been reached
    SourcePosition position;
    Need need = Need::Value;

    // A data block that has only been named, in place of the value. An address in it does not need its structure.
    std::optional<AbsoluteOperand> dataBlock;

    // The address in the data block or the BLOCK_DB value while it lacks its bit number.
    std::optional<AbsoluteOperand> bitAddress;

    // The instance from which the value is still to be fetched.
    std::optional<Operand> instance;
};

// Starts with a declared name, a project symbol, an address or a data block.
VariableAccess rcIdentifierOperand(Context& context, const Token& name, Need need);

// The name after a period: a component, a member of an instance, or an address in a data block.
VariableAccess rcComponentAccess(Context& context, VariableAccess access, const Token& name);

// The number after a period.
VariableAccess bitAccess(Context& context, VariableAccess access, const Token& bit);

// What has been reached, when it is to be indexed.
Value reachedValue(Context& context, const VariableAccess& access);

Value completeVariable(Context& context, const VariableAccess& access);

VariableAccess erroneousAccess(const Context& context);

// Whether an absolute address can follow: after a data block or a BLOCK_DB.
bool isAtDataBlock(const VariableAccess& access);

// A temporary that stands for the bits at a DINT offset in the data block whose number a BLOCK_DB holds.
Value referenceIntoDataBlock(Context& context, Value dataBlock, Operand bitOffset, TypeCode type);

} // namespace frontend
