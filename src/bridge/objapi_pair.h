// The call record of the project-object pair: 352 listed bytes, the id at 4, results behind the arguments of their
// type.
#pragma once

#include "bridge/record.h"

#include <map>

namespace objapi_pair {

inline constexpr std::size_t kListedSize = 352;

} // namespace objapi_pair

/// The record under the name that the pair gives it.
BRIDGE_RECORD(ProxyStubBlock, objapi_pair::kListedSize)

namespace objapi_pair {

using ProxyStubBlock = ::ProxyStubBlock;

inline constexpr unsigned kIdOffset = 4;
inline constexpr unsigned kHandle = 32;
inline constexpr unsigned kAttribute = 160;
inline constexpr unsigned kOutPointer = 132;
inline constexpr unsigned kArgumentList = 304;
inline constexpr unsigned kLogResult = 76;
/// The transfer of a long-attribute map: keys, values, count.
inline constexpr unsigned kMapKeys = 336;
inline constexpr unsigned kMapValues = 340;
inline constexpr unsigned kMapCount = 344;

inline constexpr uint32_t kGetLongAttribute = 95;
inline constexpr uint32_t kReleaseLongAttribute = 311;
inline constexpr uint32_t kLogError = 240;
inline constexpr uint32_t kLogErrorNumber = 245;

/// For this attribute of the handle -1 the library answers with a map, through a pointer to a map variable.
inline constexpr uint32_t kMapAttribute = 34;
inline constexpr uint32_t kMapObject = 0xFFFF'FFFF;

/// The map as the library hands it out; it stays the library's.
using LibraryMap = std::map<int32_t, int32_t>;

inline bool asksForMap(const ProxyStubBlock& record)
{
    return record.get<uint32_t>(kHandle) == kMapObject && record.get<uint32_t>(kAttribute) == kMapAttribute;
}

} // namespace objapi_pair

extern "C" BRIDGE_EXPORTED int32_t Stub(objapi_pair::ProxyStubBlock* record);
