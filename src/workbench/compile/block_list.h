// The blocks of one source in the order of its text, and their way through the compile component.
#pragma once

#include "compile/interfaces.h"
#include "workbench/compile/block.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct BlockDescription;

namespace workbench {
enum class RunScope;
}

class CMrvBausteinListe {
public:
    using Blocks = std::vector<std::unique_ptr<CMrvBaustein>>;

    explicit CMrvBausteinListe(CMrvQuelleDoc& document) : document_(document) {}
    CMrvBausteinListe(const CMrvBausteinListe&) = delete;
    CMrvBausteinListe& operator=(const CMrvBausteinListe&) = delete;

    const Blocks& GetBlocks() const { return blocks_; }
    CMrvQuelleDoc& document() const { return document_; }
    int32_t GetBlockCount() const { return static_cast<int32_t>(blocks_.size()); }
    int32_t GetSelectedCount() const;
    CMrvBaustein& AddBlock(std::unique_ptr<CMrvBaustein> block);
    void RemoveAll() { blocks_.clear(); }

    // Both give an index or -1, and pass over text outside blocks.
    /// By name or symbol, ignoring case.
    int32_t FindBlockByName(std::string_view text) const;
    int32_t FindBlockAtLine(int32_t line) const;

    /// For the debugger, of every entry but the user data types.
    std::vector<BlockDescription> CreateBlkInfos() const;

    /// Looks every symbol up again.
    void ResetSymbolNumbers();

    // The runs. False when one could not start, broke off or was cancelled. A block that fails stops no run; it shows
    // in the document's outcome.
    bool Compile();
    bool CompileSelected();
    /// Into the message list and the progress of the document's make file.
    bool CompileForMake();
    /// Its messages are a compile's, but it leaves nothing for the debugger. True for any entry: how it went shows
    /// in the document's outcome alone.
    bool CompileBlockAt(int32_t index);

    /// The user has answered "all" in this run. A source passes it on to its make file.
    bool IsOverwriteAll() const { return overwriteAll_; }
    void SetOverwriteAll(bool overwriteAll);
    void ReportBlockToLoad(IMrvBlock& block);
    /// The user kept the stored block at the overwrite question: the block compiled, or an instance data block that
    /// its call would have made anew. Taken once after the block's compile.
    void noteKept(std::string blockName)
    {
        kept_.push_back(blockName);
        keptInRun_.push_back(std::move(blockName));
    }
    /// Kept at its question in this run: an answer of all for a later block does not replace it.
    bool wasKeptInRun(std::string_view blockName) const;
    bool keepsSomeInRun() const { return !keptInRun_.empty(); }
    /// After an answer of all the stored blocks are replaced without a question, unless some block of the run was
    /// kept: then each is asked about again, and a kept one stays kept.
    bool overwritesUnasked() const { return overwriteAll_ && !keepsSomeInRun(); }
    /// The names of the blocks kept during the block's compile, as the question named them ("DB1").
    const std::vector<std::string>& keptNoted() const { return kept_; }
    std::vector<std::string> takeKept() { return std::exchange(kept_, {}); }
    /// The stored block is to be replaced, by the user's answer at its question or by an answer of all. Taken once
    /// after the block's compile, which may still fail and store nothing.
    void noteOverwritten(std::string blockName) { overwritten_.push_back(std::move(blockName)); }
    std::vector<std::string> takeOverwritten() { return std::exchange(overwritten_, {}); }
    /// The last run broke off because the user cancelled it, in its progress or at an overwrite question.
    bool wasCancelled() const { return cancelled_; }
    /// The blocks of the last run that its cancel kept it from compiling, in the order of the text.
    const std::vector<std::string>& notReached() const { return notReached_; }

private:
    bool runAlone(workbench::RunScope scope, const std::string& title, int32_t index = 0);

    CMrvQuelleDoc& document_;
    Blocks blocks_;
    bool overwriteAll_ = false;
    std::vector<std::string> kept_;
    std::vector<std::string> overwritten_;
    bool cancelled_ = false;
    std::vector<std::string> notReached_;
    std::vector<std::string> keptInRun_;
};
