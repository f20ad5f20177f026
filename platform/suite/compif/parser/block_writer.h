// Stores a translated data block or user data type.
#pragma once

#include "suite/compif/parser/block_parser.h"

namespace compif {

// Makes or replaces the block in the folder's set, all or nothing, and does not save. 0 on failure.
HObject writeBlock(HObject folder, const TranslatedBlock& block);

} // namespace compif
