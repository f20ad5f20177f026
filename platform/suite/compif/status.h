// What the functions of the compiler interface answer: 0, or a negative code 0xFFDExxxx.
#pragma once

#include "host/types.h"

namespace compif {

using Status = int32_t;

inline constexpr Status kOk = 0;
inline constexpr Status kNoMemory = host::statusCode(0xFFDE0001);
inline constexpr Status kBadHandle = host::statusCode(0xFFDE0002);
inline constexpr Status kBadArgument = host::statusCode(0xFFDE0003);
inline constexpr Status kBufferTooSmall = host::statusCode(0xFFDE000D);
/// A function of the suite's interface that has no behaviour here.
inline constexpr Status kNotSupported = host::statusCode(0xFFDE00F0);

} // namespace compif
