/*
 * Holds the one block that is being compiled and gives the phases access to it. rgInitCompiler
 * creates it, which makes the compile context point to the block's own objects; rgExitCompiler
 * destroys it, which sets those pointers back to null. Phases must run between the two, as
 * currentBlock() gives null otherwise. Failures are logged here and turned into the result that a
 * phase returns.
 */
#include "compile/driver/current_block.h"

#include "base/no_heap.h"
#include "compile/messages.h"
#include "suite/objapi/objapi.h"

namespace compile {
namespace {

std::unique_ptr<CurrentBlock> block;

} // namespace

// The two numberings agree on all kinds of code block.
CurrentBlock::CurrentBlock(SL_GLOBAL_DATA& messages, RG_GLOBAL_DATA& context)
    : messageData(messages), data(context), code(data.blockNumber, static_cast<RG_BLOCK_KIND>(data.blockType))
{
    code.initElemTypes();
    data.errorResult = 0;
    data.testStatements = &testStatements;
    data.testOperands = &testOperands;
    data.testVariables = &testVariables;
    data.symbolMap = &symbolMap;
    data.symbolDictionary = &symbolDictionary;
    data.code = &code;
}

CurrentBlock::~CurrentBlock()
{
    data.testStatements = nullptr;
    data.testOperands = nullptr;
    data.testVariables = nullptr;
    data.symbolMap = nullptr;
    data.symbolDictionary = nullptr;
    data.code = nullptr;
}

CurrentBlock* currentBlock()
{
    return block.get();
}

int32_t failPhase(int32_t message)
{
    if (message == catalogue::kBlockNotWritten)
        logBlockNotWritten();
    else
        logMessage(message);
    return kPhaseFailed;
}

void logBlockNotWritten()
{
    const std::string& reason = objapi::lastFailure();
    rgLogMRVMessage(catalogue::kBlockNotWritten, RG_MRV_COMPONENTS::Driver,
                    reason.empty() ? "the project store gave no reason" : reason.c_str(), 0, 0);
}

} // namespace compile

using namespace compile;

int32_t rgInitCompiler(SL_GLOBAL_DATA* messageData, RG_GLOBAL_DATA* data)
{
    // The old block must go before the new one is made. Assigning over it would run its destructor
    // last, and that would clear the pointers that the new block has just put into the same
    // context.
    block.reset();
    bcInitBCode();
    block = onNoMemory([&] { return std::make_unique<CurrentBlock>(*messageData, *data); }, [] {});
    if (!block)
        return failPhase(catalogue::kOutOfMemory);
    // After an error of the unit the block stays in place until rgExitCompiler or the next
    // rgInitCompiler.
    return BCode::takeError() ? failPhase(catalogue::kOutOfMemory) : 0;
}

void rgExitCompiler(RG_GLOBAL_DATA*)
{
    block.reset();
}
