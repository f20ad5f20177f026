// Hands a data block or user data type to the suite's parser, and records in the block where it came from.
#include "compile/server/block_compile.h"

#include "blockstore/blockstore.h"
#include "blockstore/reference_lists.h"
#include "compile/messages.h"
#include "host/scope_guard.h"
#include "suite/compif/parser.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/trace.h"

namespace compile {
namespace {

constexpr uint8_t kParserFlags = 0x03;
constexpr uint8_t kParserFlagCrossReferences = 0x10;
constexpr uint8_t kParserFlagSymbolServer = 0x20;

int32_t placeMessage(void*, const ParserMessage* message)
{
    rgPutAddMsgInfo(RG_MRV_COMPONENTS::Driver, message->line, message->column);
    return 0;
}

/// Makes the block in the current set, or gives 0.
HObject parse(const RG_GLOBAL_DATA& data, const std::string& text)
{
    const uint8_t mode =
        data.mnemonicSet == MnemonicSetting::Quillon ? kParserModeFirstMnemonics : kParserModeSecondMnemonics;
    uint32_t parser = 0;
    if (parser_new(&parser, mode, 0, placeMessage, nullptr, AUTGetActiveTraceBuffer(), nullptr) != 0)
        return 0;
    const host::ScopeGuard deleteParser([&] { parser_delete(&parser); });

    const objapi::ObjectArray made;
    ParserResult result{.blocks = made.handle()};
    const auto flags = static_cast<uint8_t>(kParserFlags | (data.xrefData ? kParserFlagCrossReferences : 0) |
                                            (data.symbolServer ? kParserFlagSymbolServer : 0));
    parser_start_line(parser, static_cast<uint32_t>(data.sourcePlace.startLine));
    const int32_t status = parser_buffer(parser, text.c_str(), static_cast<uint16_t>(text.size()),
                                         AUTEnterObjectSet(rg_d_get_progoff_handle(data.database)),
                                         AUTEnterObjectSet(rg_d_get_sigli_handle(data.database)), flags, &result);
    return status == 0 ? AUTObjectArrayGetAt(made.handle(), 0) : 0;
}

bool saveWorkSet(RG_GLOBAL_DATA& data)
{
    data.objectSetChanged = AUTOSSaveObjectSet(data.database->workSet, objapi::set_mode::kWrite) != objapi::kOk;
    if (data.objectSetChanged)
        logBlockNotWritten();
    return !data.objectSetChanged;
}

} // namespace

bool savePendingChanges(RG_GLOBAL_DATA& data)
{
    return !data.objectSetChanged || saveWorkSet(data);
}

namespace {

// A check parses into the set of the checks, which is never saved.
HRESULT parseDataBlock(RG_GLOBAL_DATA& data, const std::string& text)
{
    objapi::forgetLastFailure();
    if (!data.objectCode)
        return parse(data, text) ? S_FALSE : E_FAIL;

    const HObject block = parse(data, text);
    if (!block)
        return E_FAIL;
    blockstore::copySymbolTableStamp(*data.database, block);
    // A reference list is saved at once, also for a caller who does the other saves himself.
    const bool hasReferenceList = blockstore::writeSourceReference(rg_d_get_referenz_liste(data.database), block,
                                                                   objapi::objectOf(data.sourceId));
    const bool mustSave = hasReferenceList || !data.noSaveInObjectSet;
    return !mustSave || saveWorkSet(data) ? S_OK : E_FAIL;
}

} // namespace

HRESULT compileDataBlock(RG_GLOBAL_DATA& data, const std::string& text)
{
    const HRESULT result = parseDataBlock(data, text);
    noteOutcome(data, !FAILED(result));
    return result;
}

} // namespace compile
