#include "suite/symbols/symbols.h"

#include "suite/objapi/objapi.h"

HObject AUTSymToAbs(HObject table, const char* name)
{
    return name ? objapi::findSymbolByName(table, name) : 0;
}

HObject AUTAbsStringToSym(HObject table, const char* address)
{
    return address ? objapi::findSymbolByAddress(table, address) : 0;
}
