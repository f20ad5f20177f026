// The assignments behind a data block's BEGIN. They change its image, not its type.
#pragma once

#include "suite/compif/declarations/image.h"
#include "suite/compif/parser/declaration_parser.h"

namespace compif {

// Reads `path := value;` and stores the value. A path is member names with constant subscripts.
void readAssignment(Scanner& scanner, DeclarationParser& parser, const Record& block, Image& image);

} // namespace compif
