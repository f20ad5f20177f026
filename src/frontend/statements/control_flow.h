// The grammar's actions for the statements that branch, loop and jump.
#pragma once

#include "frontend/statements/branches.h"
#include "frontend/statements/loops.h"

#include <variant>

namespace frontend {

// Each position is that of the keyword, where the debugger gets a place for a breakpoint.
class ControlFlow {
public:
    explicit ControlFlow(Context& context);

    void beginIf(SourcePosition position);
    void ifCondition(const Operand& condition);
    void nextIfBranch(SourcePosition position);
    void endIf(SourcePosition position);

    void beginCase(SourcePosition position);
    void caseSelector(const Value& selector, SourcePosition position);
    void caseValue(const Operand& value);
    void caseRange(const Operand& low, const Operand& high);
    bool rcCaseLabelIdent(const Token& name); // false for a jump label
    Operand rcCaseConstantLabel(const Token& name);
    Operand caseLiteral(const Token& literal, bool negated);
    void beginCaseBranch();
    void caseElse();
    void endCase(SourcePosition position);

    void beginFor(SourcePosition position);
    void forHead(const ForHead& head, SourcePosition position);
    void endFor(SourcePosition position);

    void beginWhile(SourcePosition position);
    void whileCondition(const Operand& condition, SourcePosition position);
    void endWhile(SourcePosition position);

    void beginRepeat(SourcePosition position);
    void beginUntil(SourcePosition position);
    void endRepeat(const Operand& condition, SourcePosition position);

    void exitLoop(SourcePosition position);
    void continueLoop(SourcePosition position);
    void rcReturnStatement(SourcePosition position);
    void placeLabel(const Token& name);
    void jumpTo(const Token& name, SourcePosition position);
    void endBlock();

    Operand rcCheckCondition(Value condition, SourcePosition position);

private:
    template <typename Statement>
    Statement& open(SourcePosition position);

    template <typename Statement>
    Statement& innermost();

    // Ends the statement's last list and takes it off the stack.
    template <typename Statement>
    Statement close();

    Loop* innermostLoop(SourcePosition position);
    const Identifier* findLabel(std::string_view name) const;
    const Identifier* expectLabel(const Token& name);

    Context& context_;
    Emitter& emitter_;
    std::vector<std::variant<IfStatement, CaseStatement, ForLoop, WhileLoop, RepeatLoop>> open_;
};

} // namespace frontend
