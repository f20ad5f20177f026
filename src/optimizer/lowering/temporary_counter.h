// Numbers the temporaries that the passes add, on from where the front end has stopped.
#pragma once

#include <cstdint>

namespace optimizer {

/// Takes the next free number. Once the numbers are used up, `setError` receives `TemporariesExhausted`.
template <typename Errors>
uint32_t takeTemporaryNumber(uint32_t& counter, void (*setError)(Errors))
{
    if (counter >= UINT32_MAX - 1)
        setError(Errors::TemporariesExhausted);
    return counter == UINT32_MAX ? counter : counter++;
}

} // namespace optimizer
