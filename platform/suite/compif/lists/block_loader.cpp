// Reads blocks from their containers and hands them to a machine.
#include "suite/compif/block_loader.h"

#include "suite/compif/blocks.h"
#include "suite/objapi/objapi.h"

#include <fmt/format.h>

#include <algorithm>

namespace compif {
namespace {

using controller::CodeError;
using objapi::BlockKind;

// Moves compiled blocks from a project into a machine and finds out which blocks a block uses.
// loadBlocks passes each block of a folder to loadBlock, which reads the bytes with contentOf and
// hands them over with loadContent. Blocks whose kind carries no content are skipped, while a
// block that should load but cannot ends in a CodeError. One table of kinds translates between
// project and machine names.
struct KindPair {
    BlockKind inProject;
    controller::BlockKind inController;
};

// Searched in both directions, so a kind may appear only once per column. Db has no row, which is
// how loadContent tells a data block from a code block.
constexpr KindPair kCodeBlockKinds[] = {
    {BlockKind::Ob, controller::BlockKind::Ob},   {BlockKind::Fc, controller::BlockKind::Fc},
    {BlockKind::Fb, controller::BlockKind::Fb},   {BlockKind::Sfc, controller::BlockKind::Sfc},
    {BlockKind::Sfb, controller::BlockKind::Sfb},
};

// Sfc and Sfb are left out: contentOf returns nothing for them, and loadBlock then loads nothing.
bool hasContent(BlockKind kind)
{
    return kind == BlockKind::Ob || kind == BlockKind::Fc || kind == BlockKind::Fb || kind == BlockKind::Db;
}

uint16_t frameLengthOf(HObject block)
{
    uint16_t length = 0;
    if (AUTGetShortAttribute(block, objapi::attribute::kLocalDataLength, &length) != objapi::kOk)
        throw CodeError("the length of its local data cannot be read");
    return length;
}

} // namespace

std::optional<BlockContent> contentOf(HObject block)
{
    const auto name = objapi::blockNameOf(block);
    if (!name)
        throw CodeError("the object to load is not a block");
    // Thrown outside the try below, so this text reaches the caller without the block name that is
    // added there.
    if (const std::string damage = objapi::damageOfObject(block); !damage.empty())
        throw CodeError(damage);
    if (!hasContent(name->kind))
        return std::nullopt;
    try {
        const auto stored = readNetwork(block, area::kCode);
        if (!stored)
            throw CodeError("it has not been compiled");
        BlockContent content{.bytes = std::vector<uint8_t>(stored->begin(), stored->end())};
        // Only code blocks have a row in the table of kinds, so the length of local data is not
        // asked of a data block.
        if (controllerBlockOf(*name))
            content.frameLength = frameLengthOf(block);
        return content;
    } catch (const CodeError& error) {
        throw CodeError(fmt::format("{} cannot be loaded: {}", objapi::toText(*name), error.what()));
    }
}

// Whatever is not a code block is loaded as a data block, so the name must be of a kind that
// contentOf gives content for.
void loadContent(controller::Machine& machine, objapi::BlockName name, const BlockContent& content)
{
    try {
        if (const auto codeBlock = controllerBlockOf(name))
            machine.loadCodeBlock(*codeBlock, content.bytes, content.frameLength);
        else
            machine.loadDataBlock(name.number, content.bytes);
    } catch (const CodeError& error) {
        throw CodeError(fmt::format("{} cannot be loaded: {}", objapi::toText(name), error.what()));
    }
}

void loadBlock(controller::Machine& machine, HObject block)
{
    // The name can be dereferenced, since contentOf throws for an object that has none.
    if (const std::optional<BlockContent> content = contentOf(block))
        loadContent(machine, *objapi::blockNameOf(block), *content);
}

void loadBlocks(controller::Machine& machine, HObject folder)
{
    const objapi::ObjectArray blocks;
    if (AUTGetObjectType(folder) != objapi::type::kBlockFolder ||
        AUTGetLinkedObjects(folder, objapi::relation::kBlocks, objapi::type::kAny, blocks.handle()) != objapi::kOk)
        throw CodeError("the block folder cannot be read");
    // The first block that fails ends the loop with its exception; those before it have already
    // been loaded.
    for (HObject block : blocks.objects())
        loadBlock(machine, block);
}

std::vector<objapi::BlockName> blocksUsedBy(HObject block)
{
    using controller::Area;
    using controller::Operation;
    std::vector<objapi::BlockName> used;
    const auto stored = readNetwork(block, area::kCode);
    if (!stored)
        return used;
    controller::Code code;
    try {
        code = controller::decode(std::span(reinterpret_cast<const uint8_t*>(stored->data()), stored->size()));
    } catch (const CodeError&) {
        // Nothing has been collected yet, so code that cannot be decoded counts as using no
        // blocks.
        return used;
    }
    for (const controller::Instruction& instruction : code.instructions) {
        // Only with a direct operand is the value of the instruction taken as a block number.
        if (instruction.form.mode != controller::Mode::Direct)
            continue;
        const Area area = instruction.form.area;
        // A call with area Fc and value 5 gives Fc 5, and opening either Db or Di gives Db. Other
        // combinations become None and are dropped below.
        const BlockKind kind = instruction.operation == Operation::Call && area == Area::Fc   ? BlockKind::Fc
                               : instruction.operation == Operation::Call && area == Area::Fb ? BlockKind::Fb
                               : instruction.operation == Operation::Open && (area == Area::Db || area == Area::Di)
                                   ? BlockKind::Db
                                   : BlockKind::None;
        const objapi::BlockName name{kind, static_cast<uint16_t>(instruction.value)};
        // A block used repeatedly is listed once, at the place of its first use.
        if (kind != BlockKind::None && std::ranges::find(used, name) == used.end())
            used.push_back(name);
    }
    return used;
}

std::optional<controller::BlockId> controllerBlockOf(objapi::BlockName name)
{
    const auto* const pair = std::ranges::find(kCodeBlockKinds, name.kind, &KindPair::inProject);
    if (pair == std::end(kCodeBlockKinds))
        return std::nullopt;
    return controller::BlockId{pair->inController, name.number};
}

// Inverse of controllerBlockOf. The kind must be in the table, because the row is used without a
// test for the end.
objapi::BlockName projectBlockOf(controller::BlockId block)
{
    return {std::ranges::find(kCodeBlockKinds, block.kind, &KindPair::inController)->inProject, block.number};
}

} // namespace compif
