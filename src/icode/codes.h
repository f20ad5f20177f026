// The numbered codes of the intermediate code: data types, block kinds, instruction codes and class tags.
// All of them are streamed as one byte, so their values never change.
#pragma once

#include <cstdint>

/// A length, an alignment or an address, counted in bits.
using BC_OFFSET = uint32_t;

enum class RG_DATA_TYPES : uint8_t {
    Void = 0,
    Bool = 1,
    Byte = 2,
    Char = 3,
    Word = 4,
    Int = 5,
    DWord = 6,
    DInt = 7,
    Real = 8,
    Date = 9,
    TimeOfDay = 10,
    Time = 11,
    JvTime = 12,
    DateAndTime = 14,
    Array = 16,
    Struct = 17,
    Address = 18, // a temporary that addresses an element or a component; its type reference tells of what
    String = 19,
    Pointer = 20,
    Any = 22,
    BlockFb = 23,
    BlockFc = 24,
    BlockDb = 25,
    BlockSdb = 26,
    Instance = 27, // of a function block or a system function block
    Counter = 28,
    Timer = 29,
    AnyValue = 30,     // a temporary that holds the 80 bits of an ANY
    PointerValue = 31, // a temporary that holds the 48 bits of a POINTER

    /// Known to the front end only: the classes of literals, peripheral addresses and the generic parameter types.
    BitNumber = 48,   // 0 or 1
    ByteNumber = 49,  // up to 255
    WordNumber = 50,  // a larger decimal literal
    WordDigits = 51,  // a based literal up to 16#FFFF
    DWordDigits = 52, // a larger based literal
    CharString = 53,  // a string literal of one character
    PeripheralWord = 55,
    PeripheralDWord = 56,
    Erroneous = 57, // passes every check, so that an error is reported once
    AnyInt = 82,
    AnyNum = 83,
    AnyBit = 84,
    AnyPointer = 85,
    AnyNumTimeString = 86,
    AnyElementary = 87,
    AnyType = 88,
};

/// The block store and the front end number the kinds of block differently.
enum class RG_BLOCK_KIND : uint8_t {
    None = 0,
    OB = 1,
    FB = 2,
    SFB = 3,
    FC = 4,
    SFC = 5,
    DB = 6,
    SDB = 7,
    InternalCall = 8,
};

/// Z is the result of an instruction, Q1 and Q2 are its sources.
enum class INSTR_CODE : uint8_t {
    And = 0,
    Or = 8,
    Xor = 12,
    RotateLeft = 16,
    RotateRight = 18,
    ShiftLeft = 20,
    ShiftRight = 22,
    Mod = 24,
    Add = 32,
    Sub = 36,
    Mul = 40,
    Div = 44,

    /// Symbolic address steps. The optimizer lowers them; the code generator rejects them.
    Index = 48,         // Z := element Q2 of the array Q1
    IndexPrologue = 52, // announces subscript number Q2 of the array Q1
    Select = 56,        // Z := component number Q2 of the structure or instance Q1

    Neg = 64,
    Not = 68,
    Round = 72,
    Trunc = 74,
    Abs = 78,
    Move = 80,       // Z := Q1
    MoveBlock = 84,  // Z := Q1, for structured values
    Convert = 88,    // Z := Q1 converted to the type of Z
    ConvertBcd = 89, // the same from or to binary-coded decimal

    Equal = 96,
    NotEqual = 104,
    GreaterEqual = 112,
    Greater = 116,
    LessEqual = 120,
    Less = 124,

    Enter = 128,
    Exit = 132,
    Label = 136, // Q1 is the label's number, as in all jumps
    Return = 140,
    Jump = 144,
    Call = 152,
    FcInputParam = 160,
    FcOutputParam = 168,
    FbOutputParam = 176,
    FbInputParam = 184,
    JumpIfTrue = 192,   // Q2 is the condition
    JumpReserved = 193, // counts as a jump, but is neither written nor translated
    JumpIfFalse = 200,

    ArcCos = 208,
    ArcSin = 209,
    ArcTan = 210,
    Cast = 211, // Z stands for the storage of Q1, seen as another type
    Cos = 212,
    Exp = 213,
    Ln = 214,
    Reference = 215, // Z stands for the storage Q2 bits behind the start of Q1
    Sin = 216,
    Sqrt = 217,
    Tan = 218,

    TmpBorn = 219,
    TestOperands = 224, // the test operand numbers for Z, Q1 and Q2 of the instruction before it
    TestStatement = 232,
    LineMarker = 242,
    TmpDied = 248,
    Nop = 255,
};

/// In a TestOperands instruction: the operand in this place is not observed.
inline constexpr uint16_t kNoTestOperand = 0xFFFF;

/// The labels of the source are numbered below this, the generated ones from here on.
inline constexpr uint16_t kFirstGeneratedLabel = 2000;

/// Whether an instruction operand stands for memory elsewhere or is a value of its own.
enum class REFR_VAL : uint8_t { Refr = 0, NoRefr = 1 };

/// What one occurrence of a temporary means for its life.
enum class STATUS_TYPE : uint8_t {
    Born = 0,    // TMG: defined here
    Live = 1,    // TML: used here and again later
    LastUse = 2, // TMT
    Dead = 12,   // the code generator has released it
};

/// Whether a temporary must lie in the local data area, or may be kept in a register.
enum class AREA_TYPE : uint8_t { LocalData = 0, General = 1 };

enum class PARAM_KIND : uint8_t { Input = 0, Output = 1, InOut = 2, Static = 3 };

/// RGTypedesc::CLASS_TYPE
enum class TypeClass : uint8_t { Elementary = 0, Array = 1, Struct = 2, String = 3, Instance = 4 };

/// BCConstant::CLASS_TYPE
enum class ConstantClass : uint8_t {
    DWord = 0,
    DInt = 1,
    Real = 2,
    Time = 3,
    JvTime = 4,
    TimeOfDay = 5,
    Date = 6,
    DateAndTime = 7,
    String = 8,
};

/// BCInstructionOp::CLASS_TYPE
enum class InstructionOpClass : uint8_t {
    Temporary = 0, // BCTMP
    Number = 1,    // BCNUM
    Constant = 2,  // BCCST
    Operand = 3,   // BCOPD
    BoolConst = 4, // BCBoolConst, and so on
    ByteConst = 5,
    CharConst = 6,
    WordConst = 7,
    IntConst = 8,
    PointerConst = 9,
    AnyConst = 10,
};

/// BCInstructionOp::OP_KIND
enum class InstructionOpKind : uint8_t { Temporary = 0, Number = 1, Immediate = 2, Constant = 3, Operand = 4 };

/// BCOperand::CLASS_TYPE
enum class OperandClass : uint8_t {
    None = 0,
    Input = 1,            // BCoE
    Output = 2,           // BCoA
    Memory = 3,           // BCoM
    PeripheralInput = 4,  // BCoPE
    PeripheralOutput = 5, // BCoPA
    MachineFlag = 6,      // BCoMFL
    OwnFbInput = 7,       // BCoFBEP
    OwnFbOutput = 8,      // BCoFBAP
    OwnFbInOut = 9,       // BCoFBDP
    OwnFcInput = 10,      // BCoFCEP
    OwnFcOutput = 11,     // BCoFCAP
    OwnFcInOut = 12,      // BCoFCDP
    CalledFbInput = 13,   // BCoSFBEP
    CalledFbOutput = 14,  // BCoSFBAP
    CalledFbInOut = 15,   // BCoSFBDP
    CalledFcInput = 16,   // BCoSFCEP
    CalledFcOutput = 17,  // BCoSFCAP
    CalledFcInOut = 18,   // BCoSFCDP
    LocalStatic = 19,     // BCoLSD
    LocalDynamic = 20,    // BCoLDD
    DataBlockArea = 21,   // BCoDBBER
    Timer = 22,           // BCoT
    Counter = 23,         // BCoZ
    OB = 24,              // BCoOB, and so on
    FB = 25,
    FC = 26,
    SFB = 27,
    SFC = 28,
    DB = 29,
    SDB = 30,
    InternalCall = 31,       // BCoICall
    InternalCallInput = 32,  // BCoICEP
    InternalCallOutput = 33, // BCoICAP
};

/// BCOperand::KIND
enum class OperandKind : uint8_t {
    LocalStatic = 0,    // BCoLSD
    LocalDynamic = 1,   // BCoLDD
    Parameter = 2,      // BCParam
    GlobalVariable = 3, // BCGlobVar
    TimerOrCounter = 4, // BCFctElem
    MachineFlag = 5,    // BCoMFL
    Block = 6,          // BCBlock
};

/// BCParam::SUB_KIND
enum class ParameterFamily : uint8_t { InternalCall = 0, FC = 1, FB = 2 };

/// BCSSBEntry::CLASS_TYPE
enum class InterfaceEntryClass : uint8_t { FC = 0, FB = 1 };
