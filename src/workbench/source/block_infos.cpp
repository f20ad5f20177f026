// Block infos from the blocks of a source and from those that the compile component reports.
#include "workbench/source/block_infos.h"

#include "compile/interfaces.h"
#include "host/code_page.h"
#include "workbench/compile/block.h"
#include "workbench/source/document.h"

namespace workbench {
namespace {

constexpr size_t kMaxSourceNameLength = 24;
constexpr size_t kMaxBlockNameLength = 27;

} // namespace

// A block without a name gets the prefix of its type and its number instead. The block must have
// its Document set, as it is used without a test.
BlockDescription MakeBlkInfo(const CMrvBaustein& block)
{
    return {
        .sourceName = block.Document->GetObjectName().substr(0, kMaxSourceNameLength),
        .symbolName = block.Symbol,
        .blockName = block.Name.empty() ? prefixOf(block.BlockType) + std::to_string(block.Number) : block.Name,
        .number = block.Number,
        .kind = block.BlockType,
        .startLine = block.StartLine,
        .endLine = block.EndLine,
        .startColumn = block.StartPos,
        .endColumn = block.EndPos,
        .callPath = block.Environment.effectivePath(),
        .condition = block.Environment.effectiveCondition(),
    };
}

void BlockInfos::AddCompiledBlockInfo(const CMrvBaustein& block)
{
    // Set ahead of the type test, so a user data type raises the flag too, though it gets no info.
    changed_ = true;
    if (block.BlockType != TCSRV_GDT)
        add(MakeBlkInfo(block));
}

void BlockInfos::AddReportedBlockInfo(IMrvBlock& block)
{
    BlockDescription description;
    uint16_t number = 0;
    host::SystemString name;
    block.get_BlockNr(&number);
    block.get_BlockType(&description.kind);
    block.get_Name(name.out());
    // Has to come before the lookup: known_ holds the kind as changed here, so a second report of
    // the same block is found.
    if (description.kind == TCSRV_SFB)
        description.kind = TCSRV_UNDEF;
    if (known_.contains({description.kind, number}))
        return;

    description.number = number;
    description.blockName = host::fromWide(name.wide()).substr(0, kMaxBlockNameLength);
    // A reported block brings no place in a source, so all four positions are 1.
    description.startLine = description.endLine = description.startColumn = description.endColumn = 1;
    add(std::move(description));
}

void BlockInfos::add(BlockDescription description)
{
    // The key is read before the description is moved from in the next statement.
    known_.emplace(description.kind, description.number);
    // Fills only the description part of the new CBlkInfo. Each info is allocated on its own, so
    // its address holds while the vector grows, until clear.
    static_cast<BlockDescription&>(*infos_.emplace_back(std::make_unique<CBlkInfo>())) = std::move(description);
    changed_ = true;
}

void BlockInfos::clear()
{
    infos_.clear();
    known_.clear();
    // Goes up even when the list was empty already; changed_ keeps its value.
    ++generation_;
}

} // namespace workbench
