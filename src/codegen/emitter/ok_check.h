// The frame of a run-time check: jumps to the place where OK is cleared, and jumps past it.
#pragma once

#include "codegen/emitter/emitter.h"

namespace codegen {

class OkCheck {
public:
    explicit OkCheck(CGCodegen& cg) : cg_(cg) {}

    void failIf(Operation jump) { jumpTo(failure_, jump); }
    void passIf(Operation jump) { jumpTo(end_, jump); }

    // The end of the check, for code that has passed when it gets here,
    void pass();
    // and for code that has failed.
    void fail();
    // Like pass(), where a failure clears `alsoCleared` together with OK.
    void pass(const Operand& alsoCleared);

private:
    void jumpTo(std::optional<Label>& label, Operation jump);
    void place(std::optional<Label> label);

    CGCodegen& cg_;
    std::optional<Label> failure_;
    std::optional<Label> end_;
};

// With the OK option: clears OK if the last operation overflowed.
void checkOverflow(CGCodegen& cg);

} // namespace codegen
