// The interfaces of the blocks in a folder, and their stamps.
#pragma once

#include "suite/compif/declarations/layout.h"
#include "suite/objapi/object_model.h"

namespace compif {

objapi::BlockName blockNameOf(BlockType block);
// The type is None for a block that cannot serve as a type.
BlockType blockTypeOf(objapi::BlockName block);

// A layout for the block `own` that finds other blocks in the folder, in the set of its handle.
Layout layoutInFolder(HObject folder, objapi::BlockName own);

// For a block that is open for writing: whether its interface bytes are still those that it had at the open.
bool hasUnchangedInterface(HObject block);
// Puts back the interface stamps that such a block had at the open.
bool restoreInterfaceStamps(HObject block);

} // namespace compif
