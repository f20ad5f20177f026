// The call record of the project-environment pair: 60 listed bytes, the id (a running number) at 4.
#pragma once

#include "bridge/record.h"

namespace environment_pair {

inline constexpr std::size_t kListedSize = 60;
inline constexpr unsigned kIdOffset = 4;
using ProxyStubBlock = bridge::Record<kListedSize>;

} // namespace environment_pair

extern "C" int32_t Stub(environment_pair::ProxyStubBlock* record);
