// The dictionaries of the operations whose result is known without computing: those with a neutral or absorbing
// constant, and those with two equal operands.
#pragma once

#include "base/error_state.h"
#include "icode/constants/constant.h"
#include "optimizer/editing/instructions.h"

#include <array>
#include <optional>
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

    /// Whether a key made of these would equal this one, without making it.
    bool matches(INSTR_CODE code, OCC_TYPE occurrence, const BCInstructionOp& constant) const;
    static uint16_t hashOf(INSTR_CODE code, OCC_TYPE occurrence, const BCInstructionOp& constant);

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

struct Value;

/// The 32-bit constants of the keys lie in the unit's constant list for as long as the rules live. They are made when
/// the rules are, before the passes make constants of their own, so that the numbers of those stay as they are.
///
/// The rules of one unit cannot serve another: a key's constant equals an operand that refers to the same entry
/// number of the constant list, which in another unit is another constant.
class EliminationRules {
public:
    using OCC_TYPE = RONeutralInstrKey::OCC_TYPE;

    explicit EliminationRules(BCode& code);
    ~EliminationRules();

    std::optional<RES_TYPE> neutralResult(INSTR_CODE code, OCC_TYPE occurrence, const BCInstructionOp& constant) const;
    /// The same rules for a value that is known without being a constant of the unit.
    static std::optional<RES_TYPE> neutralResultOf(INSTR_CODE code, OCC_TYPE occurrence, const Value& constant);
    /// For two equal operands of the type.
    static std::optional<RES_TYPE> equalOperandsResult(INSTR_CODE code, RG_DATA_TYPES type);
    /// Whether the operation that a rule removes could fail at run time, which clears OK where the block asks for it:
    /// a REAL that is infinite or not a number passes through, or an integer is divided by what may be 0.
    static bool mayHideAFault(INSTR_CODE code, RG_DATA_TYPES type, bool isDivisorConstant);

private:
    struct Entry {
        RONeutralInstrKey key;
        RG_DATA_TYPES type;
        /// Of the hashed table that the rules were first kept in: only keys of one bucket were ever compared, and a
        /// comparison with a constant that does not resolve is an error of the unit.
        uint16_t bucket;
        RES_TYPE result;
    };
    using Rules = std::vector<Entry>;

    static constexpr size_t kCodes = 256;

    void enterNeutralRules(RG_DATA_TYPES type);
    void enter(INSTR_CODE code, OCC_TYPE occurrence, const BCInstructionOp& constant, RES_TYPE result);
    Rules& rulesAt(INSTR_CODE code, OCC_TYPE occurrence);
    const Rules& rulesAt(INSTR_CODE code, OCC_TYPE occurrence) const;

    BCode& code_;
    std::vector<BCConstRef> constants_;
    /// By code and place of the constant.
    std::array<Rules, 2 * kCodes> neutral_;
};

} // namespace optimizer
