// One name := 'value' of the braces behind a declared name or a block header.
#pragma once

#include <string>
#include <vector>

namespace frontend {

struct Attribute {
    std::string name;
    std::string value;
};

using Attributes = std::vector<Attribute>;

} // namespace frontend
