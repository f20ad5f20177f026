// The initial value of a variable, in the form in which the block's interface stores it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

// `count` times a value, or `count` times a group of further items.
struct InitialItem {
    uint32_t count = 1;
    uint32_t bits = 0; // a value of up to 32 bits
    std::string bytes; // a longer one; a STRING is its maximum length, its length and its characters
    std::vector<InitialItem> group;
};

// Empty without an initial value. Only an array has more than one item, or repeats one.
using InitialValue = std::vector<InitialItem>;

} // namespace frontend
