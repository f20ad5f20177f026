// Runs the front end and turns what it has written into intermediate code.
#include "compile/converter/converter.h"
#include "compile/driver/current_block.h"
#include "compile/messages.h"
#include "frontend/frontend.h"
#include "host/scope_guard.h"

#include <sstream>

namespace compile {
namespace {

using blockstore::Area;

constexpr Area kFrontEndAreas[] = {Area::SourceText, Area::Instructions, Area::Spare9,
                                   Area::Spare14,    Area::Constants,    Area::Operands};

int32_t closeFrontEndAreas(rg_d_bst_desc* source)
{
    for (Area area : kFrontEndAreas) {
        if (const int32_t status = rg_d_close_abs(source, area); status < 0)
            return status;
    }
    return 0;
}

// Even a mere check writes the streams, so that it finds all that a compile would find in them.
void runFrontEnd(RG_GLOBAL_DATA& data)
{
    const host::ScopedValue writeStreams(data.objectCode, true);
    rc_main(&data);
}

bool storeSymbolMap(const CurrentBlock& block)
{
    std::ostringstream stream;
    block.symbolMap.save(stream);
    const std::string_view bytes = stream.view();
    return !RGRefTable<RGMapItem*>::takeError() &&
           rg_d_write(block.data.blockSource, Area::SymbolMap, bytes.data(), static_cast<uint32_t>(bytes.size())) >= 0;
}

} // namespace
} // namespace compile

using namespace compile;

int32_t rgFrontEnd(int16_t& errorFlag, int16_t&, char&)
{
    errorFlag = kHasErrors;
    CurrentBlock* block = currentBlock();
    if (!block)
        return kPhaseFailed;
    RG_GLOBAL_DATA& data = block->data;
    const host::ScopeGuard endPhase([&] { block->frontEndPhase.reset(); });

    try {
        runFrontEnd(data);
    } catch (...) {
        // The caller hears of the exception only when the areas are left in order.
        if (const int32_t status = closeFrontEndAreas(data.blockSource)) {
            logMessage(status);
            return failPhase(catalogue::kBlockNotWritten);
        }
        throw;
    }
    if (data.errorResult != 0)
        return failPhase(data.errorResult);
    if (data.errorCount == 0) {
        errorFlag = 0;
        if (!convertStreams(block->code, data.blockSource, data.temporaryCount)) {
            closeFrontEndAreas(data.blockSource);
            return failPhase(kStreamsNotConverted);
        }
    }
    if (const int32_t status = closeFrontEndAreas(data.blockSource)) {
        logMessage(status);
        return failPhase(catalogue::kBlockNotWritten);
    }
    return errorFlag != 0 || storeSymbolMap(*block) ? 0 : failPhase(catalogue::kBlockNotWritten);
}

void rgDeleteLoadList()
{
    rcDeleteLoadList();
}
