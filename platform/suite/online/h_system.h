// Redundant (H) systems, in which several CPUs run one program. A project has one CPU, so it never holds one.
#pragma once

#include "suite/objapi/object_model.h"

extern "C" {
/// The first program that runs on the CPU. Returns 0 or -1.
int32_t KXvb_HGetCpu0Res(HObject cpu, HObject* program);
BOOL KXvb_IsInHSystem(HObject program);
}
