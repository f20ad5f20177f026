// From the project into a controller.
#pragma once

#include "controller/code/encoding.h"
#include "controller/machine/machine.h"
#include "suite/objapi/object_model.h"

#include <vector>

namespace compif {

/// Loads a code block, or a data block with its initial values. Blocks that only declare something (user data types,
/// system functions) are passed over. Throws controller::CodeError, with a text that names the block.
void loadBlock(controller::Machine& machine, HObject block);

/// All blocks of a block folder. Throws like loadBlock at the first one that is damaged.
void loadBlocks(controller::Machine& machine, HObject folder);

/// The code blocks that a stored block's code calls and the data blocks that it opens, each once, in the order of its
/// code; system blocks are none of them. Nothing when its code cannot be read or is no machine code.
std::vector<objapi::BlockName> blocksUsedBy(HObject block);

/// Between the names of a block in the project and in the controller. Nothing for what is no code block.
std::optional<controller::BlockId> controllerBlockOf(objapi::BlockName name);
objapi::BlockName projectBlockOf(controller::BlockId block);

} // namespace compif
