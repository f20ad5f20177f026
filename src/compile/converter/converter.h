// Builds a block's intermediate code from the three streams of the front end (frontend/emit/stream_format.h).
#pragma once

#include <cstdint>
#include <string_view>

class BCode;
struct rg_d_bst_desc;

namespace compile {

struct FrontEndStreams {
    std::string_view constants;
    std::string_view operands;
    std::string_view instructions;
};

/// Adds the constants, operands and instructions to a unit that has its types, local data and interfaces already.
/// False when the streams do not fit together; the unit is then of no further use.
bool convertStreams(BCode& code, const FrontEndStreams& streams, uint32_t temporaryCount);

/// The same with the streams in the areas of a block source.
bool convertStreams(BCode& code, rg_d_bst_desc* source, uint32_t temporaryCount);

} // namespace compile
