// Sets the position of messages and hands each construct to the code that compiles it.
#include "frontend/statements/actions.h"

#include "frontend/context.h"
#include "frontend/expressions/operators.h"
#include "frontend/statements/assignment.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace frontend {

namespace {

// Keeps the state that one grammar action leaves for the next. expectStatement resets it;
// beginOperand then decides whether an operand is wanted as storage or as a value, and the list of
// enclosures tells whether an expression stands in subscripts, a FOR head or a call, which limits
// its operators. The compiling itself is handed on, after the position of messages has been set to
// the construct. A syntax error is first noted and then reported by the rule that recovers from
// it, or by finish.
constexpr ptrdiff_t kMaxOpenSubscripts = 9;
constexpr int kMaxPendingOperands = 1000;

// The reasons that message 4397 gives. The first stands at the token after the gap, so it names that token; a
// doubled '=' is the gap that a comparison written as in other languages leaves.
constexpr std::string_view kOperandMissing = "an operand is missing before this token, or the token cannot begin one";
constexpr std::string_view kDoubledEquals =
    "'==' is no operator: a comparison is written with one '=', as IF i = 3 THEN";
constexpr std::string_view kIntegerArithmeticOnly = "subscripts and FOR heads allow only + - * DIV MOD and calls";

bool isIntegerArithmetic(Operator op)
{
    using enum Operator;
    return isOneOf(op, Add, Subtract, Multiply, IntegerDivide, Modulo, Negate);
}

bool takesAddress(const Type& type)
{
    return isOneOf(type.code, TypeCode::Any, TypeCode::Pointer);
}

} // namespace

void Actions::expectStatement()
{
    atStatementStart_ = true;
    // An abandoned statement may have left enclosures, operands and calls open. They must not
    // count against the next one.
    enclosures_.clear();
    pendingOperands_ = 0;
    context_.calls.abandonOpenCalls();
}

Need Actions::beginOperand(SourcePosition position)
{
    context_.diagnostics.setPosition(position);
    // The need holds for one operand and falls back to Value. The first operand of a statement is
    // Storage whatever was set, and also emits the statement record.
    const Need need = std::exchange(nextNeed_, Need::Value);
    if (!std::exchange(atStatementStart_, false))
        return need;
    context_.emitter.rcStatementRecord(position);
    return Need::Storage;
}

void Actions::beginForHead()
{
    // Must come before the loop variable, which would otherwise count as the start of a statement
    // and emit a record. Its need for storage is therefore set by hand.
    expectExpression();
    nextNeed_ = Need::Storage;
    // No end action removes this entry; it stays until expectStatement clears the list.
    enclosures_.push_back(Enclosure::ForHead);
}

void Actions::beginAssignment(const Value& target)
{
    // An ANY or POINTER takes the address of its source, so the source must be storage.
    nextNeed_ = takesAddress(*target.type) ? Need::Storage : Need::Value;
}

void Actions::assign(const Value& target, const Value& source, SourcePosition position)
{
    context_.diagnostics.setPosition(position);
    rcAssignment(context_, target, source);
}

VariableAccess Actions::variable(const Token& name)
{
    return rcIdentifierOperand(context_, name, beginOperand(name.position));
}

Value Actions::address(const Token& address)
{
    return completeVariable(context_, variable(address));
}

void Actions::openSubscripts()
{
    // Counts through calls in between: a[f(b[i])] has two open. Nine may be open, and a tenth ends
    // the compile.
    if (std::ranges::count(enclosures_, Enclosure::Subscripts) == kMaxOpenSubscripts)
        context_.diagnostics.fatal(Message::NestedTooDeeply);
    enclosures_.push_back(Enclosure::Subscripts);
}

ElementAccess Actions::beginSubscripts(const Token& name)
{
    openSubscripts();
    if (name.code != TokenCode::INDIC)
        return rcBeginArrayAccess(context_, variable(name));
    // An indexed area is no variable, but it still has to set the position, use up the need and
    // mark the start of a statement.
    beginOperand(name.position);
    return rcBeginIndexedAbsolute(context_, name);
}

ElementAccess Actions::beginSubscripts(const VariableAccess& access, const Token& name)
{
    openSubscripts();
    return beginComponentArray(context_, access, name);
}

ElementAccess Actions::subscript(const ElementAccess& element, const Value& subscript, SourcePosition position)
{
    context_.diagnostics.setPosition(position);
    --pendingOperands_;
    return rcSubscript(context_, element, subscript);
}

VariableAccess Actions::endSubscripts(const ElementAccess& element)
{
    leaveEnclosure();
    return frontend::endSubscripts(context_, element);
}

void Actions::leaveEnclosure()
{
    // pop_back on an empty vector is undefined, and expectStatement empties the list whatever is
    // still open.
    if (!enclosures_.empty())
        enclosures_.pop_back();
}

bool Actions::admits(Operator op)
{
    // Only the innermost enclosure counts: a[x > y] is refused, but in a[f(x > y)] the comparison
    // belongs to the call and is allowed.
    if (enclosures_.empty() || enclosures_.back() == Enclosure::Call || isIntegerArithmetic(op))
        return true;
    context_.diagnostics.error(Message::InvalidExpression, kIntegerArithmeticOnly);
    return false;
}

void Actions::countOperand()
{
    // With one count for each operand, a + b * c reaches 3, and its two binary operations bring it
    // back to 1. Subscripts and actual parameters also give theirs back.
    if (++pendingOperands_ > kMaxPendingOperands)
        context_.diagnostics.fatal(Message::StackFull);
}

Value Actions::binary(Operator op, const Value& left, const Value& right, SourcePosition position)
{
    // Lowered before the operator is checked, so that a refused operation leaves the count right.
    --pendingOperands_;
    context_.diagnostics.setPosition(position);
    if (!admits(op))
        return erroneousValue(context_);
    return op == Operator::Power ? rcPower(context_, left, right) : rcBinaryOperation(context_, op, left, right);
}

Value Actions::unary(Operator op, const Value& value, SourcePosition position)
{
    context_.diagnostics.setPosition(position);
    if (!admits(op))
        return erroneousValue(context_);
    return op == Operator::Not ? rcNotOperation(context_, value) : rcUnaryMinus(context_, value);
}

void Actions::beginCall(const Token& name)
{
    // Comes before the call head, so that a call which opens a statement has its record emitted
    // first.
    beginOperand(name.position);
    enclosures_.push_back(Enclosure::Call);
    context_.calls.rcCallHead(name);
}

void Actions::beginInstanceDbCall(const Token& block, const Token& period, const Token& dataBlock)
{
    beginOperand(block.position);
    enclosures_.push_back(Enclosure::Call);
    context_.calls.rcInstanceDbCall(block, period, dataBlock);
}

void Actions::formal(const Token& name)
{
    context_.diagnostics.setPosition(name.position);
    const Parameter* formal = context_.calls.rcLookupFormal(name.text);
    // A parameter that is written needs storage as its actual. An unknown name falls back to
    // Value.
    nextNeed_ = formal && (formal->isWritten() || takesAddress(*formal->type)) ? Need::Storage : Need::Value;
}

void Actions::actual(const Value& value, SourcePosition position)
{
    --pendingOperands_;
    context_.diagnostics.setPosition(position);
    context_.calls.rcParameterAssignment(value);
}

void Actions::unnamedActual(const Value& value, SourcePosition position)
{
    context_.diagnostics.setPosition(position);
    // The value is already compiled here, so the result of the lookup cannot set its need as
    // formal does.
    context_.calls.rcLookupFormal({});
    actual(value, position);
}

Value Actions::endFunctionCall(SourcePosition position)
{
    context_.diagnostics.setPosition(position);
    leaveEnclosure();
    return context_.calls.rcEndFunctionCall();
}

void Actions::endCallStatement(SourcePosition position)
{
    context_.diagnostics.setPosition(position);
    leaveEnclosure();
    context_.calls.rcEndCallStatement();
}

// While the parser recovers, a second rule may take up the same token and say the same.
void Actions::syntaxError(Message message, std::string_view insert, std::string_view second)
{
    // Cleared once taken up, so that finish does not report it again. Without a noted token the
    // message goes to the current one.
    const auto offending = std::exchange(offendingToken_, std::nullopt);
    const ReportedError error{message, offending.value_or(context_.tokens.current().position)};
    if (error == lastSyntaxError_)
        return;
    if (message == Message::StatementSemicolonExpected && error.position == missingEndWordAt_)
        return;
    lastSyntaxError_ = error;
    context_.diagnostics.error(error.message, error.position, insert, second);
}

void Actions::missingEndWord(Message message, std::string_view endWord, std::string_view keyword, SourcePosition start)
{
    // Read before syntaxError clears the noted token. Both must use the same position, or the
    // missing semicolon there would be reported as well.
    missingEndWordAt_ = offendingToken_.value_or(context_.tokens.current().position);
    // At the end of the statement's list only its end word can be meant, not the word after its condition.
    syntaxError(message, endWord, fmt::format(", to close the {} of line {}", keyword, start.line));
}

void Actions::missingOperand()
{
    const TokenStream& tokens = context_.tokens;
    // In i == 3 the second '=' stands where an operand should begin, with the first as the token
    // before it.
    const bool doubledEquals = tokens.current().code == TokenCode::EQUOP && tokens.previous().code == TokenCode::EQUOP;
    syntaxError(Message::InvalidExpression, doubledEquals ? kDoubledEquals : kOperandMissing);
}

// The call itself is abandoned with its statement.
Value Actions::unclosedCall()
{
    syntaxError(Message::RightParenthesisExpected);
    leaveEnclosure();
    return erroneousValue(context_);
}

VariableAccess Actions::unclosedSubscripts()
{
    syntaxError(Message::RightBracketExpected);
    // Otherwise the rest of the expression would still be held to integer arithmetic.
    leaveEnclosure();
    return erroneousAccess(context_);
}

void Actions::resumeAtSemicolon()
{
    // The semicolon becomes the next token again, for whatever fetches or skips after the error.
    context_.tokens.pushBack();
}

void Actions::finish()
{
    // Still set only if syntaxError has not run since the token was noted.
    if (offendingToken_)
        syntaxError(Message::StatementExpected);
}

} // namespace frontend
