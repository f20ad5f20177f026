// The instructions that exist: the operations, the forms of operand, and which go together.
#pragma once

#include "controller/code/instruction.h"

#include <optional>
#include <span>
#include <string_view>

namespace controller {

/// What follows the operation and the form in machine code.
enum class Payload : uint8_t {
    None,
    Word,
    ByteAddress, ///< a word that holds a bit address divided by 8
    Dword,
};

struct FormEntry {
    Form form;
    Payload payload;
    uint16_t operandKinds;
};

/// Machine code names a form by its position here.
std::span<const FormEntry> forms();
std::optional<uint8_t> findForm(const Form& form);

/// Empty for a code that is no operation.
std::string_view mnemonic(Operation operation);
bool accepts(Operation operation, const FormEntry& form);

} // namespace controller
