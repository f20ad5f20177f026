/*
 * Reads and clears the string's error state from a second library.
 */
#include "error_state_probe.h"

#include "base/rg_string.h"

bool probeSeesStringError()
{
    return RGString::hasError();
}

void probeClearsStringError()
{
    RGString::resetError();
}
