// The call record of the symbol-server pair: 80 listed bytes, the id (a running number) at 0.
#pragma once

#include "bridge/record.h"

namespace symserver_pair {

inline constexpr std::size_t kListedSize = 80;
inline constexpr unsigned kIdOffset = 0;
using TransferData = bridge::Record<kListedSize>;

} // namespace symserver_pair

extern "C" int32_t Stub(symserver_pair::TransferData* record);
