// The dictionaries of the operations whose result is known without computing: those with a neutral or absorbing
// constant, and those with two equal operands.
#pragma once

#include "base/error_state.h"
#include "icode/constants/constant.h"
#include "optimizer/dictionary.h"
#include "optimizer/editing/instructions.h"

#include <vector>

/// Zero and one are of the result's type; one is TRUE for a BOOL.
enum class RES_TYPE { Zero = 1, One = 2, Q1 = 3, Q2 = 4 };

enum class RONeutralInstrKeyErrors { None = 0, NoMemory = 1, NotHashable = 2 };

class RONeutralInstrKey : public RGErrorState<RONeutralInstrKey, RONeutralInstrKeyErrors> {
public:
    /// Which operand is the constant.
    enum class OCC_TYPE { Q1 = 0, Q2 = 1 };

    RONeutralInstrKey(INSTR_CODE code, OCC_TYPE occurrence, const BCInstructionOp& constant);
    RONeutralInstrKey(const RONeutralInstrKey& other);

    /// Whether a rule can have this operand in its key: it is a constant bit string or number.
    static bool isCandidate(const BCInstructionOp* operand);

    bool operator==(const RONeutralInstrKey& other) const;
    uint16_t hashValue() const;

private:
    INSTR_CODE code_;
    OCC_TYPE occurrence_;
    optimizer::OwnedOp constant_;
};

class ROEqualOpdKey {
public:
    explicit ROEqualOpdKey(INSTR_CODE code) : code_(code) {}

    bool operator==(const ROEqualOpdKey&) const = default;
    uint16_t hashValue() const { return static_cast<uint16_t>(code_); }

private:
    INSTR_CODE code_;
};

class RONeutralInstrValue {
public:
    explicit RONeutralInstrValue(RES_TYPE result) : result_(result) {}

    RES_TYPE getValue() const { return result_; }

private:
    RES_TYPE result_;
};

using ROEqualOpdValue = RONeutralInstrValue;

namespace optimizer {

/// The 32-bit constants of the keys lie in the unit's constant list for as long as the rules live.
class EliminationRules {
public:
    explicit EliminationRules(BCode& code);
    ~EliminationRules();

    Dictionary<RONeutralInstrKey, RONeutralInstrValue> neutral;
    Dictionary<ROEqualOpdKey, ROEqualOpdValue> equalOperands;

private:
    void enterNeutralRules(RG_DATA_TYPES type);

    BCode& code_;
    std::vector<BCConstRef> constants_;
};

} // namespace optimizer
