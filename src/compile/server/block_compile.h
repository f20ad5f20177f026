// The compile of one block in an open session. Each function gives the answer of IMrvCompile::CompileBlock.
#pragma once

#include "compile/global_data.h"
#include "host/com/unknown.h"

namespace compile {

struct LoadReport {
    bool isWanted = false;
    UINT codePage = 0;
};

/// An OB, FB or FC goes through the phases of the compiler. Unless all succeed, an existing block stays as it was.
HRESULT compileCodeBlock(RG_GLOBAL_DATA& data, std::string_view text, const LoadReport& loadReport);

/// A data block or user data type goes to the suite's parser.
HRESULT compileDataBlock(RG_GLOBAL_DATA& data, const std::string& text);

/// How the last compile or check of a block in this work ended.
enum class BlockOutcome { Passed, HasErrors, NotStored };

/// Keeps the blocks whose last compile or check in this work failed, and whether for errors or because the project
/// did not take them, so that a block calling one is told why it is missing.
void noteOutcome(RG_GLOBAL_DATA& data, BlockOutcome outcome);

/// Saves the work set when a compile has changed it. False, with a message, when it cannot be saved.
bool savePendingChanges(RG_GLOBAL_DATA& data);

} // namespace compile
