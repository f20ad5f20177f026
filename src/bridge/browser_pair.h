// The call record of the browser pair: 44 listed bytes, the id (a running number) at 0.
#pragma once

#include "bridge/record.h"

namespace browser_pair {

inline constexpr std::size_t kListedSize = 44;
inline constexpr unsigned kIdOffset = 0;

} // namespace browser_pair

/// The record under the name that the pair gives it.
BRIDGE_RECORD(TransferData, browser_pair::kListedSize)

namespace browser_pair {

using TransferData = ::TransferData;

} // namespace browser_pair

extern "C" BRIDGE_EXPORTED int32_t Stub(browser_pair::TransferData* record);
