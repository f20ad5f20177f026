// The optimizer of one block. It simplifies the unit's instructions and lowers them to what the code generator
// translates. The outcome is in the error states: ROOptimizer's tells which pass has failed, and that pass's tells why.
#pragma once

#include "optimizer/elimination/rules.h"
#include "optimizer/error_state.h"
#include "optimizer/folding/const_opt.h"
#include "optimizer/jumps/jump_opt.h"
#include "optimizer/lowering/addr_converter.h"
#include "optimizer/lowering/instr_checker.h"
#include "optimizer/lowering/instr_converter.h"
#include "optimizer/messages.h"
#include "optimizer/options.h"
#include "optimizer/parameters/par_converter.h"
#include "optimizer/views/instruction_view.h"

#include <memory>
#include <string>
#include <unordered_set>

enum class ROOptimizerErrors {
    None = 0,
    NoMemory = 1,
    Inconsistent = 2,
    AlreadyReported = 3,
    AddressConversion = 4,     ///< ROAddrConverter tells more
    Folding = 5,               ///< ROConstOpt, and ROInstruction with its position
    JumpOptimization = 6,      ///< ROJumpOpt
    ParameterConversion = 7,   ///< ROParConverter
    InstructionConversion = 8, ///< ROInstrConverter
    ConversionWarning = 9,     ///< reserved: a block that lacks a library function is refused
    InstructionCheck = 10,     ///< ROInstrChecker
};

/// The number of a temporary.
using ROTmpNr = uint32_t;

class ROOptimizer : public ROPositionedErrorState<ROOptimizer, ROOptimizerErrors> {
public:
    using Cursor = optimizer::Cursor;
    using POS_TYPE = ::POS_TYPE;
    enum class ELIM_FLAG { Unchanged = 0, Changed = 1 };
    enum class DEL_FLAG { Kept = 0, Deleted = 1 };
    enum class VALUE_TYPE { Zero = 0, One = 1 };
    enum class UPD_TOP_FLAG { Leave = 0, Update = 1 };

    ROOptimizer(BCode* code, DBG_OPT_TYPE debug, RNG_CHK_OPT_TYPE rangeCheck,
                OK_FLAG_OPT_TYPE okFlag = OK_FLAG_OPT_TYPE::Off);
    ~ROOptimizer();

    /// Runs all passes, up to the first that fails; the unit is then of no further use. `tmpCounter` is the next free
    /// number for a temporary. `missingFunction` receives the name of a library function that the project lacks.
    void convAndOptBCode(uint32_t* tmpCounter, std::string& missingFunction);

    /// Clears the states of all passes, as is due between two blocks.
    static void resetAllErrors();

    // The passes.

    ELIM_FLAG elimConstConversions();
    ELIM_FLAG elimNeutralInstr();
    ELIM_FLAG elimEqualOpdInstr();
    ELIM_FLAG elimRedundantCopy();
    ELIM_FLAG elimTmpCopy();
    ELIM_FLAG insertTMPT();

    // One rule for one instruction. Whatever removes the instruction at a cursor leaves the cursor just before it.

    ELIM_FLAG checkForNeutralInstr(RONeutralInstrKey::OCC_TYPE occurrence, const BCInstructionOp& constant, Cursor& at);
    ELIM_FLAG checkForEqualOpds(Cursor& at);

    // Constants. Each gives null, and an error, for a type that it does not know.

    optimizer::OwnedOp createConstant(RG_DATA_TYPES type, VALUE_TYPE value);
    /// Logs a constant that does not fit, with a position sought from `at`.
    optimizer::OwnedOp convertConstant(const BCInstructionOp& constant, RG_DATA_TYPES target, const Cursor& at);
    static double roundToNearest(double value);

    // Editing.

    /// Deletes the instruction and all that computed its operands, or nothing when any of that is still needed.
    DEL_FLAG deleteInstr(Cursor& at);
    /// The same for the definition of a temporary at or before the cursor.
    DEL_FLAG deleteInstrRec(Cursor& at, ROTmpNr tmpNo);

    /// Whether every use of the instruction's result would read the same value from `replacement`.
    static bool canSubstitute(const Cursor& definition, const BCInstructionOp& replacement);
    /// Puts `replacement` into the uses of the temporary behind the cursor. `testOperand` is the replacement's.
    void substituteTmpOpd(const Cursor& at, const BCInstructionOp& replacement, UPD_TOP_FLAG update,
                          uint16_t testOperand, ROTmpNr tmpNo);
    /// For an instruction whose result has turned out to be this constant: removes it, or makes it a move.
    DEL_FLAG replaceByConstant(Cursor& at, const BCInstructionOp& constant);

    // Both do nothing without test information.
    void updateSuccTOPInstr(const Cursor& at, uint16_t testOperand, POS_TYPE position) const;
    void delSuccTOPInstr(const Cursor& at) const;

protected:
    ELIM_FLAG checkTMPL(const Cursor& at, const BCInstructionOp* operand);

private:
    void runPasses(uint32_t* tmpCounter, std::string& missingFunction);
    bool convertAddresses(uint32_t* tmpCounter);
    bool simplify();
    bool optimizeJumps();
    bool convertInstructions(std::string& missingFunction);
    bool convertParameters(uint32_t* tmpCounter);
    bool checkInstructions();
    static bool passed(bool hasFailed, ERRORS failure);

    /// Walks the list with a rule, up to the first error.
    template <typename Rule>
    ELIM_FLAG applyToAll(Rule rule);
    static ELIM_FLAG finishPass(bool hasChanged);

    ELIM_FLAG replaceByResult(Cursor& at, RES_TYPE result);
    ELIM_FLAG mergeIntoDefinition(Cursor& move, const ROParConverter& checks);
    DEL_FLAG deleteDefinitions(Cursor& at, Cursor from, std::unordered_set<ROTmpNr> wanted);
    bool hasTestInformation() const { return debug_ != DBG_OPT_TYPE::Off; }
    bool clearsOkOnFaults() const { return okFlag_ != OK_FLAG_OPT_TYPE::Off; }
    Cursor firstInstruction() const;

    DBG_OPT_TYPE debug_;
    RNG_CHK_OPT_TYPE rangeCheck_;
    OK_FLAG_OPT_TYPE okFlag_;
    BCode& code_;
    std::unique_ptr<optimizer::EliminationRules> rules_;
    std::unordered_set<ROTmpNr> deletedTemporaries_;
};

template <typename Rule>
ROOptimizer::ELIM_FLAG ROOptimizer::applyToAll(Rule rule)
{
    return optimizer::guarded(setError, [&] {
        bool hasChanged = false;
        for (Cursor at = firstInstruction(); at && !hasError(); ++at)
            hasChanged |= rule(at) == ELIM_FLAG::Changed;
        return finishPass(hasChanged);
    });
}
