// The names that the caller of a listing supplies.
//
// Most classes of the intermediate code print in two forms. The dump goes straight to a stream. The listing fills
// columns of the caller's line buffer, which starts at `line` and is filled with zeros, counting from the column `at`;
// it writes each finished line to the stream and clears the buffer. Text beyond the end of the buffer is cut off.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <span>
#include <string_view>

/// Indexed by the code to be named. A code beyond the table is listed as "???".
using NameTable = std::span<const char* const>;

inline constexpr size_t kListingLineSize = 160;
inline constexpr size_t kInterfaceListingLineSize = 80;

namespace icode {

/// Finishes a line of a listing: the zeros before `stop` become blanks, the line is written up to its first zero and
/// `ending`, and `size` bytes of the buffer are cleared.
void storeListingLine(std::ostream& out, const char* stop, char* line, size_t size, std::string_view ending = "\n");

} // namespace icode
