// The labels and jumps of WHILE, REPEAT and FOR.
#pragma once

#include "frontend/emit/emitter.h"
#include "frontend/expressions/value.h"

namespace frontend {

// The targets of EXIT and CONTINUE exist only if something jumps to them.
class Loop {
public:
    void rcLoopBegin(Emitter& emitter, SourcePosition position = {});

    Label exitLabel(Emitter& emitter);
    Label continueLabel(Emitter& emitter);

protected:
    void placeExit(Emitter& emitter) const;
    void placeContinue(Emitter& emitter) const;

    Label top_{};
    SourcePosition position_; // of the keyword that opens the loop
    std::optional<Label> exit_;
    std::optional<Label> continue_;
};

class WhileLoop : public Loop {
public:
    void rcWhileCondition(Emitter& emitter, const Operand& condition);
    void rcEndWhile(Emitter& emitter) const;
};

class RepeatLoop : public Loop {
public:
    void rcUntilBegin(Emitter& emitter) const { placeContinue(emitter); }
    void rcUntilCondition(Emitter& emitter, const Operand& condition) const;
};

struct ForHead {
    Value variable;
    Value start;
    Value end;
    std::optional<Value> step;
};

// The end and the step are evaluated once. The test comes before each pass.
class ForLoop : public Loop {
public:
    void rcForHead(Context& context, ForHead head);
    void rcEndFor(Emitter& emitter);

private:
    void emitTest(Emitter& emitter, INSTR_CODE comparison);
    void emitTestForEitherSign(Context& context, TypeCode type);

    Operand variable_;
    Operand end_;
    Operand step_;
    Operand isRising_; // a temporary if the sign of the step is known only at run time
};

} // namespace frontend
