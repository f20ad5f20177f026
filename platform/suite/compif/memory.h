// Memory that a caller hands over to the compiler interface.
#pragma once

#include <cstdint>

extern "C" {

/// Filled with zeros; null when memory is short.
void* compif_alloc(uint32_t size);
void compif_free(void* memory);

} // extern "C"
