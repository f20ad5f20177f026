// The shape of a data type.
#pragma once

#include "frontend/types/type_code.h"

#include <optional>
#include <vector>

namespace frontend {

struct Identifier;

struct Bounds {
    int32_t low = 0;
    int32_t high = 0;

    bool operator==(const Bounds&) const = default;
};

struct Type {
    TypeCode code = TypeCode::Void;

    uint8_t maxLength = 0; // STRING

    std::vector<Bounds> dimensions; // ARRAY, the outermost first
    const Type* element = nullptr;  // ARRAY; never an array itself

    std::vector<Identifier*> components;    // STRUCT
    std::optional<uint16_t> userTypeNumber; // a STRUCT that is a user data type

    Identifier* block = nullptr; // an instance: its function block

    // In the type table of the intermediate code, once rcMakeTypeRef has entered it.
    mutable std::optional<uint16_t> key;
};

} // namespace frontend
