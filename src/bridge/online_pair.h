// The call record of the online pair: 124 listed bytes, the id (a running number) at 0.
#pragma once

#include "bridge/record.h"

namespace online_pair {

inline constexpr std::size_t kListedSize = 124;
inline constexpr unsigned kIdOffset = 0;

} // namespace online_pair

/// The record under the name that the pair gives it.
BRIDGE_RECORD(ProxyStubBlock, online_pair::kListedSize)

namespace online_pair {

using ProxyStubBlock = ::ProxyStubBlock;

} // namespace online_pair

extern "C" BRIDGE_EXPORTED int32_t Stub(online_pair::ProxyStubBlock* record);
