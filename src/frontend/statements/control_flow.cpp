// Keeps the stack of open statements, closes their labels and marks their keywords for the debugger.
#include "frontend/statements/control_flow.h"

#include "frontend/context.h"
#include "frontend/expressions/literals.h"
#include "frontend/statements/statement_part.h"

namespace frontend {

ControlFlow::ControlFlow(Context& context) : context_(context), emitter_(context.emitter) {}

template <typename Statement>
Statement& ControlFlow::open(SourcePosition position)
{
    emitter_.rcStatementRecord(position);
    return std::get<Statement>(open_.emplace_back(Statement{}));
}

// After a syntax error the parser may have dropped inner statements without ending them.
template <typename Statement>
Statement& ControlFlow::innermost()
{
    while (!std::holds_alternative<Statement>(open_.back()))
        open_.pop_back();
    return std::get<Statement>(open_.back());
}

template <typename Statement>
Statement ControlFlow::close()
{
    const Statement statement = innermost<Statement>();
    context_.labels.rcCloseLabels(open_.size());
    open_.pop_back();
    return statement;
}

Operand ControlFlow::rcCheckCondition(Value condition, SourcePosition position)
{
    if (!isOneOf(condition.code(), TypeCode::Bool, TypeCode::BitNumber, TypeCode::Erroneous))
        context_.diagnostics.error(Message::ConditionNotBool, position);
    rcTypeLiteralAsBits(context_, condition);
    return condition.operand;
}

void ControlFlow::beginIf(SourcePosition position)
{
    open<IfStatement>(position);
}

void ControlFlow::ifCondition(const Operand& condition)
{
    innermost<IfStatement>().rcIfCondition(emitter_, condition);
}

void ControlFlow::nextIfBranch(SourcePosition position)
{
    innermost<IfStatement>().rcIfNextBranch(emitter_);
    context_.labels.rcCloseLabels(open_.size());
    emitter_.rcStatementRecord(position);
}

void ControlFlow::endIf(SourcePosition position)
{
    close<IfStatement>().rcEndIf(emitter_);
    emitter_.rcStatementRecord(position);
}

void ControlFlow::beginCase(SourcePosition position)
{
    open<CaseStatement>(position);
}

void ControlFlow::caseSelector(const Value& selector, SourcePosition position)
{
    context_.diagnostics.setPosition(position);
    innermost<CaseStatement>().rcCaseHead(context_, selector);
}

void ControlFlow::caseValue(const Operand& value)
{
    innermost<CaseStatement>().rcCaseLabelValue(emitter_, value);
}

void ControlFlow::caseRange(const Operand& low, const Operand& high)
{
    context_.diagnostics.setPosition(high.position());
    innermost<CaseStatement>().labelRange(context_, low, high);
}

bool ControlFlow::rcCaseLabelIdent(const Token& name)
{
    if (findLabel(name.text) && innermost<CaseStatement>().isInBranch()) {
        placeLabel(name);
        return false;
    }
    caseValue(rcCaseConstantLabel(name));
    return true;
}

Operand ControlFlow::rcCaseConstantLabel(const Token& name)
{
    const Identifier* entry = context_.identifiers.rcLookupIdentifier(name.text);
    const bool isValid = entry && entry->isConstant() && isIntLike(entry->constant.type);
    if (!isValid)
        context_.diagnostics.error(Message::InvalidCaseValue, name.position);
    return Operand::immediate(TypeCode::Int, isValid ? entry->constant.integer() : 1).at(name.position);
}

Operand ControlFlow::caseLiteral(const Token& literal, bool negated)
{
    const bool isLeastInt = negated && literal.value == uint32_t{INT16_MAX} + 1;
    if (literal.code == TokenCode::DINTCST && !isLeastInt)
        context_.diagnostics.error(Message::InvalidCaseValue, literal.position);
    const auto value = static_cast<int16_t>(negated ? 0 - literal.value : literal.value);
    return Operand::immediate(TypeCode::Int, value).at(literal.position);
}

void ControlFlow::beginCaseBranch()
{
    innermost<CaseStatement>().rcCaseBranchBegin(emitter_);
    context_.labels.rcCloseLabels(open_.size());
}

void ControlFlow::caseElse()
{
    innermost<CaseStatement>().rcCaseElse(emitter_);
    context_.labels.rcCloseLabels(open_.size());
}

void ControlFlow::endCase(SourcePosition position)
{
    emitter_.rcStatementRecord(position);
    close<CaseStatement>().rcEndCase(emitter_);
}

void ControlFlow::beginFor(SourcePosition position)
{
    open<ForLoop>(position);
}

void ControlFlow::forHead(const ForHead& head, SourcePosition position)
{
    context_.diagnostics.setPosition(position);
    innermost<ForLoop>().rcForHead(context_, head);
    emitter_.rcStatementRecord(position);
}

void ControlFlow::endFor(SourcePosition position)
{
    emitter_.rcStatementRecord(position);
    close<ForLoop>().rcEndFor(emitter_);
}

void ControlFlow::beginWhile(SourcePosition position)
{
    open<WhileLoop>(position).rcLoopBegin(emitter_, position);
}

void ControlFlow::whileCondition(const Operand& condition, SourcePosition position)
{
    innermost<WhileLoop>().rcWhileCondition(emitter_, condition);
    emitter_.rcStatementRecord(position);
}

void ControlFlow::endWhile(SourcePosition position)
{
    emitter_.rcStatementRecord(position);
    close<WhileLoop>().rcEndWhile(emitter_);
}

void ControlFlow::beginRepeat(SourcePosition position)
{
    open<RepeatLoop>(position).rcLoopBegin(emitter_, position);
}

void ControlFlow::beginUntil(SourcePosition position)
{
    innermost<RepeatLoop>().rcUntilBegin(emitter_);
    emitter_.rcStatementRecord(position);
}

void ControlFlow::endRepeat(const Operand& condition, SourcePosition position)
{
    close<RepeatLoop>().rcUntilCondition(emitter_, condition);
    emitter_.rcStatementRecord(position);
}

Loop* ControlFlow::innermostLoop(SourcePosition position)
{
    const auto asLoop = []<typename Statement>(Statement& statement) -> Loop* {
        if constexpr (std::is_base_of_v<Loop, Statement>)
            return &statement;
        return nullptr;
    };
    for (auto statement = open_.rbegin(); statement != open_.rend(); ++statement) {
        if (Loop* loop = std::visit(asLoop, *statement))
            return loop;
    }
    context_.diagnostics.error(Message::NotInLoop, position);
    return nullptr;
}

void ControlFlow::exitLoop(SourcePosition position)
{
    emitter_.rcStatementRecord(position);
    if (Loop* loop = innermostLoop(position))
        emitter_.jump(loop->exitLabel(emitter_), position);
}

void ControlFlow::continueLoop(SourcePosition position)
{
    emitter_.rcStatementRecord(position);
    if (Loop* loop = innermostLoop(position))
        emitter_.jump(loop->continueLabel(emitter_), position);
}

void ControlFlow::rcReturnStatement(SourcePosition position)
{
    emitter_.rcStatementRecord(position);
    emitEnoFromOk(context_);
    emitter_.rcEmit(INSTR_CODE::Return, nullptr, nullptr);
}

const Identifier* ControlFlow::findLabel(std::string_view name) const
{
    const Identifier* entry = context_.identifiers.rcLookupIdentifier(name);
    return entry && entry->declarationClass == DeclarationClass::Label ? entry : nullptr;
}

const Identifier* ControlFlow::expectLabel(const Token& name)
{
    context_.diagnostics.setPosition(name.position);
    const Identifier* entry = findLabel(name.text);
    if (!entry)
        context_.diagnostics.error(Message::LabelNotDeclared, name.text);
    return entry;
}

void ControlFlow::placeLabel(const Token& name)
{
    emitter_.rcStatementRecord(name.position);
    if (const Identifier* entry = expectLabel(name)) {
        if (const auto label = context_.labels.rcDefineLabel(*entry, open_.size()))
            emitter_.placeLabel(*label);
    }
}

void ControlFlow::jumpTo(const Token& name, SourcePosition position)
{
    emitter_.rcStatementRecord(position);
    if (const Identifier* entry = expectLabel(name)) {
        if (const auto label = context_.labels.rcUseLabel(*entry, open_.size()))
            emitter_.jump(*label, position);
    }
}

// A statement that is still open has been reported, and has upset the depths of the jumps.
void ControlFlow::endBlock()
{
    if (open_.empty())
        context_.labels.rcCloseLabels(0);
}

} // namespace frontend
