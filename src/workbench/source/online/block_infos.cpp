// Block infos from the blocks of a source and from those that the compile component reports.
#include "workbench/source/online/block_infos.h"

#include "compile/interfaces.h"
#include "host/ascii.h"
#include "host/code_page.h"
#include "suite/objapi/objapi.h"
#include "workbench/app/application.h"
#include "workbench/compile/block.h"
#include "workbench/compile/block_list.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

#include <algorithm>

namespace workbench {
namespace {

constexpr size_t kMaxBlockNameLength = 27;
constexpr TCSRV_BLOCK_TYPE kReportedKinds[] = {TCSRV_OB, TCSRV_FB, TCSRV_FC, TCSRV_DB, TCSRV_GDT};
/// What a choice's block shows for a name or symbol that it does not have.
constexpr std::string_view kNoName = "-";

/// A block of the choice shows the block's name and its symbol, or the symbol alone when they are the same.
/// A block that the compile brought along from elsewhere, as a kept block's callee, stands at 1:1 to 1:1: no line of
/// the text is its.
bool isOfAnotherText(const BlockDescription& info)
{
    return info.startLine == 1 && info.endLine == 1 && info.startColumn == 1 && info.endColumn == 1;
}

std::unique_ptr<CMrvBaustein> choiceBlockOf(const BlockDescription& info, CMrvQuelleDoc& document)
{
    // Line 0 for such a block: its row shows no range, and Go To does not take it to a line that is not its.
    const bool elsewhere = isOfAnotherText(info);
    auto block = std::make_unique<CMrvBaustein>(std::string(), &document, elsewhere ? 0 : info.startLine, 0,
                                                elsewhere ? 0 : info.endLine, 0);
    if (info.symbolName.empty()) {
        block->Name = info.blockName;
        block->Symbol = kNoName;
    } else if (!host::equalsIgnoringCase(info.blockName, info.symbolName)) {
        block->Name = info.blockName;
        block->Symbol = info.symbolName;
    } else {
        block->Name = info.symbolName;
        block->Symbol = kNoName;
    }
    return block;
}

/// The symbol that the project's symbol table gives the block; none where it gives none.
std::string symbolInProject(CMrvQuelleDoc& document, const std::string& blockName)
{
    const HObject table = document.GetPath().GetProgramLink24Object();
    if (!table)
        return {};
    const objapi::ScopedSet reading(objapi::set_mode::kRead);
    return objapi::nameOf(objapi::findSymbolByAddress(reading.enter(table), blockName));
}

/// A block that the compile brought along may still be one of the document's own text, which a compile of chosen
/// blocks left as it was: its symbol and lines are the text's.
BlockDescription describedByText(const BlockDescription& info, CMrvQuelleDoc& document)
{
    if (!isOfAnotherText(info))
        return info;
    if (document.IsMrvSource()) {
        for (const auto& block : document.compiler().blocks().GetBlocks()) {
            if (block->Junk || block->BlockType == TCSRV_GDT || block->Number == kUnknownNumber)
                continue;
            if (BlockDescription own = MakeBlkInfo(*block); host::equalsIgnoringCase(own.blockName, info.blockName))
                return own;
        }
    }
    // A block of another source is named as the project names it, though no line of this text is its.
    BlockDescription named = info;
    if (named.symbolName.empty())
        named.symbolName = symbolInProject(document, info.blockName);
    return named;
}

} // namespace

BlockInfos::BlockInfos() = default;

BlockInfos::~BlockInfos() = default;

std::string otherSourceOf(CMrvQuelleDoc& document, objapi::BlockKind kind, int32_t number)
{
    if (kind == objapi::BlockKind::None)
        return {};
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    const HObject folder = objapi::objectOf(document.GetPath().GetProgramLinkIdentity());
    const HObject block = folder ? objapi::findBlock(folder, {kind, static_cast<uint16_t>(number)}) : 0;
    const HObject source = block ? objapi::firstLinked(block, objapi::relation::kSourceOfBlock) : 0;
    if (!source || objapi::identityOf(source) == document.GetPath().GetIdentity())
        return {};
    return objapi::nameOf(source);
}

BlockDescription MakeBlkInfo(const CMrvBaustein& block)
{
    return {
        .sourceName = block.Document->GetObjectName().substr(0, objapi::kLongestSourceName),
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
    if (block.BlockType != TCSRV_GDT) {
        BlockDescription description = MakeBlkInfo(block);
        std::erase(failedLast_, description.blockName);
        std::erase(cancelledLast_, description.blockName);
        add(std::move(description));
    }
    reportedFrom_ = infos_.size();
}

void BlockInfos::AddReportedBlockInfo(IMrvBlock& block)
{
    BlockDescription description;
    uint16_t number = 0;
    host::SystemString name;
    block.get_BlockNr(&number);
    block.get_BlockType(&description.kind);
    block.get_Name(name.out());
    // A kind that the debugger does not tell apart is reported as unknown.
    if (std::ranges::find(kReportedKinds, description.kind) == std::end(kReportedKinds))
        description.kind = TCSRV_UNDEF;
    if (known_.contains({description.kind, number}))
        return;

    description.number = number;
    description.blockName = host::fromWide(name.wide()).substr(0, kMaxBlockNameLength);
    description.startLine = description.endLine = description.startColumn = description.endColumn = 1;
    add(std::move(description));
}

void BlockInfos::AddFailedBlock(const CMrvBaustein& block)
{
    dropReportedSinceLastBlock();
    if (block.BlockType == TCSRV_GDT)
        return;
    // A block whose number is not known yet goes by its symbol.
    std::string name = block.Number == kUnknownNumber ? block.GetDisplayName() : MakeBlkInfo(block).blockName;
    std::erase(cancelledLast_, name);
    if (std::ranges::find(failedLast_, name) == failedLast_.end())
        failedLast_.push_back(name);
    if (std::ranges::find(failed_, name) == failed_.end())
        failed_.push_back(std::move(name));
}

void BlockInfos::AddCancelledBlock(const CMrvBaustein& block)
{
    AddFailedBlock(block);
    if (block.BlockType == TCSRV_GDT)
        return;
    std::string name = block.Number == kUnknownNumber ? block.GetDisplayName() : MakeBlkInfo(block).blockName;
    cancelledLast_.push_back(name);
    if (std::ranges::find(cancelled_, name) == cancelled_.end())
        cancelled_.push_back(std::move(name));
}

void BlockInfos::AddKeptBlock(std::string name, const std::vector<objapi::BlockName>& usedByStored)
{
    for (const objapi::BlockName used : usedByStored) {
        BlockDescription description;
        description.kind = used.kind == objapi::BlockKind::Fb   ? TCSRV_FB
                           : used.kind == objapi::BlockKind::Fc ? TCSRV_FC
                                                                : TCSRV_DB;
        description.number = used.number;
        if (known_.contains({description.kind, description.number}))
            continue;
        description.blockName = objapi::toText(used);
        description.startLine = description.endLine = description.startColumn = description.endColumn = 1;
        add(std::move(description));
    }
    // They belong to the kept block, which a later block's failure does not take back.
    reportedFrom_ = infos_.size();
    if (std::ranges::find(kept_, name) == kept_.end())
        kept_.push_back(std::move(name));
}

void BlockInfos::AddSkippedBlock(const CMrvBaustein& block)
{
    std::string name = MakeBlkInfo(block).blockName;
    if (std::ranges::find(skipped_, name) == skipped_.end())
        skipped_.push_back(std::move(name));
}

void BlockInfos::dropReportedSinceLastBlock()
{
    for (auto info = infos_.begin() + static_cast<std::ptrdiff_t>(reportedFrom_); info != infos_.end(); ++info)
        known_.erase({(*info)->kind, (*info)->number});
    infos_.resize(reportedFrom_);
}

void BlockInfos::recordCodeStamp(const std::string& blockName, std::optional<host::TimeStamp> stamp)
{
    if (stamp)
        codeStamps_[blockName] = *stamp;
    else
        codeStamps_.erase(blockName);
}

std::optional<host::TimeStamp> BlockInfos::codeStampOf(const std::string& blockName) const
{
    const auto found = codeStamps_.find(blockName);
    return found == codeStamps_.end() ? std::nullopt : std::optional(found->second);
}

void BlockInfos::add(BlockDescription description)
{
    known_.emplace(description.kind, description.number);
    static_cast<BlockDescription&>(*infos_.emplace_back(std::make_unique<CBlkInfo>())) = std::move(description);
    changed_ = true;
}

void BlockInfos::clear()
{
    infos_.clear();
    reportedFrom_ = 0;
    failed_.clear();
    cancelled_.clear();
    failedLast_.clear();
    cancelledLast_.clear();
    kept_.clear();
    skipped_.clear();
    codeStamps_.clear();
    known_.clear();
    downloadChoice_.clear();
    ++generation_;
}

std::vector<CMrvBaustein*> BlockInfos::downloadChoice(CMrvQuelleDoc& document)
{
    if (downloadChoice_.empty()) {
        // A make file that names a source twice has its blocks twice, and a block that an earlier source needed is
        // there first as brought along; each is offered once, by what a compile of its own source said of it.
        std::vector<const CBlkInfo*> offered;
        for (const auto& info : infos_) {
            const auto same = std::ranges::find_if(offered, [&info](const CBlkInfo* known) {
                return host::equalsIgnoringCase(known->blockName, info->blockName);
            });
            if (same == offered.end())
                offered.push_back(info.get());
            else if (isOfAnotherText(**same) && !isOfAnotherText(*info))
                *same = info.get();
        }
        for (const CBlkInfo* info : offered)
            downloadChoice_.push_back(choiceBlockOf(describedByText(*info, document), document));
    }
    std::vector<CMrvBaustein*> blocks;
    for (const auto& block : downloadChoice_)
        blocks.push_back(block.get());
    return blocks;
}

void BlockInfos::markUnchosen()
{
    for (const auto& block : downloadChoice_) {
        if (block->Selected)
            continue;
        for (const auto& info : infos_) {
            if (host::equalsIgnoringCase(info->blockName, block->Name))
                info->workbenchMark = kNotToBeDownloaded;
        }
    }
}

void BlockInfos::clearDownloadMarks()
{
    for (const auto& info : infos_)
        info->workbenchMark = 0;
}

} // namespace workbench
