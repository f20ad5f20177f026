// The call record of the symbol-table pair: 152 listed bytes, the id (a running number) at 0.
#pragma once

#include "bridge/record.h"

namespace symbols_pair {

inline constexpr std::size_t kListedSize = 152;
inline constexpr unsigned kIdOffset = 0;
using TransferData = bridge::Record<kListedSize>;

} // namespace symbols_pair

extern "C" int32_t Stub(symbols_pair::TransferData* record);
