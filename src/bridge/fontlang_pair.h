// The packed calls of the fonts and languages pair.
#pragma once

#include "bridge/packed.h"

extern "C" BRIDGE_EXPORTED int32_t Stub(uint32_t id, const void* buffer, uint32_t size);
