// The list of blocks and its look-ups. The runs are in block_run.cpp.
#include "workbench/compile/block_list.h"

#include "host/ascii.h"
#include "host/code_page.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/block_infos.h"

#include <algorithm>

namespace {

template <typename Predicate>
int32_t indexOfBlock(const CMrvBausteinListe::Blocks& blocks, Predicate matches)
{
    // An entry of undefined type whose number is unknown has an empty name, as its prefix is empty
    // too.
    const auto found = std::ranges::find_if(
        blocks, [&](const auto& block) { return !block->Junk && !block->Name.empty() && matches(*block); });
    return found == blocks.end() ? -1 : static_cast<int32_t>(found - blocks.begin());
}

} // namespace

int32_t CMrvBausteinListe::GetSelectedCount() const
{
    return static_cast<int32_t>(std::ranges::count_if(blocks_, &CMrvBaustein::Selected));
}

CMrvBaustein& CMrvBausteinListe::AddBlock(std::unique_ptr<CMrvBaustein> block)
{
    // The name must be complete before look-ups, which pass over nameless entries. The returned
    // reference outlives later additions, because the list moves only the pointers, but not
    // RemoveAll().
    block->UpdateName();
    return *blocks_.emplace_back(std::move(block));
}

int32_t CMrvBausteinListe::FindBlockByName(std::string_view text) const
{
    return indexOfBlock(blocks_, [text](const CMrvBaustein& block) {
        return host::equalsIgnoringLetterCase(block.Name, text) || host::equalsIgnoringLetterCase(block.Symbol, text);
    });
}

int32_t CMrvBausteinListe::FindBlockAtLine(int32_t line) const
{
    // The records follow the text, so their ends only grow; those holding the line start at the first that ends on it
    // or later, and one block may end on the line where the next starts.
    const auto first = std::ranges::lower_bound(blocks_, line, {}, [](const auto& block) { return block->EndLine; });
    for (auto block = first; block != blocks_.end() && (*block)->StartLine <= line; ++block) {
        if (!(*block)->Junk && !(*block)->Name.empty())
            return static_cast<int32_t>(block - blocks_.begin());
    }
    return -1;
}

std::vector<BlockDescription> CMrvBausteinListe::CreateBlkInfos() const
{
    std::vector<BlockDescription> descriptions;
    for (const auto& block : blocks_) {
        // Entries left out here shift the later ones, so a position in the result is not an index
        // into the list.
        if (block->BlockType != TCSRV_GDT)
            descriptions.push_back(workbench::MakeBlkInfo(*block));
    }
    return descriptions;
}

void CMrvBausteinListe::ResetSymbolNumbers()
{
    for (const auto& block : blocks_) {
        // Without a symbol there is nothing to look up, and the block keeps its number.
        if (block->Junk || block->Symbol.empty())
            continue;
        // UpdateName() asks the symbol table for the number only when the name is empty and the
        // number unknown, so both are cleared first. A block "FB12" whose symbol is no longer
        // found ends up as plain "FB".
        block->Number = workbench::kUnknownNumber;
        block->Name.clear();
        block->ObjectCreated = false;
        block->UpdateName();
    }
}

bool CMrvBausteinListe::wasKeptInRun(std::string_view blockName) const
{
    return std::ranges::any_of(
        keptInRun_, [blockName](const std::string& kept) { return host::equalsIgnoringCase(kept, blockName); });
}

void CMrvBausteinListe::SetOverwriteAll(bool overwriteAll)
{
    overwriteAll_ = overwriteAll;
    // An answer of all leaves the kept names standing, so overwritesUnasked() stays false once a
    // block of the run was kept. Only withdrawing the answer forgets them.
    if (!overwriteAll)
        keptInRun_.clear();
    // The make file's list does the same in turn, so the answer climbs until a document has no
    // make document.
    if (CMrvQuelleDoc* makeDocument = document_.compiler().GetMakeDocument())
        makeDocument->compiler().blocks().SetOverwriteAll(overwriteAll);
}

void CMrvBausteinListe::ReportBlockToLoad(IMrvBlock& block)
{
    document_.compiler().reportingDocument().blockInfos().AddReportedBlockInfo(block);
}
