// The names that the caller of a listing supplies.
//
// Most classes of the intermediate code print in two forms. The dump goes straight to a stream. The listing fills
// columns of the caller's line buffer, which starts at `line` and is filled with zeros, counting from the column `at`;
// it writes each finished line to the stream and clears the buffer. Text beyond the end of the buffer is cut off.
#pragma once

#include <cstddef>
#include <span>

/// Indexed by the code to be named. A code beyond the table is listed as "???".
using NameTable = std::span<const char* const>;

inline constexpr size_t kListingLineSize = 160;
inline constexpr size_t kInterfaceListingLineSize = 80;
