// The call record of the online pair: 124 listed bytes, the id (a running number) at 0.
#pragma once

#include "bridge/record.h"

namespace online_pair {

inline constexpr std::size_t kListedSize = 124;
inline constexpr unsigned kIdOffset = 0;
using ProxyStubBlock = bridge::Record<kListedSize>;

} // namespace online_pair

extern "C" int32_t Stub(online_pair::ProxyStubBlock* record);
