// Memory that passes between the store and its callers.
#include "blockstore/blockstore.h"

#include <cstdlib>

// Starting from null makes the reallocation a plain allocation, and leaves null in the output when
// it fails.
int32_t rg_d_alloc(int32_t size, void** memory)
{
    *memory = nullptr;
    return rg_d_realloc(size, memory);
}

int32_t rg_d_realloc(int32_t size, void** memory)
{
    // Size 0 asks for one byte, so that null can only mean failure. After a failure the caller's
    // old block is still valid.
    void* resized = size < 0 ? nullptr : std::realloc(*memory, size == 0 ? 1 : size);
    if (!resized)
        return blockstore::kFailed;
    *memory = resized;
    return 0;
}

void rg_d_free(void* memory)
{
    std::free(memory);
}
