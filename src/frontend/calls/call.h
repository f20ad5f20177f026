// A call whose parameter list is being compiled.
#pragma once

#include "frontend/calls/builtin_table.h"
#include "frontend/emit/emitter.h"
#include "frontend/expressions/value.h"

#include <string>

namespace frontend {

struct Parameter {
    std::string_view name;
    DeclarationClass section = DeclarationClass::Input;
    const Type* type = nullptr;
    uint16_t operandNumber = 0;        // 0 for EN and for the parameters of a built-in function, which have no record
    const Identifier* entry = nullptr; // in the interface of a block

    bool given = false;
    bool givenAsLiteral = false; // an integer or character without type, which has no type of its own to give
    Value actual;

    TypeCode code() const { return type->code; }
    bool isWritten() const { return section != DeclarationClass::Input; }
    Operand formalOperand() const { return Operand::record(code(), operandNumber).at(actual.operand.position()); }
};

enum class CallKind : uint8_t {
    Erroneous, // has been reported; its parameters are not checked
    Function,
    FunctionBlock,
    Builtin,
    TimerOrCounter,
};

struct Call {
    CallKind kind = CallKind::Erroneous;
    SourcePosition position;
    const Identifier* block = nullptr;
    const Builtin* builtin = nullptr;
    Operand callee;

    Parameter enable;
    std::vector<Parameter> parameters; // inputs, outputs, in-outs
    std::optional<Parameter> result;
    Parameter* current = nullptr; // whose actual comes next; null after an error

    // Of a function block
    Operand instance;
    std::string instanceName; // as the source writes it
    std::optional<uint16_t> instanceDataBlock;

    std::optional<Label> skip; // where the call goes on when EN is FALSE
};

} // namespace frontend
