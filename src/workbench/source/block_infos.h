// The blocks that a document's last compile has made or needs, for the download.
#pragma once

#include "debugger/data/block_info.h"

#include <memory>
#include <set>
#include <vector>

class CMrvBaustein;
struct IMrvBlock;

namespace workbench {

/// What the debugger needs to know about a block of a source.
BlockDescription MakeBlkInfo(const CMrvBaustein& block);

class BlockInfos {
public:
    const std::vector<std::unique_ptr<CBlkInfo>>& all() const { return infos_; }
    /// One has been added since the document was opened.
    bool GetBlockInfoChanged() const { return changed_; }
    /// Changes with every clear.
    uint32_t generation() const { return generation_; }

    /// A user data type gets none.
    void AddCompiledBlockInfo(const CMrvBaustein& block);
    /// Unless that block has one.
    void AddReportedBlockInfo(IMrvBlock& block);
    void clear();

private:
    void add(BlockDescription description);

    std::vector<std::unique_ptr<CBlkInfo>> infos_;
    std::set<std::pair<TCSRV_BLOCK_TYPE, int32_t>> known_;
    bool changed_ = false;
    uint32_t generation_ = 0;
};

} // namespace workbench
