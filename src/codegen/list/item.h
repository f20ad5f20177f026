// One instruction of the statement list, as the emitters describe it.
#pragma once

#include "codegen/operands/data_types.h"
#include "controller/code/operation.h"
#include "suite/compif/symtab.h"

namespace codegen {

using controller::Area;
using controller::Condition;
using controller::Mode;
using controller::Operation;

using Label = uint16_t;
using ItemIndex = uint16_t;

struct Item {
    Operation operation = Operation::None;
    Type dataType = Type::Void;
    Area operandArea = Area::None;
    Mode addressingMode = Mode::None;
    BC_OFFSET bitAddress = 0;  // behind an address register: the offset
    uint32_t operandValue = 0; // a constant, a number, a parameter count or a slot
    Condition conditionCode = Condition::None;
    Label labelNumber = 0; // the target of a jump
    SymbolSubKind direction = SymbolSubKind::None;
    bool firstCheck = false; // it must begin a new logic string
};

constexpr Item localItem(Operation operation, Type type, BC_OFFSET bitAddress)
{
    return {operation, type, Area::Local, Mode::Direct, bitAddress};
}

// An item whose operand is a constant, or the number of a block, a timer or a counter.
constexpr Item numberItem(Operation operation, Type type, Area area, uint32_t value)
{
    return {operation, type, area, Mode::Direct, 0, value};
}

} // namespace codegen
