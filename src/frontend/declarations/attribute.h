// One name := 'value' of the braces behind a declared name or a block header.
#pragma once

#include <string>
#include <vector>

namespace frontend {

struct Context;

struct Attribute {
    std::string name;
    std::string value;

    // As one of the suite's records, which hold the two texts in arrays.
    template <typename Record>
    Record as() const
    {
        Record record{};
        name.copy(record.name, sizeof record.name - 1);
        value.copy(record.value, sizeof record.value - 1);
        return record;
    }
};

using Attributes = std::vector<Attribute>;

// Older projects cannot store attributes.
bool projectKeepsAttributes(const Context& context);

// Reads the braces if they come next.
Attributes rcReadAttributeBlock(Context& context);

} // namespace frontend
