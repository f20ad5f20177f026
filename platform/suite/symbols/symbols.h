// Lookups in a program's symbol table. They ignore case, skip faulty symbols and give the symbol object or 0.
#pragma once

#include "suite/objapi/object_model.h"

extern "C" {
/// The name may stand in double quotes.
HObject AUTSymToAbs(HObject table, const char* name);
HObject AUTAbsStringToSym(HObject table, const char* address);
}
