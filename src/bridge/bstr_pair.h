// The call record of the string pair: 164 listed bytes, the id at 4, and at 8 the string object of the library that
// the call works on, or the one that it made.
#pragma once

#include "bridge/record.h"

namespace bstr_pair {

inline constexpr std::size_t kListedSize = 164;
inline constexpr unsigned kIdOffset = 4;
inline constexpr unsigned kObject = 8;
inline constexpr unsigned kLength = 20;
inline constexpr unsigned kConstructorText = 64;
inline constexpr unsigned kFlag = 68;
inline constexpr unsigned kInteger = 72;
inline constexpr unsigned kSecondInteger = 76;
inline constexpr unsigned kCharacter = 112;
inline constexpr unsigned kText = 116;
inline constexpr unsigned kResource = 120;
inline constexpr unsigned kModule = 124;
inline constexpr unsigned kBuffer = 128;
inline constexpr unsigned kWideText = 132;
inline constexpr unsigned kByteText = 136;
inline constexpr unsigned kWideVariable = 140;
inline constexpr unsigned kSecondCharacter = 144;
inline constexpr unsigned kWideResult = 148;
inline constexpr unsigned kSource = 152;
inline constexpr unsigned kSecondSource = 156;
inline constexpr unsigned kArgumentList = 160;

} // namespace bstr_pair

/// The record under the name that the pair gives it, built by the stub's constructor: all zero, and the object at 8.
/// The stub exports the constructor and the two assignments of every pair's record.
struct ProxyStubBlock : bridge::Record<bstr_pair::kListedSize> {
    BRIDGE_EXPORTED explicit ProxyStubBlock(void* object);
    ProxyStubBlock(const ProxyStubBlock&) = default;
    BRIDGE_EXPORTED ProxyStubBlock& operator=(ProxyStubBlock&& other);
    BRIDGE_EXPORTED ProxyStubBlock& operator=(const ProxyStubBlock& other);
};

namespace bstr_pair {
using ProxyStubBlock = ::ProxyStubBlock;
}

extern "C" BRIDGE_EXPORTED int32_t Stub(bstr_pair::ProxyStubBlock* record);
