// The labels and jumps of IF and CASE.
#pragma once

#include "frontend/emit/emitter.h"
#include "frontend/expressions/value.h"

namespace frontend {

// IF c1 THEN s1 ELSIF c2 THEN s2 ELSE s3 END_IF becomes
//       jump if false N1 on c1;  s1;  jump E
//   N1: jump if false N2 on c2;  s2;  jump E
//   N2: s3
//   E:
class IfStatement {
public:
    void rcIfCondition(Emitter& emitter, const Operand& condition);
    void rcIfNextBranch(Emitter& emitter);
    void rcEndIf(Emitter& emitter);

private:
    std::optional<Label> next_;
    std::optional<Label> end_;
};

// CASE s OF 1, 2: s1 ELSE s2 END_CASE becomes
//       jump if true M on 1 = s;  jump if true M on 2 = s;  jump N
//   M:  s1;  jump E
//   N:  s2
//   E:
class CaseStatement {
public:
    void rcCaseHead(Context& context, Value selector);
    void rcCaseLabelValue(Emitter& emitter, Operand value);
    void labelRange(Context& context, Operand low, Operand high);
    void rcCaseBranchBegin(Emitter& emitter);
    void rcCaseElse(Emitter& emitter);
    void rcEndCase(Emitter& emitter);

    // Only here may a jump label stand.
    bool isInBranch() const { return next_ && !match_; }

private:
    Label matchLabel(Emitter& emitter);
    Operand compare(Emitter& emitter, INSTR_CODE comparison, Operand value);

    Operand selector_;
    Label end_{};
    std::optional<Label> match_; // within a list of values
    std::optional<Label> next_;
};

} // namespace frontend
