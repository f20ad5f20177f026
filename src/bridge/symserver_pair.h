// The call record of the symbol-server pair: 80 listed bytes, the id (a running number) at 0.
#pragma once

#include "bridge/record.h"

namespace symserver_pair {

inline constexpr std::size_t kListedSize = 80;
inline constexpr unsigned kIdOffset = 0;

} // namespace symserver_pair

/// The record under the name that the pair gives it.
BRIDGE_RECORD(TransferData, symserver_pair::kListedSize)

namespace symserver_pair {

using TransferData = ::TransferData;

} // namespace symserver_pair

extern "C" BRIDGE_EXPORTED int32_t Stub(symserver_pair::TransferData* record);
