// From an item record to an instruction. Inline, since every item of every list that a compile builds passes here.
// An item says some things in several ways, and carries fields that mean nothing for it. An instruction has one form.
#pragma once

#include "controller/code/instruction.h"
#include "suite/compif/alist.h"
#include "suite/compif/symbol_tables/operands.h"

namespace compif {
namespace detail {

using namespace controller;

inline Form formOf(const AlistItem& item, const Operand& operand)
{
    const bool isParameter = item.area == Area::Constant || item.area == Area::Parameter;
    if (isParameter && item.mode == Mode::SlotNumber)
        return {Area::Constant, Size::Word, Mode::SlotNumber};
    if (item.area == Area::Constant && item.mode == Mode::Slot)
        return {Area::Constant, Size::Dword, Mode::Slot};
    if (item.mode == Mode::CrossingAr1 || item.mode == Mode::CrossingAr2)
        return {Area::Parameter, item.size, item.mode};
    return {.area = item.area,
            .size = item.size,
            .mode = item.mode,
            .format = item.area == Area::Constant ? item.format : Format::None,
            .isOutput = item.area == Area::Peripheral && operand.subKind == SymbolSubKind::PeripheralOutput};
}

inline bool isNumbered(const Form& form)
{
    return form.area == Area::Timer || form.area == Area::Counter || form.size == Size::Block;
}

inline uint32_t valueOf(Operation operation, const Form& form, const Operand& operand)
{
    if (operation == Operation::Parameter)
        return operand.number;
    if (form.mode == Mode::Slot || form.mode == Mode::SlotNumber)
        return operand.byteAddress() / 2;
    if (isRegisterIndirect(form.mode))
        return operand.byteAddress();
    // The count of a shift has 16 bits whatever its type.
    if (form.area == Area::Constant)
        return operand.number & valueMask(isShift(operation) ? Size::Word : form.size);
    if (form.mode == Mode::Direct && isNumbered(form))
        return operand.number;
    return operand.byteAddress() * 8U + operand.bitNumber();
}

} // namespace detail

/// For an item without an area.
inline controller::Instruction translate(const AlistItem& item)
{
    using namespace controller;
    const Format format = item.operation == Operation::BlockEnd ? item.format : Format::None;
    Instruction instruction{item.operation, {.condition = item.condition, .format = format}};
    if (isParameterCount(instruction))
        instruction.value = item.value;
    return instruction;
}

/// For an item with an area, and the operand behind its handle.
inline controller::Instruction translate(const AlistItem& item, const Operand& operand)
{
    using namespace controller;
    const Form form = detail::formOf(item, operand);
    return {item.operation, form, detail::valueOf(item.operation, form, operand)};
}

} // namespace compif
