// From a code address in a compiled block to the source position of its statement.
#pragma once

#include "suite/objapi/object_model.h"

extern "C" {
/// The line and column of the statement whose code holds the address: 0, or -1 with both left as they were. The
/// last statement, which is the block's end, has no code after it and so gives -1. `reserved` is not used.
int SAZtoSource(HObject block, uint32_t stepAddress, const void* reserved, int* line, int* column);
}

namespace srcmap {
/// The block's test information holds its statements, as only a compile with debug information writes them. False
/// also when it cannot be read.
bool hasDebugInformation(HObject block);
} // namespace srcmap
