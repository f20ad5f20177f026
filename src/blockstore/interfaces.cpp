// Interfaces travel between blocks as text: reading another block's into a variable list, and storing the own one.
#include "base/no_heap.h"
#include "blockstore/lookups.h"
#include "blockstore/session.h"
#include "suite/compif/blocks.h"
#include "suite/compif/parser.h"
#include "suite/compif/vars.h"

namespace blockstore {
namespace {

// The first size of the text buffer, the amount it grows by in each round, and the one fixed size
// of the byte buffer.
constexpr uint32_t kBufferStep = 64000;

// The options of vars_create_ssb.
constexpr uint8_t kPlainInterface = 8;
constexpr uint8_t kSymbolServerInterface = 40;

/// A buffer that is not cleared first: most interfaces fill a small part of it. Null when memory runs out.
template <typename Byte>
std::unique_ptr<Byte[]> makeBuffer(uint32_t size)
{
    return onNoMemory([size] { return std::make_unique_for_overwrite<Byte[]>(size); }, [] {});
}

int32_t parseInterface(const rg_d_base_desc& database, HObject block, host::Handle* variables)
{
    // An empty result has two causes, which this flag separates: the block gave no interface text,
    // or memory ran out while reading it.
    bool hasMemory = true;
    std::optional<std::string> text = onNoMemory(
        [block] { return compif::readArea(block, compif::area::kInterfaceText); }, [&] { hasMemory = false; });
    if (!text)
        return hasMemory ? kFailed : kOutOfMemoryMessage;
    // The last character is replaced, not followed, by the newline, so the length stays the same.
    // An empty text is left out because it has no last character to write to.
    if (!text->empty())
        text->back() = '\n';
    // A bad text keeps its own status so that the caller can tell it from other parser failures,
    // which all become kFailed.
    const int32_t status = parser_varsection(database.parser, text->c_str(), variables, nullptr, block);
    return status == 0 || status == kParserBadText ? status : kFailed;
}

// Replaces the whole area: kCreate opens it empty, and the close has to succeed too before the
// result is 0. The first step that fails ends the chain.
int32_t storeArea(rg_d_bst_desc& source, Area area, const void* bytes, uint32_t length)
{
    const bool isStored = rg_d_open_abs(&source, area, kCreate) == 0 && rg_d_write(&source, area, bytes, length) == 0 &&
                          rg_d_close_abs(&source, area) == 0;
    return isStored ? 0 : kFailed;
}

int32_t storeInterfaceText(const rg_d_base_desc& database, rg_d_bst_desc& source, host::Handle variables)
{
    // The text is generated afresh in a larger buffer until it fits. One of 100000 bytes is
    // refused at 64000 and fits at 128000. Any other failure ends the loop.
    for (uint32_t size = kBufferStep;; size += kBufferStep) {
        const auto text = makeBuffer<char>(size);
        if (!text)
            return kOutOfMemoryMessage;
        // Goes in as the capacity and comes back as the length used, so it is set again in each
        // round.
        uint32_t length = size;
        const int32_t status = parser_varsection_generate(database.parser, database.program, database.attachedSymtab,
                                                          variables, text.get(), &length);
        if (status == 0)
            return storeArea(source, Area::InterfaceText, text.get(), length);
        if (status != compif::kBufferTooSmall)
            return status == kVarsNestedTooDeep ? status : kFailed;
    }
}

int32_t storeInterfaceBytes(rg_d_bst_desc& source, host::Handle variables, uint8_t options)
{
    const auto bytes = makeBuffer<uint8_t>(kBufferStep);
    if (!bytes)
        return kOutOfMemoryMessage;
    // Unlike the text, the byte form gets a single try. One that does not fit ends as a failure
    // and is not retried with more room.
    uint32_t length = kBufferStep;
    const int32_t status = vars_create_ssb(variables, bytes.get(), &length, options);
    if (status != 0)
        return status == kVarsInstanceTooLarge ? status : kFailed;
    return storeArea(source, Area::InterfaceBytes, bytes.get(), length);
}

} // namespace
} // namespace blockstore

using namespace blockstore;

// Finds the block first, then takes its variable list from the session's cache, and parses the
// interface text only on a miss. The cache owns the list, so a caller must not delete what it gets
// here.
int32_t rg_d_read_ssb_to_vars(rg_d_base_desc* database, BlockKind kind, uint16_t number, host::Handle* variables,
                              RG_D_OBJ_ID& id)
{
    *variables = 0;
    if (!database || !database->parser)
        return kOutOfMemoryMessage;
    const HObject block = rg_d_find_block(database, kind, number, id);
    if (!block)
        return kBlockNotFoundMessage;

    const objapi::BlockName name{kind, number};
    *variables = session().interfaces.find(name);
    if (*variables)
        return 0;
    if (const int32_t status = parseInterface(*database, block, variables))
        return status;
    // Both steps insert into a map and may run out of memory. The handle enters the cache last, so
    // after a failure the cache does not hold it and the list can be deleted below.
    const auto keep = [&] {
        recordReference(*database, block, name);
        session().interfaces.add(name, *variables);
        return true;
    };
    if (!onNoMemory(keep, [] {})) {
        vars_delete(variables);
        *variables = 0;
        return kOutOfMemoryMessage;
    }
    return 0;
}

// Stores the interface twice, first as text and then as bytes. A failure of the first leaves the
// byte area untouched.
int32_t rg_d_write_vars_to_ssb(rg_d_base_desc* database, rg_d_bst_desc* source, uint8_t symbolServer,
                               host::Handle variables)
{
    if (!database || !database->parser)
        return kOutOfMemoryMessage;
    if (!source)
        return kFailed;
    if (const int32_t status = storeInterfaceText(*database, *source, variables))
        return status;
    const uint8_t options = symbolServer ? kSymbolServerInterface : kPlainInterface;
    if (const int32_t status = storeInterfaceBytes(*source, variables, options))
        return status;
    // Only a block that existed before this source was opened takes this step; a newly created one
    // skips it.
    if (!source->created)
        parser_reset_unchgd_intfc_ts(database->parser, source->blockObject, nullptr);
    return 0;
}
