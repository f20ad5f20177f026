// The source-info record of a block: its place in its source, and its symbol map.
//
// All numbers are little-endian: a 16-bit version, the four place values with 32 bits each, and from version 2 the
// length of the symbol map (32 bits) and its bytes.
#pragma once

#include "blockstore/descriptors.h"

namespace blockstore {

struct SourceInfo {
    uint16_t version = 0;
    SourcePlace place;
    std::string symbolMap;
};

/// Nothing when the bytes are fewer than their version announces.
std::optional<SourceInfo> parseSourceInfo(std::string_view bytes);

/// Stores the record in the block's open container.
int32_t writeSourceInfo(const rg_d_bst_desc& source);

} // namespace blockstore
