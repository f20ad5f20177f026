// From a symbol's name to its address.
#pragma once

#include "suite/objapi/address.h"
#include "suite/objapi/objapi.h"

#include <fmt/format.h>

namespace compif {

/// What 4181 says behind "is not in the symbol table" where no case of the name is there, or the closing quote is
/// missing.
inline constexpr std::string_view kSymbolNowhere =
    ", or its closing quote is missing; a character string is written in single quotes, as 'text'";

/// What 4181 says of the name behind "is not in the symbol table". A name that the table holds in several other cases
/// of its letters finds none of them; writing one of them as it stands finds that one.
inline std::string whyNoSymbol(HObject symbolList, std::string_view name)
{
    const std::vector<HObject> namesakes = objapi::namesakesOfSymbol(symbolList, name);
    if (namesakes.empty())
        return std::string(kSymbolNowhere);
    std::string spellings;
    for (size_t index = 0; index < namesakes.size(); ++index) {
        const char* separator = index == 0 ? "" : index + 1 == namesakes.size() ? " and " : ", ";
        spellings += fmt::format("{}\"{}\" for {}", separator, objapi::nameOf(namesakes[index]),
                                 objapi::textAttribute(namesakes[index], objapi::attribute::kSymbolAddress));
    }
    return fmt::format(" as it is written, and in other cases of its letters it is the name of {} symbols, {}; write "
                       "the one that is meant exactly as it is spelt there",
                       namesakes.size(), spellings);
}

// In the set of the symbol list's handle.
inline std::optional<objapi::Address> addressOfSymbol(HObject symbolList, std::string_view name)
{
    const HObject symbol = objapi::findSymbolByName(symbolList, name);
    if (!symbol)
        return std::nullopt;
    return objapi::parseAddress(objapi::textAttribute(symbol, objapi::attribute::kSymbolAddress));
}

} // namespace compif
