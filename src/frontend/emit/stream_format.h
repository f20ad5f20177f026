// The three streams in which the front end hands a block's statements to the driver's converter. All is little-endian.
//
//   Instructions  a header of zeros, then one InstructionRecord after the other
//   Operands      one OperandRecord after the other, numbered from 1
//   Constants     each a data type as tag, then its value, and addressed by the offset of the tag:
//                   CHAR                           the character
//                   DWORD, DINT, REAL              32 bits
//                   TIME, TIME_OF_DAY, JVTIME      32 bits of milliseconds
//                   DATE                           day, month, 16 bits of year
//                   DATE_AND_TIME                  a TIME_OF_DAY, then a DATE
//                   STRING                         maximum length, length, the characters
#pragma once

#include "frontend/types/object_class.h"
#include "host/byte_order.h"
#include "icode/codes.h"
#include "testinfo/codes.h"

namespace frontend {

inline constexpr size_t kInstructionHeaderSize = 24;
inline constexpr size_t kMaxConstantsSize = 65536;
inline constexpr size_t kMaxOperandRecords = 65500;

inline constexpr uint8_t kDataTypeMask = 0x1F;

enum class OperandForm : uint8_t {
    Immediate = 0, // without a data type, a plain number or no operand at all
    Constant = 1,  // the value is an offset into the constants
    Temporary = 2,
    Record = 3, // the value is the number of an operand record
};

} // namespace frontend

// An operand of an instruction. All zero is no operand.
struct CG_BC_B_OPND {
    static constexpr size_t kSize = 20;

    uint16_t line = 0;
    uint16_t column = 0;
    RG_IDENT_KIND identKind = RG_IDENT_KIND::Other;
    RG_DATA_TYPES type = RG_DATA_TYPES::Void;
    bool testFlag = false; // a TestOperands instruction follows and names its test operand
    frontend::OperandForm form = frontend::OperandForm::Immediate;
    uint32_t value = 0;    // only the number of a temporary has more than 16 bits
    uint8_t maxLength = 0; // of a STRING temporary; 0 is 254
    bool isDefinition = false;
    bool isLastUse = false;

    void store(uint8_t* bytes) const
    {
        host::storeLittle<uint16_t>(bytes, line);
        host::storeLittle<uint16_t>(bytes + 2, column);
        bytes[4] = static_cast<uint8_t>(identKind);
        bytes[8] = static_cast<uint8_t>(static_cast<int>(type) | testFlag << 5 | static_cast<int>(form) << 6);
        host::storeLittle<uint32_t>(bytes + 12, value);
        bytes[16] = maxLength;
        bytes[18] = static_cast<uint8_t>(isDefinition | isLastUse << 1);
    }

    static CG_BC_B_OPND load(const uint8_t* bytes)
    {
        return {.line = host::loadLittle<uint16_t>(bytes),
                .column = host::loadLittle<uint16_t>(bytes + 2),
                .identKind = static_cast<RG_IDENT_KIND>(bytes[4]),
                .type = static_cast<RG_DATA_TYPES>(bytes[8] & frontend::kDataTypeMask),
                .testFlag = (bytes[8] >> 5 & 1) != 0,
                .form = static_cast<frontend::OperandForm>(bytes[8] >> 6),
                .value = host::loadLittle<uint32_t>(bytes + 12),
                .maxLength = bytes[16],
                .isDefinition = (bytes[18] & 1) != 0,
                .isLastUse = (bytes[18] & 2) != 0};
    }
};

namespace frontend {

struct InstructionRecord {
    static constexpr size_t kSize = 64;
    using Bytes = std::array<uint8_t, kSize>;

    INSTR_CODE code{};
    CG_BC_B_OPND z;
    CG_BC_B_OPND q1;
    CG_BC_B_OPND q2;

    Bytes bytes() const
    {
        Bytes result{static_cast<uint8_t>(code)};
        z.store(&result[4]);
        q1.store(&result[24]);
        q2.store(&result[44]);
        return result;
    }

    static InstructionRecord load(const uint8_t* bytes)
    {
        return {static_cast<INSTR_CODE>(bytes[0]), CG_BC_B_OPND::load(bytes + 4), CG_BC_B_OPND::load(bytes + 24),
                CG_BC_B_OPND::load(bytes + 44)};
    }
};

// A variable, parameter, address or block that instructions refer to.
struct OperandRecord {
    static constexpr size_t kSize = 20;
    using Bytes = std::array<uint8_t, kSize>;

    ObjectClass objectClass = ObjectClass::None;
    RG_DATA_TYPES type = RG_DATA_TYPES::Void;
    bool isView = false;
    uint16_t number = 0;  // of the block, data block, timer, counter, flag or internal call
    uint32_t address = 0; // in bits for a BOOL, else in bytes; or the key in the local data list; or a parameter number
    uint32_t typeKey = 0; // in the type table; for a parameter of a block, that block's RG_BLOCK_KIND
    uint8_t widthCode = 0; // of an absolute address

    Bytes bytes() const
    {
        Bytes result{static_cast<uint8_t>(objectClass)};
        result[2] = static_cast<uint8_t>(static_cast<int>(type) | isView << 7);
        host::storeLittle<uint16_t>(&result[4], number);
        host::storeLittle<uint32_t>(&result[8], address);
        host::storeLittle<uint32_t>(&result[12], typeKey);
        result[16] = widthCode;
        return result;
    }

    static OperandRecord load(const uint8_t* bytes)
    {
        return {.objectClass = static_cast<ObjectClass>(bytes[0]),
                .type = static_cast<RG_DATA_TYPES>(bytes[2] & kDataTypeMask),
                .isView = bytes[2] >> 7 != 0,
                .number = host::loadLittle<uint16_t>(bytes + 4),
                .address = host::loadLittle<uint32_t>(bytes + 8),
                .typeKey = host::loadLittle<uint32_t>(bytes + 12),
                .widthCode = bytes[16]};
    }
};

// The class that the operand of a record has in the intermediate code.
constexpr OperandClass operandClassOf(ObjectClass objectClass)
{
    switch (objectClass) {
    case ObjectClass::Input: return OperandClass::Input;
    case ObjectClass::Output: return OperandClass::Output;
    case ObjectClass::Memory: return OperandClass::Memory;
    case ObjectClass::PeripheralInput: return OperandClass::PeripheralInput;
    case ObjectClass::PeripheralOutput: return OperandClass::PeripheralOutput;
    case ObjectClass::MachineFlag: return OperandClass::MachineFlag;
    case ObjectClass::OwnFbInput: return OperandClass::OwnFbInput;
    case ObjectClass::OwnFbOutput: return OperandClass::OwnFbOutput;
    case ObjectClass::OwnFbInOut: return OperandClass::OwnFbInOut;
    case ObjectClass::OwnFcInput: return OperandClass::OwnFcInput;
    case ObjectClass::OwnFcOutput: return OperandClass::OwnFcOutput;
    case ObjectClass::OwnFcInOut: return OperandClass::OwnFcInOut;
    case ObjectClass::CalledFbInput: return OperandClass::CalledFbInput;
    case ObjectClass::CalledFbOutput: return OperandClass::CalledFbOutput;
    case ObjectClass::CalledFbInOut: return OperandClass::CalledFbInOut;
    case ObjectClass::CalledFcInput: return OperandClass::CalledFcInput;
    case ObjectClass::CalledFcOutput: return OperandClass::CalledFcOutput;
    case ObjectClass::CalledFcInOut: return OperandClass::CalledFcInOut;
    case ObjectClass::LocalStatic: return OperandClass::LocalStatic;
    case ObjectClass::LocalDynamic: return OperandClass::LocalDynamic;
    case ObjectClass::DataBlockArea: return OperandClass::DataBlockArea;
    case ObjectClass::Timer: return OperandClass::Timer;
    case ObjectClass::Counter: return OperandClass::Counter;
    case ObjectClass::OB: return OperandClass::OB;
    case ObjectClass::FB: return OperandClass::FB;
    case ObjectClass::FC: return OperandClass::FC;
    case ObjectClass::SFB: return OperandClass::SFB;
    case ObjectClass::SFC: return OperandClass::SFC;
    case ObjectClass::DB: return OperandClass::DB;
    case ObjectClass::SDB: return OperandClass::SDB;
    case ObjectClass::InternalCall: return OperandClass::InternalCall;
    case ObjectClass::InternalCallInput: return OperandClass::InternalCallInput;
    case ObjectClass::InternalCallOutput: return OperandClass::InternalCallOutput;
    default: return OperandClass::None;
    }
}

} // namespace frontend
