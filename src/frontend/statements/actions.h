// The grammar's actions for operands, operators and calls, and what they keep from one reduction to the next.
#pragma once

#include "frontend/operands/element_access.h"
#include "frontend/statements/control_flow.h"
#include "frontend/types/type_check_layout.h"

#include <string_view>

namespace frontend {

class Actions {
public:
    explicit Actions(Context& context) : context_(context) {}

    // A simple statement has no keyword, so its first operand marks it for the debugger.
    void expectStatement();
    void expectExpression() { atStatementStart_ = false; }

    void beginForHead();
    void beginAssignment(const Value& target);
    void assign(const Value& target, const Value& source, SourcePosition position);

    VariableAccess variable(const Token& name);
    Value address(const Token& address);
    ElementAccess beginSubscripts(const Token& name);
    ElementAccess beginSubscripts(const VariableAccess& access, const Token& name);
    ElementAccess subscript(const ElementAccess& element, const Value& subscript, SourcePosition position);
    VariableAccess endSubscripts(const ElementAccess& element);

    void countOperand();
    Value binary(Operator op, const Value& left, const Value& right, SourcePosition position);
    Value unary(Operator op, const Value& value, SourcePosition position);

    void beginCall(const Token& name);
    void beginInstanceDbCall(const Token& block, const Token& period, const Token& dataBlock);
    void formal(const Token& name);
    void actual(const Value& value, SourcePosition position);
    void unnamedActual(const Value& value, SourcePosition position);
    Value endFunctionCall(SourcePosition position);
    void endCallStatement(SourcePosition position);

    // The parser has met a token that does not fit. The rule that takes it up knows what to say.
    void noteSyntaxError(SourcePosition position) { offendingToken_ = position; }
    void syntaxError(Message message, std::string_view insert = {}, std::string_view second = {});
    // The statement begun at `start` ends without its end word. The ';' that its statement lacks there too is no
    // mistake of its own, so it is not told again.
    void missingEndWord(Message message, std::string_view endWord, std::string_view keyword, SourcePosition start);
    // The parser found no operand where the expression needed one.
    void missingOperand();

    Value unclosedCall();
    VariableAccess unclosedSubscripts();

    // The rule has consumed the semicolon that ends its statement.
    void resumeAtSemicolon();

    // Reports a syntax error that no rule has taken up.
    void finish();

private:
    // What the expression at hand is part of. Subscripts and the head of a FOR take integer arithmetic only.
    enum class Enclosure { Subscripts, ForHead, Call };

    Need beginOperand(SourcePosition position);
    void openSubscripts();
    void leaveEnclosure();
    bool admits(Operator op);

    Context& context_;
    bool atStatementStart_ = true;
    Need nextNeed_ = Need::Value;
    std::vector<Enclosure> enclosures_;
    int pendingOperands_ = 0;
    std::optional<SourcePosition> offendingToken_;

    struct ReportedError {
        Message message;
        SourcePosition position;
        bool operator==(const ReportedError&) const = default;
    };
    std::optional<ReportedError> lastSyntaxError_;
    std::optional<SourcePosition> missingEndWordAt_;
};

} // namespace frontend
