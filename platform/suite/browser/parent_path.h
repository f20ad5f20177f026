// The path of an object within its project.
#pragma once

#include "host/system_string.h"
#include "suite/objapi/object_model.h"

extern "C" {
/// The names from the project down to the object itself: Project\Program\Sources\Name. Returns 0 or -1.
int32_t AUTGetParentPath(HObject object, BSTR* path);
}
