// A hash table of names in which letter case does not count.
#pragma once

#include "host/ascii.h"

#include <string>
#include <unordered_map>

namespace frontend {

struct NameHash {
    using is_transparent = void;

    size_t operator()(std::string_view name) const
    {
        size_t hash = 0;
        for (char character : name)
            hash = hash * 131 + static_cast<unsigned char>(host::toUpper(character));
        return hash;
    }
};

struct NameEqual {
    using is_transparent = void;

    bool operator()(std::string_view left, std::string_view right) const
    {
        return host::equalsIgnoringCase(left, right);
    }
};

template <typename T>
using NameMap = std::unordered_map<std::string, T, NameHash, NameEqual>;

} // namespace frontend
