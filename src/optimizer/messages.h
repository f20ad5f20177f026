// The messages about a block that the optimizer refuses. It logs the first three itself; the compile driver logs the
// others from the error states.
#pragma once

#include "base/text_pos.h"

#include <cstdint>

namespace optimizer {

/// One message has two numbers: for use with a source position, and for when none is known.
struct Message {
    int32_t withPosition;
    int32_t withoutPosition;
};

inline constexpr Message kConstantOutOfRange{16489, 16389};
inline constexpr Message kLibraryFunctionMissing{16498, 16398};
inline constexpr Message kIllegalParameter{16499, 16399};

inline constexpr Message kRealNotRepresentable{16494, 16394};
inline constexpr Message kOverflow{16495, 16395};
inline constexpr Message kOutsideDomain{16496, 16396};
inline constexpr int32_t kAddressNotResolved = 16390;
inline constexpr int32_t kEndlessJump = 16397;
inline constexpr int32_t kTemporariesExhausted = 20535;

void logMessage(Message message, RGTextPos position);
void logMessage(Message message, RGTextPos position, const char* text);

} // namespace optimizer
