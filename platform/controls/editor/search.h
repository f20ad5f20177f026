// Finding a text in a text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace editor {

/// The offsets of all matches that lie wholly between `begin` and `end`, ascending; they may overlap. The flags are
/// kFindWholeWord and kFindMatchCase.
std::vector<size_t> findAll(std::u16string_view text, size_t begin, size_t end, std::u16string_view wanted,
                            int32_t flags);

} // namespace editor
