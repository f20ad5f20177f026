// Computes an operator on constants, in the types of the language and without any effect on the unit.
#pragma once

#include "optimizer/folding/value.h"

enum class ROInstructionErrors {
    None = 0,
    NoMemory = 1,
    RealNotRepresentable = 2, ///< too small; for a function also too large
    Overflow = 3,
    OutsideDomain = 4,
    ExponentTooLarge = 5,
    BadShiftCount = 6, ///< never outlives a fold
};

namespace optimizer {

/// A value, a refusal, or neither: types that the operator does not fold, and a division by zero, are left to run time.
struct Evaluation {
    std::optional<Value> value;
    ROInstructionErrors error = ROInstructionErrors::None;
};

/// `resultType` matters to ROUND and TRUNC only.
Evaluation evaluateUnary(INSTR_CODE code, RG_DATA_TYPES resultType, const Value& operand);
Evaluation evaluateBinary(INSTR_CODE code, const Value& left, const Value& right);

/// Halves go to the even neighbour, whatever the rounding mode of the process.
double roundToNearest(double value);

} // namespace optimizer
