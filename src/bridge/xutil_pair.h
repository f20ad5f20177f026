// The call record of the block-utility pair: 116 listed bytes, the id (a running number) at 0.
#pragma once

#include "bridge/record.h"

namespace xutil_pair {

inline constexpr std::size_t kListedSize = 116;
inline constexpr unsigned kIdOffset = 0;
using TransferData = bridge::Record<kListedSize>;

} // namespace xutil_pair

extern "C" int32_t Stub(xutil_pair::TransferData* record);
