// Every flat function of the symbol-table library, with its row of functions.def as a type of symbols::rows.
#pragma once

#include "suite/flat_table.h"

#include "suite/symbols/symbols.h"
#include <list>
#include <string>

namespace symbols {
/// What a function without behaviour here answers in place of a status.
inline constexpr int32_t kNotSupported = -1;
} // namespace symbols

namespace symbols::rows {
using namespace suite::table::slots;
#define FN SUITE_TABLE_ROW
#include "suite/symbols/functions.def"
#undef FN
} // namespace symbols::rows

#define FN(behaviour, name, ...) SUITE_TABLE_DECLARE_NONE(symbols::rows, behaviour, name)
#include "suite/symbols/functions.def"
#undef FN

// The functions that take lists of 32-bit object handles, or change a text. They have no behaviour here.
extern "C" {
int32_t AUTGetTabbedText(intptr_t table, const std::list<uint32_t>* objects, intptr_t text);
int32_t AUTGetTabbedText2(intptr_t table, const std::list<uint32_t>* objects, intptr_t text);
int32_t AUTDeleteSymbols(intptr_t table, const std::list<uint32_t>* symbols, intptr_t flags);
/// Appends to both lists.
int32_t AUTSYImport(intptr_t table, intptr_t file, intptr_t a2, intptr_t a3, intptr_t a4, std::list<uint32_t>* first,
                    std::list<uint32_t>* second);
int32_t AUTIncrementOperand(std::string* operand);
int32_t AUTFormatOperand(std::string* operand);
}
