// From the project into a controller.
#pragma once

#include "controller/code/encoding.h"
#include "controller/machine/machine.h"
#include "suite/objapi/object_model.h"

#include <optional>
#include <vector>

namespace compif {

/// Loads a code block, or a data block with its initial values. Blocks that only declare something (user data types,
/// system functions) are passed over. Throws controller::CodeError, with a text that names the block.
void loadBlock(controller::Machine& machine, HObject block);

/// What a controller is given of a code block, its code and the length of its local data, or of a data block, its
/// start values.
struct BlockContent {
    std::vector<uint8_t> bytes;
    uint16_t frameLength = 0;
};

/// Nothing for a block that only declares something. Throws like loadBlock when the block is damaged.
std::optional<BlockContent> contentOf(HObject block);
/// Loads what contentOf gave; throws controller::CodeError and then changes nothing.
void loadContent(controller::Machine& machine, objapi::BlockName name, const BlockContent& content);

/// All blocks of a block folder. Throws like loadBlock at the first one that is damaged.
void loadBlocks(controller::Machine& machine, HObject folder);

/// The code blocks that a stored block's code calls and the data blocks that it opens, each once, in the order of its
/// code; system blocks are none of them. Nothing when its code cannot be read or is no machine code.
std::vector<objapi::BlockName> blocksUsedBy(HObject block);

/// Between the names of a block in the project and in the controller. Nothing for what is no code block.
std::optional<controller::BlockId> controllerBlockOf(objapi::BlockName name);
objapi::BlockName projectBlockOf(controller::BlockId block);

} // namespace compif
