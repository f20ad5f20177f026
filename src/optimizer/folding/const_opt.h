// Evaluates the instructions whose operands are constants, and regroups chains so that their constants meet.
#pragma once

#include "base/error_state.h"
#include "optimizer/editing/cursor.h"
#include "optimizer/views/instruction_view.h"

class ROOptimizer;

namespace optimizer {
struct TestOperands;
}

enum class ROConstOptErrors { None = 0, NoMemory = 1 };

/// A constant that cannot be computed is reported through the state of ROInstruction. Whatever removes the instruction
/// at a cursor leaves the cursor just before it.
class ROConstOpt : public RGErrorState<ROConstOpt, ROConstOptErrors> {
public:
    using Cursor = optimizer::Cursor;

    ROConstOpt(ROOptimizer* owner, BCode* code) : optimizer_(*owner), code_(*code) {}

    FOLD_FLAG foldPass();
    FOLD_FLAG foldAct();

    /// Folds one instruction and removes it with its test operands.
    FOLD_FLAG foldInstr(Cursor& at);

    /// Regroups the chain that starts here, if this is an operator with a constant.
    FOLD_FLAG checkForActFold(Cursor& at);
    FOLD_FLAG foldInstrSeq(Cursor& first);

    // The rewrites of two instructions of a chain, each with a constant: both commutative, only the second, and only
    // the first.

    FOLD_FLAG foldCommutInstr(Cursor& first, const Cursor& second);
    FOLD_FLAG foldCommutSecInstr(Cursor& first, const Cursor& second);
    FOLD_FLAG foldCommutTrigInstr(Cursor& first, const Cursor& second);

    /// Replaces the test operands of an instruction.
    static void createTOPInstr(const optimizer::TestOperands& numbers, const Cursor& at);
    static void swapTOPInstr(BCInstruction& instruction);

private:
    struct Link;

    FOLD_FLAG foldEach(FOLD_FLAG (ROConstOpt::*step)(Cursor&));
    FOLD_FLAG foldOne(Cursor& at);
    FOLD_FLAG regroup(Cursor& first, const Link& newFirst, const Cursor& second, const Link& newSecond);

    ROOptimizer& optimizer_;
    BCode& code_;
};
