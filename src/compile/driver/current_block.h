// The block that is being compiled, from rgInitCompiler to rgExitCompiler.
#pragma once

#include "blockstore/blockstore.h"
#include "compile/compiler_api.h"
#include "icode/bcode.h"
#include "testinfo/test_admin.h"

namespace compile {

inline constexpr int32_t kPhaseFailed = -1;
inline constexpr int16_t kHasErrors = -1;

/// A phase as the block store knows it, for a scope.
class StorePhase {
public:
    explicit StorePhase(blockstore::Phase phase) : phase_(phase), status_(rg_d_init_comp(phase)) {}
    StorePhase(const StorePhase&) = delete;
    StorePhase& operator=(const StorePhase&) = delete;
    ~StorePhase() { rg_d_exit_comp(phase_); }

    int32_t status() const { return status_; }

private:
    blockstore::Phase phase_;
    int32_t status_;
};

/// Owns the objects that the compile context points to while it lives.
struct CurrentBlock {
    CurrentBlock(SL_GLOBAL_DATA& messages, RG_GLOBAL_DATA& context);
    ~CurrentBlock();

    SL_GLOBAL_DATA& messageData;
    RG_GLOBAL_DATA& data;
    TestStatements testStatements;
    TestOperands testOperands;
    TestVariables testVariables;
    BCode code;
    RGMapList symbolMap;
    RGMapSymHDict symbolDictionary{kSymbolMapBuckets};
    std::optional<StorePhase> frontEndPhase{blockstore::Phase::FrontEnd};
};

/// Null outside rgInitCompiler and rgExitCompiler.
CurrentBlock* currentBlock();

/// Logs the message and gives kPhaseFailed.
int32_t failPhase(int32_t message);

} // namespace compile
