// The attributes between the name of a data block or user data type and its declarations.
#pragma once

#include "suite/compif/parser/declaration_parser.h"

namespace compif {

struct BlockHeader {
    std::string title;
    std::string comment; // the `//` lines under the title
    std::string name;
    std::string author;
    std::string family;
    uint8_t version = 0; // major * 16 + minor
    uint32_t flags = 0;
    std::vector<Attribute> attributes;
};

BlockHeader readBlockHeader(Scanner& scanner, DeclarationParser& parser, SourceContext& context);

} // namespace compif
