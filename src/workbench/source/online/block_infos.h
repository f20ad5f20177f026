// The blocks that a document's last compile has made or needs, for the download.
#pragma once

#include "debugger/data/block_info.h"
#include "host/time_stamp.h"
#include "suite/objapi/object_model.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CMrvBaustein;
class CMrvQuelleDoc;
struct IMrvBlock;

namespace workbench {

/// The other source that the program's block was compiled from last, when it is not the document's own. Empty when it
/// is the document's own, or when no source tells.
std::string otherSourceOf(CMrvQuelleDoc& document, objapi::BlockKind kind, int32_t number);

/// What the debugger needs to know about a block of a source.
BlockDescription MakeBlkInfo(const CMrvBaustein& block);

class BlockInfos {
public:
    BlockInfos();
    ~BlockInfos();

    const std::vector<std::unique_ptr<CBlkInfo>>& all() const { return infos_; }
    /// One has been added since the document was opened.
    bool GetBlockInfoChanged() const { return changed_; }
    /// Changes with every clear.
    uint32_t generation() const { return generation_; }

    /// A user data type gets none.
    void AddCompiledBlockInfo(const CMrvBaustein& block);
    /// Unless that block has one.
    void AddReportedBlockInfo(IMrvBlock& block);
    /// A block of the source whose compile failed: no compiled block of it, which a download must leave out. The
    /// blocks reported since the previous block's compile ended were needed by it alone and are dropped again.
    void AddFailedBlock(const CMrvBaustein& block);
    /// The names of those blocks, in the order of the compile.
    const std::vector<std::string>& failed() const { return failed_; }
    /// Of those, the blocks that failed because the user cancelled the compile at or before them.
    void AddCancelledBlock(const CMrvBaustein& block);
    const std::vector<std::string>& cancelled() const { return cancelled_; }
    /// The failed blocks whose last compile in the run failed, and of those the cancelled ones: a later source of a
    /// make may have compiled a block that an earlier source declares too, whose compile there failed.
    const std::vector<std::string>& failedLast() const { return failedLast_; }
    const std::vector<std::string>& cancelledLast() const { return cancelledLast_; }
    /// A block whose stored one the user kept at the overwrite question: the compile did not store it. The blocks that
    /// the stored one uses, which the compile did not report, are needed by it as a compile's reported ones are.
    void AddKeptBlock(std::string name, const std::vector<objapi::BlockName>& usedByStored = {});
    const std::vector<std::string>& kept() const { return kept_; }
    /// A block of a make's source that the make did not compile, as its save before the compile was refused: the
    /// download names its stored one as left out.
    void AddSkippedBlock(const CMrvBaustein& block);
    const std::vector<std::string>& skipped() const { return skipped_; }
    /// The code stamp that the compile left on the stored block, read when the compile ended: a download tells by it
    /// whether the block is still what this compile made.
    void recordCodeStamp(const std::string& blockName, std::optional<host::TimeStamp> stamp);
    /// None for a block that the compile did not store, or that carries no stamp.
    std::optional<host::TimeStamp> codeStampOf(const std::string& blockName) const;
    /// Also forgets the download choice.
    void clear();

    /// The blocks among which the user chooses what to download: one a block info, made on first use after a clear.
    std::vector<CMrvBaustein*> downloadChoice(CMrvQuelleDoc& document);
    /// Marks the block infos of the blocks that were not chosen, so that a download leaves them out.
    void markUnchosen();
    void clearDownloadMarks();

private:
    void add(BlockDescription description);

    /// Drops the reported infos from `reportedFrom_` on.
    void dropReportedSinceLastBlock();

    std::vector<std::unique_ptr<CBlkInfo>> infos_;
    /// Where the infos reported during the compile of the current block begin.
    size_t reportedFrom_ = 0;
    std::vector<std::string> failed_;
    std::vector<std::string> cancelled_;
    std::vector<std::string> failedLast_;
    std::vector<std::string> cancelledLast_;
    std::vector<std::string> kept_;
    std::vector<std::string> skipped_;
    std::map<std::string, host::TimeStamp> codeStamps_;
    std::vector<std::unique_ptr<CMrvBaustein>> downloadChoice_;
    std::set<std::pair<TCSRV_BLOCK_TYPE, int32_t>> known_;
    bool changed_ = false;
    uint32_t generation_ = 0;
};

} // namespace workbench
