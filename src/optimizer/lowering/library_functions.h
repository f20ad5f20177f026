// The operations that the machine does not have, and the functions of the standard library that stand in for them.
#pragma once

#include "icode/codes.h"

#include <cstdint>
#include <span>

class BCInstruction;

/// An instruction code with two types: for a conversion those of its result and its source, else those of its sources.
class ROInstrConvKey {
public:
    constexpr ROInstrConvKey(INSTR_CODE code, RG_DATA_TYPES type1, RG_DATA_TYPES type2)
        : code_(code), type1_(type1), type2_(type2)
    {
    }

    static ROInstrConvKey createKey(const BCInstruction& instruction);

    constexpr INSTR_CODE getInstrCode() const { return code_; }
    constexpr RG_DATA_TYPES getType1() const { return type1_; }
    constexpr RG_DATA_TYPES getType2() const { return type2_; }
    void setInstrCode(INSTR_CODE code) { code_ = code; }
    void setType1(RG_DATA_TYPES type) { type1_ = type; }
    void setType2(RG_DATA_TYPES type) { type2_ = type; }

    bool operator==(const ROInstrConvKey&) const = default;
    uint16_t hashValue() const
    {
        return static_cast<uint16_t>((static_cast<unsigned>(type1_) << 5 | static_cast<unsigned>(type2_)) << 5);
    }

private:
    INSTR_CODE code_;
    RG_DATA_TYPES type1_;
    RG_DATA_TYPES type2_;
};

namespace optimizer {

/// Its inputs have the types of the instruction's sources.
struct LibraryFunction {
    ROInstrConvKey key;
    const char* name;
    /// Only a default: the project's symbol of that name decides which block is called.
    uint16_t number;
    const char* firstInput;
    const char* secondInput; ///< null for a conversion
    RG_DATA_TYPES result;
};

std::span<const LibraryFunction> libraryFunctions();

/// Null for an instruction that the code generator translates itself.
const LibraryFunction* libraryFunctionFor(const BCInstruction& instruction);

} // namespace optimizer
