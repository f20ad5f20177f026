// The component's way back to its caller. All compile objects of a process share it.
#pragma once

#include "compile/global_data.h"
#include "compile/interfaces.h"

namespace compile {

struct Caller {
    com::Ptr<IMrvCompileServices> services;
    bool askOverwrite = true;
    bool overwriteBlock = false;
};

Caller& caller();

/// Without a callback object every phase goes on.
bool continuesAfter(uint32_t phase);

/// An OverwriteQuestion. It asks only about a block that exists.
int32_t askToOverwrite(HObject blockFolder, TCSRV_BLOCK_TYPE type, uint32_t number);

void reportBlocksToLoad(const LoadListNode* list, UINT codePage);

/// None for a type that cannot be compiled.
objapi::BlockKind blockKindOf(TCSRV_BLOCK_TYPE type);

} // namespace compile
