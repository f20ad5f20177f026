// The vocabulary of the KX statement list: operations, and the parts that describe an operand.
// docs/controller.md says what each of them does. A1 and A2 are the two accumulators.
#pragma once

#include <cstdint>

namespace controller {

enum class Operation : uint8_t {
    None = 0,

    // Bit logic
    And = 1,
    AndNot = 2,
    Or = 3, // without an operand: between two AND groups
    OrNot = 4,
    Xor = 5,
    XorNot = 6,
    Assign = 9,
    OpenOr = 155,
    CloseNesting = 235,
    Set = 231,
    Not = 232,
    Clear = 233,
    Save = 237,
    CompareInt = 103,
    CompareReal = 104,
    CompareDint = 105,

    // Moves
    Load = 16,
    Transfer = 17,
    LoadAr1 = 18,
    LoadAr2 = 19,
    TransferAr1 = 20,
    TransferAr2 = 21,
    Ar1ToAccu = 207,
    Ar2ToAccu = 208,
    AccuToAr1 = 246,
    AccuToAr2 = 248,
    AddAr1 = 143,
    AddAr2 = 144,
    SwapAccus = 227,
    Push = 229,
    SwapArs = 250,
    Open = 80,
    LoadDbNumber = 221,
    LoadDiNumber = 222,
    SwapDbs = 251,

    // A1 := A2 op A1
    AddInt = 210,
    SubInt = 211,
    MulInt = 212,
    DivInt = 213,
    AddDint = 214,
    SubDint = 215,
    MulDint = 216,
    DivDint = 217,
    ModDint = 218,
    AddReal = 223,
    SubReal = 224,
    MulReal = 225,
    DivReal = 226,

    // A1 with a constant or, when there is no operand, with A2
    AndWord = 147,
    OrWord = 148,
    XorWord = 149,
    AndDword = 150,
    OrDword = 151,
    XorDword = 152,
    ShiftLeftDword = 134,
    ShiftLeftWord = 135,
    ShiftRightDword = 136,
    ShiftRightWord = 137,
    RotateLeft = 140,
    RotateRight = 141,

    // A1 alone
    AddConstant = 131,
    InvertInt = 176,
    NegateInt = 177,
    InvertDint = 178,
    NegateDint = 179,
    NegateReal = 180,
    Abs = 181,
    Sqrt = 182,
    Ln = 184,
    Exp = 185,
    Sin = 186,
    Asin = 187,
    Cos = 188,
    Acos = 189,
    Tan = 190,
    Atan = 191,
    BcdToInt = 194,
    IntToBcd = 195,
    BcdToDint = 196,
    DintToBcd = 197,
    DintToReal = 198,
    Round = 200,
    Truncate = 203,
    IntToDint = 204,

    // Timers and counters
    SetCounter = 7,
    Reset = 8,
    StartExtendedPulse = 39,
    LoadBcd = 42,
    StartOffDelay = 43,
    StartStoredOnDelay = 44,
    StartOnDelay = 45,
    StartPulse = 46,
    CountDown = 59,
    CountUp = 60,

    // Control flow
    Jump = 112,
    JumpIfTrue = 113,
    JumpIfOverflow = 114,
    JumpIfZero = 115,
    JumpIfNotZero = 116,
    JumpIfNegative = 117,
    JumpIfFalse = 119,
    Loop = 128,
    Call = 64,
    Parameter = 255, // behind the call of a function: first the count, then one slot for each parameter
    BlockEnd = 238,
};

enum class Area : uint8_t {
    None = 0,
    Peripheral = 1,
    Input = 2,
    Output = 3,
    Memory = 4,
    Db = 5, // the block open in the DB register; with Size::Block the register itself
    Di = 6, // likewise for DI
    Local = 7,
    Timer = 8,
    Counter = 9,
    Constant = 10,
    Parameter = 11, // no area of its own: a slot or an address register names it
    Fc = 12,
    Fb = 13,
    Sfc = 14,
    Sfb = 15,
};

// What an item without an area refers to.
enum class Condition : uint8_t {
    None = 0,
    Label = 16, // of a jump
    Count = 16, // of Operation::Parameter
    Greater = 19,
    Less = 21,
    NotEqual = 23, // in bit logic: the last result was not zero
    Equal = 25,
    GreaterOrEqual = 27,
    LessOrEqual = 29,
    BinaryResult = 31, // BR, which carries ENO
};

enum class Size : uint8_t {
    None = 0, // also timers and counters
    Bit = 1,
    Byte = 2,
    Word = 3,
    Dword = 4,
    Block = 5,
    Bits64 = 6, // no instruction takes these two
    Bits48 = 7,
};

enum class Mode : uint8_t {
    None = 0,
    Direct = 1,      // an address, a constant or a number
    SlotNumber = 2,  // the number in the low word of a slot
    Slot = 3,        // Area::Parameter: the memory that a slot points to; Area::Constant: the slot itself
    CrossingAr1 = 4, // the register gives area and address, the item an offset in bits
    CrossingAr2 = 5,
    InternalAr1 = 6, // the item gives the area and an offset in bits, the register the address
    InternalAr2 = 7,
    NumberInDb = 13, // the number in a word of that area
    NumberInDi = 14,
    NumberInLocal = 15,
};

// How a listing spells the constant of a load. It has no effect on execution.
enum class Format : uint8_t {
    None = 0,
    Real = 1,
    Return = 1, // of Operation::BlockEnd: it stands for a RETURN
    Integer = 3,
    Pointer = 4,
    Character = 5,
    HexByte = 6,
    Hex = 7,
    Time = 9,
    Date = 10,
    TimeOfDay = 11,
    JvTime = 12,
};

// The top byte of an area pointer; the low 24 bits are the address in bits.
enum class PointerArea : uint8_t {
    Peripheral = 0x80,
    Input = 0x81,
    Output = 0x82,
    Memory = 0x83,
    Db = 0x84,
    Di = 0x85,
    Local = 0x86,
    CallerLocal = 0x87,
};

constexpr uint32_t kPointerAddressMask = 0x00FF'FFFF;

constexpr uint32_t areaPointer(PointerArea area, uint32_t bitAddress)
{
    return static_cast<uint32_t>(area) << 24 | (bitAddress & kPointerAddressMask);
}

constexpr bool isRegisterIndirect(Mode mode)
{
    return mode >= Mode::CrossingAr1 && mode <= Mode::InternalAr2;
}

// The functions that are built into the controller.
constexpr uint16_t kSfcBlockMove = 20;    // SRCBLK: ANY, RET_VAL: INT, output DSTBLK: ANY
constexpr uint16_t kSfcRealToText = 1030; // IN: REAL, RET_VAL: STRING
constexpr uint16_t kSfcTextToReal = 1039; // IN: STRING, RET_VAL: REAL

} // namespace controller
