// Translates the source of one data block or user data type. It reads the project and does not change it.
#pragma once

#include "suite/compif/parser/block_header.h"
#include "suite/objapi/object_model.h"

#include <functional>

namespace compif {

struct TranslatedBlock {
    objapi::BlockName name;
    BlockHeader header;
    BlockType owner; // of a data block that has no structure of its own
    std::string interfaceText;
    std::string interfaceBytes;
    std::string image;
};

struct BlockSource {
    std::string_view text;
    uint32_t firstLine = 1;
    HObject folder = 0;
    HObject symbolList = 0;
};

using Reporter = std::function<void(const SourceError&)>;

// None when an error was reported.
std::optional<TranslatedBlock> translateBlock(const BlockSource& source, const Reporter& report);

} // namespace compif
