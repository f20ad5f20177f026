// Run-time checks that clear the OK flag.
#include "codegen/emitter/ok_check.h"

namespace codegen {

void OkCheck::jumpTo(std::optional<Label>& label, Operation jump)
{
    if (!label)
        label = cg_.newLabel();
    cg_.jumpLabel(*label, jump);
}

void OkCheck::place(std::optional<Label> label)
{
    if (label)
        cg_.label(*label);
}

void OkCheck::pass()
{
    if (!failure_)
        return place(end_);
    passIf(Operation::Jump);
    fail();
}

void OkCheck::fail()
{
    place(failure_);
    cg_.resetOkFlag();
    place(end_);
}

void OkCheck::pass(const Operand& alsoCleared)
{
    passIf(Operation::Jump);
    place(failure_);
    cg_.resetOkFlag();
    cg_.transferVKE(alsoCleared);
    place(end_);
}

void checkOverflow(CGCodegen& cg)
{
    if (!cg.options().okFlag)
        return;
    OkCheck check(cg);
    check.failIf(Operation::JumpIfOverflow);
    check.pass();
}

} // namespace codegen
