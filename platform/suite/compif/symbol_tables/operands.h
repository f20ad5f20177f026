// The operands that a symbol table holds, for the statement lists of the same library.
#pragma once

#include "suite/compif/symtab.h"

namespace compif {

/// What a table keeps of an item: all but its name.
struct Operand {
    uint16_t dataBlock = 0;
    SymbolSubKind subKind = SymbolSubKind::None;
    SymbolArea area = SymbolArea::None;
    SymbolSize size = SymbolSize::None;
    uint32_t number = 0;

    uint16_t byteAddress() const { return static_cast<uint16_t>(number); }
    uint16_t bitNumber() const { return static_cast<uint16_t>(number >> 16); }
};

/// The operand behind a handle, in place; null for none.
const Operand* operandOf(uint32_t table, uint32_t handle);

} // namespace compif
