// The subscripts of an array, of a memory area (MW[i], MX[byte, bit]) or of a data block (DB10.DW[i]).
// An area is indexed as an array of its bytes, or of its bytes and bits.
#pragma once

#include "frontend/operands/variable_access.h"

namespace frontend {

struct ElementAccess {
    VariableAccess access;
    size_t subscriptCount = 0;

    TypeCode areaType = TypeCode::Void; // what is accessed in an area; Void for an array
    bool inDataBlock = false;

    // A data block whose number is known only at run time has no array. The subscripts add up to this offset.
    std::optional<Operand> bitOffset;
};

ElementAccess rcBeginArrayAccess(Context& context, VariableAccess array);
ElementAccess rcBeginIndexedAbsolute(Context& context, const Token& area);

// The name after a period, when a subscript follows it.
ElementAccess beginComponentArray(Context& context, const VariableAccess& access, const Token& name);

ElementAccess rcSubscript(Context& context, ElementAccess element, Value subscript);

// Fewer subscripts than dimensions give an array.
VariableAccess endSubscripts(Context& context, ElementAccess element);

} // namespace frontend
