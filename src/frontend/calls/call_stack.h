// The open calls, innermost last. The statement grammar announces the head of a call, each parameter and its end.
#pragma once

#include "frontend/calls/call.h"

#include <deque>

namespace frontend {

class CallStack {
public:
    explicit CallStack(Context& context) : context_(context) {}

    // A function by name or number, a built-in function or a local instance.
    void rcCallHead(const Token& name);

    // FB10.DB20; the period carries the function block, which the block's token names as the source writes it.
    void rcInstanceDbCall(const Token& block, const Token& period, const Token& dataBlock);

    // Names the parameter whose actual comes next. The empty name stands for a single actual without a name.
    // Null after an error.
    const Parameter* rcLookupFormal(std::string_view name);
    void rcParameterAssignment(Value actual);

    Value rcEndFunctionCall();
    void rcEndCallStatement();

    // After a syntax error a call may never see its end.
    void abandonOpenCalls() { calls_.clear(); }

private:
    Call& openCall(SourcePosition position);
    Call closeCall();

    Context& context_;
    std::deque<Call> calls_;
};

} // namespace frontend
