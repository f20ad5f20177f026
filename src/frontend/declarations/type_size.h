// The room that a variable takes.
#pragma once

#include "frontend/types/type.h"

namespace frontend {

// No address reaches that far. A size stops growing here.
constexpr uint64_t kUnaddressableBits = uint64_t{1} << 31;

// Without the padding behind an array. An instance and a type in error count as empty.
uint64_t sizeInBits(const Type& type);

// The number of elements of an array, limited like a size.
uint64_t elementCount(const Type& array);

// Whether a view (AT) may have or overlay the type.
bool isStorable(TypeCode type);

} // namespace frontend
