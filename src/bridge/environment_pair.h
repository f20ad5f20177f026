// The call record of the project-environment pair: 60 listed bytes, the id (a running number) at 4.
#pragma once

#include "bridge/record.h"

namespace environment_pair {

inline constexpr std::size_t kListedSize = 60;
inline constexpr unsigned kIdOffset = 4;

} // namespace environment_pair

/// The record under the name that the pair gives it.
BRIDGE_RECORD(ProxyStubBlock, environment_pair::kListedSize)

namespace environment_pair {

using ProxyStubBlock = ::ProxyStubBlock;

} // namespace environment_pair

extern "C" BRIDGE_EXPORTED int32_t Stub(environment_pair::ProxyStubBlock* record);
