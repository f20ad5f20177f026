// The words that name absolute addresses, timers, counters and blocks.
#pragma once

#include "frontend/messages/message.h"
#include "frontend/scanner/token.h"

#include <optional>
#include <string>

namespace frontend {

enum class MnemonicSet { German, International };

struct AddressWord {
    AbsoluteOperand operand; // a bit address still lacks its bit number
    std::optional<Message> rangeError;
};

// A word is an address only if prefix and number are all of it: MW10, FB1, T5, the M1 of M1.0.
std::optional<AddressWord> parseAddressWord(std::string_view word, MnemonicSet mnemonics);

// The same for what follows a data block and a period: DBW4, DW4, the DX4 of DX4.3.
std::optional<AddressWord> parseDataBlockWord(std::string_view word);

// A memory area without a number, which can be indexed: MW, IB, M.
std::optional<AbsoluteOperand> parseAreaPrefix(std::string_view word, MnemonicSet mnemonics);

// The access size of an indexed address in a data block: DW, DBW, DX.
std::optional<TypeCode> parseDataBlockPrefix(std::string_view word);

// Whether the word alone scans as an address, so that it cannot be a name.
bool isAddress(std::string_view word, MnemonicSet mnemonics);

// MW10, IX1.0, FB3; empty for an operand that has no such text.
std::string rcAbsoluteText(const AbsoluteOperand& operand, MnemonicSet mnemonics);

// DIRCT, DBREL, DBABS, TDECL or ZDECL.
TokenCode tokenCodeOf(const AbsoluteOperand& operand);

} // namespace frontend
