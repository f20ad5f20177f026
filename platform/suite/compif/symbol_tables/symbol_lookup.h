// From a symbol's name to its address.
#pragma once

#include "suite/objapi/address.h"
#include "suite/objapi/objapi.h"

namespace compif {

// In the set of the symbol list's handle.
inline std::optional<objapi::Address> addressOfSymbol(HObject symbolList, std::string_view name)
{
    const HObject symbol = objapi::findSymbolByName(symbolList, name);
    if (!symbol)
        return std::nullopt;
    return objapi::parseAddress(objapi::textAttribute(symbol, objapi::attribute::kSymbolAddress));
}

} // namespace compif
