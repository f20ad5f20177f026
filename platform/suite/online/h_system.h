// Redundant (H) systems, in which several CPUs run one program; a project has one CPU, so it never holds one. And the
// way online to a CPU.
#pragma once

#include "suite/objapi/object_model.h"

extern "C" {
/// The first program that runs on the CPU. Returns 0 or -1.
int32_t KXvb_HGetCpu0Res(HObject cpu, HObject* program);
BOOL KXvb_IsInHSystem(HObject program);
}

/// The size of an online path, and where the part that names the controller begins in it.
inline constexpr int32_t kOnlinePathSize = 316;
inline constexpr int32_t kOnlinePathNameOffset = 164;

extern "C" {
/// Fills the buffer, whose first word must be 1, with the online path of the CPU, and returns the number of bytes
/// filled: kOnlinePathSize, or 0 for what is no CPU or a buffer that is too small.
int32_t KXvb_GetOnlinePath(HObject cpu, void* buffer, int32_t size);
}
