// Decides which actual may be passed to which formal parameter, and rewrites the calls of a block so that every actual
// is in a form that the calling convention can pass.
#pragma once

#include "icode/codes.h"
#include "optimizer/error_state.h"
#include "optimizer/options.h"
#include "optimizer/parameters/par_keys.h"

#include <cstdint>
#include <optional>

class BCode;

namespace optimizer {
struct ParDictionaries;
}

enum class ROParConverterErrors {
    None = 0,
    NoMemory = 1,
    Inconsistent = 2,      ///< a class or data type that no parameter has, or instructions that do not fit together
    IllegalAssignment = 3, ///< already logged
    TemporariesExhausted = 4,
};

class ROParConverter : public ROPositionedErrorState<ROParConverter, ROParConverterErrors> {
public:
    using DBG_OPT = DBG_OPT_TYPE;
    enum class VALID_TYPE { Invalid = 0, Valid = 1 };

    /// `tmpCounter` is the next free number for a temporary. Without it and without a unit, the converter serves for
    /// the checks alone.
    ROParConverter(DBG_OPT debug, BCode* code, uint32_t* tmpCounter);

    // `actualClass` counts only when `actualKind` is Operand. An illegal assignment is not an error of the converter,
    // but a formal without a key is.

    /// For a parameter of a called function block.
    VALID_TYPE chkFBParAssign(OperandClass formalClass, RG_DATA_TYPES formalType, InstructionOpKind actualKind,
                              OperandClass actualClass) const;
    /// For a parameter of a called function or of an internal call. Any other formal is invalid, without an error.
    VALID_TYPE chkFCParAssign(OperandClass formalClass, RG_DATA_TYPES formalType, InstructionOpKind actualKind,
                              OperandClass actualClass) const;

    // Each gives nothing, and the error Inconsistent, for a formal of another family or of a type without a class.

    std::optional<ROFBParKey> createFBDictKey(OperandClass formalClass, RG_DATA_TYPES formalType,
                                              InstructionOpKind actualKind, OperandClass actualClass) const;
    std::optional<ROFCParKey> createFCDictKey(OperandClass formalClass, RG_DATA_TYPES formalType,
                                              InstructionOpKind actualKind, OperandClass actualClass) const;
    std::optional<ROICParKey> createICDictKey(OperandClass formalClass, RG_DATA_TYPES formalType,
                                              InstructionOpKind actualKind, OperandClass actualClass) const;

    /// Rewrites the unit's instructions. True when an in-out of a function block got its copy back; success or
    /// failure is the error state.
    bool convParams() const;

private:
    class Walk;

    DBG_OPT debug_;
    uint32_t* tmpCounter_;
    BCode* code_;
    const optimizer::ParDictionaries* dictionaries_;
};
