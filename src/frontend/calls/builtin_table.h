// The functions that belong to the language: their parameters, and how each is compiled.
#pragma once

#include "frontend/types/type_code.h"

#include <span>
#include <string_view>

namespace frontend {

struct BuiltinParameter {
    std::string_view name;
    TypeCode type;
};

enum class BuiltinForm : uint8_t {
    Instruction,  // one instruction on the inputs
    ThroughWord,  // two conversions
    ThroughDWord, // likewise
    Square,
    PowerOfTen,
    DecimalLogarithm,
    Select,
    Limit,
    Minimum,
    Maximum,
    Multiplex,
    Concatenate,
    TimerOrCounter, // a call of one of the controller's own operations
};

struct Builtin {
    std::string_view name;
    std::span<const BuiltinParameter> inputs;
    TypeCode result;
    BuiltinForm form;
    INSTR_CODE instruction = INSTR_CODE::Nop;
    std::string_view libraryFunction; // which a later phase calls in place of the instruction

    // Of a timer or counter function
    std::span<const BuiltinParameter> outputs;
    uint16_t internalCall = 0;

    // Takes any number of its numbered inputs.
    bool isVariadic() const
    {
        using enum BuiltinForm;
        return isOneOf(form, Minimum, Maximum, Multiplex, Concatenate);
    }
};

// Null for a name that is no built-in function.
const Builtin* rcFindBuiltin(std::string_view name);

} // namespace frontend
