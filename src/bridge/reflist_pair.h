// The call record of the reference-list pair: 48 listed bytes, the id (the ordinal) at 0.
#pragma once

#include "bridge/record.h"

namespace reflist_pair {

inline constexpr std::size_t kListedSize = 48;
inline constexpr unsigned kIdOffset = 0;
/// Where the proxy keeps what `Stub` answered, which is the library's own result; behind the listed members.
inline constexpr unsigned kStubValue = 48;

} // namespace reflist_pair

/// The record under the name that the pair gives it.
BRIDGE_RECORD(TransferData, reflist_pair::kListedSize + 4)

namespace reflist_pair {

using TransferData = ::TransferData;

} // namespace reflist_pair

extern "C" BRIDGE_EXPORTED int32_t Stub(reflist_pair::TransferData* record);
