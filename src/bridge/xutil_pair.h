// The call record of the block-utility pair: 116 listed bytes, the id (a running number) at 0.
#pragma once

#include "bridge/record.h"

namespace xutil_pair {

inline constexpr std::size_t kListedSize = 116;
inline constexpr unsigned kIdOffset = 0;

} // namespace xutil_pair

/// The record under the name that the pair gives it.
BRIDGE_RECORD(TransferData, xutil_pair::kListedSize)

namespace xutil_pair {

using TransferData = ::TransferData;

} // namespace xutil_pair

extern "C" BRIDGE_EXPORTED int32_t Stub(xutil_pair::TransferData* record);
