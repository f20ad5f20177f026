// Operands as the emitters see them. Every class of variable, and every temporary that stands for memory, comes down
// to one Address, so that loads, stores, bit logic and pointers need to know one way of addressing only.
#pragma once

#include "codegen/admin/temporaries.h"

#include <string>

class RGTypedesc;

namespace codegen {

enum class Region : uint8_t {
    Input,
    Output,
    Memory,
    PeripheralInput,
    PeripheralOutput,
    Local, // with `storage`: inside that temporary

    // The regions from here on need a register or a slot.
    Instance,   // the own instance, relative to AR2
    DataBlock,  // the one numbered `number`
    IndirectDb, // the data block whose number lies at `via`
    Slot,       // what slot `number` of the own function points to
    Actual,     // what the POINTER at `via` points to
    Formal,     // in the instance of a called function block, which the instruction names separately
};

struct Address {
    Region region = Region::Local;
    BC_OFFSET dis = 0;
    uint16_t number = 0;
    bool isWhole = true; // a variable or temporary itself, not a part or a reference into one
    bool isView = false; // in a variable declared with AT
    Temporary storage;
    Temporary offset; // bits added at run time; in the own instance they include AR2
    std::shared_ptr<const Address> via;

    Address movedBy(BC_OFFSET bits) const
    {
        Address moved = *this;
        moved.dis += bits;
        moved.isWhole = false;
        return moved;
    }

    // A pointer to it may name the caller's frame, and would then be wrong one call deeper.
    bool isBehindParameter() const { return region == Region::Slot || region == Region::Actual; }
};

struct Operand {
    enum class Kind : uint8_t {
        None,
        Number,       // of a label or a test statement, in `value`
        Constant,     // its bits in `value`
        LongConstant, // a STRING's characters or a DATE_AND_TIME, in `bytes`
        Nil,
        Variable,  // anything with an address, temporaries included
        Eno,       // the status bit BR
        Numbered,  // a block, a timer, a counter or an internal call, with its number in `value`
        Formal,    // a parameter of a called function; of an internal call with its number in `value`
        Reference, // temporary number `value`, which this instruction makes stand for memory
    };

    Kind kind = Kind::None;
    Type type = Type::Void;
    uint32_t value = 0;
    Address address;
    std::string bytes;
    const RGTypedesc* descriptor = nullptr;
    OperandClass operandClass = OperandClass::None;
    bool isTemporary = false;
    bool isBorn = false; // a temporary that this instruction defines
    uint16_t testOperand = kNoTestOperand;

    bool isObserved() const { return testOperand != kNoTestOperand; }
    bool isValueTemporary() const { return address.storage && address.isWhole; }

    // The piece of a variable that begins `bits` further.
    Operand part(Type partType, BC_OFFSET bits) const;

    // After its last read. A temporary that nothing else refers to dies here, and need not be saved any more.
    void release() { address = {}; }
};

Operand variableAt(Address address, Type type);
Operand valueOf(const Temporary& temporary);

// The address of what must be a variable.
const Address& addressOf(const Operand& operand);

// A constant for an item, with the type that gives its width.
struct Constant {
    Type type;
    uint32_t value;
};

constexpr Constant byte(uint32_t value)
{
    return {Type::Byte, value};
}

constexpr Constant word(uint32_t value)
{
    return {Type::Word, value};
}

constexpr Constant dword(uint32_t value)
{
    return {Type::DWord, value};
}

constexpr Constant integer(int32_t value)
{
    return {Type::Int, static_cast<uint32_t>(value)};
}

} // namespace codegen
