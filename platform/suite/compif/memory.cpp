/*
 * Allocates and frees callers' memory on the C heap.
 */
#include "suite/compif/memory.h"

#include <cstdlib>

void* compif_alloc(uint32_t size)
{
    // calloc may return null for 0 bytes, which would read as failure.
    return std::calloc(size == 0 ? 1 : size, 1);
}

void compif_free(void* memory)
{
    std::free(memory);
}
