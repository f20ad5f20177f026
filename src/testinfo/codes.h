// The numbered codes of the test information. All of them are streamed as one byte.
#pragma once

#include <cstdint>

/// The class tags of the records.
enum class TI_CLASSES : uint8_t {
    Statement = 1,
    VariableOperand = 3,  // TIVarOpd
    ArrayOperand = 4,     // TIArrOpd
    ConstantOperand = 5,  // TICstOpd
    TemporaryOperand = 6, // TITmpOpd
    StructOperand = 7,    // TIStrOpd
    ComponentInfo = 8,
    LocalVariable = 10,     // TILocVar
    CalledParameter = 11,   // TISonPar
    GlobalArea = 13,        // TIGlobArea
    GlobalDataBlock = 14,   // TIGlobDB
    MachineFlag = 15,       // TIMFLVar
    IndirectArea = 17,      // TIIndicArea
    IndirectDataBlock = 18, // TIIndicDB
};

/// How the source names an operand.
enum class RG_IDENT_KIND : uint8_t { Other = 0, AbsoluteAddress = 1, ProjectSymbol = 2 };

/// The role of a test operand in an access such as motor[i].speed.
enum class TOP_USES : uint8_t {
    Variable = 0, // or an array
    StructRoot = 1,
    Component = 2,
    Index = 3,
    Instance = 4,
};

enum class VISIBLES : uint8_t { Hidden = 0, Visible = 1 };

/// An index into the operand table or the variable array that names nothing.
inline constexpr int32_t kNoTestIndex = -1;
