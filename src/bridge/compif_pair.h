// The call record of the compiler-interface pair: 616 listed bytes, the id (the ordinal) at 0, the 32-bit result at 4
// and the pointer result at 8.
#pragma once

#include "bridge/record.h"

namespace compif_pair {

inline constexpr std::size_t kListedSize = 616;

} // namespace compif_pair

/// The record under the name that the pair gives it.
BRIDGE_RECORD(TransferData, compif_pair::kListedSize)

namespace compif_pair {

using TransferData = ::TransferData;

} // namespace compif_pair

extern "C" BRIDGE_EXPORTED int32_t Stub(compif_pair::TransferData* record);
