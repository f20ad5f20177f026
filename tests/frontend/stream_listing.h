// The front end's three streams as lines of text.
#pragma once

#include <string>
#include <vector>

class BCode;

namespace test {

struct Streams {
    std::string instructions;
    std::string operands;
    std::string constants;
};

// Without the instructions that begin and end every block. It also checks the life of each temporary.
std::vector<std::string> listingOf(const Streams& streams, const BCode& code);

} // namespace test
