// The words that the editor shows as MRV's own: keywords, types, block keywords, standard functions, constants.
#pragma once

#include <string_view>

namespace workbench {

/// True for such a word in any case: a symbol spelled like one must be quoted to name a block.
bool isReservedWord(std::string_view word);

} // namespace workbench
