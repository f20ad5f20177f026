// The records that restrict a status job or a breakpoint to certain calls of its block.
#pragma once

#include "debugger/data/call_environment.h"
#include "suite/compif/online.h"

#include <vector>

/// Holds what the records point to, so that they stay valid until they are built again.
class CallEnvironmentRecords {
public:
    /// The workbench names the block first and its outermost caller last; the controller wants them the other way.
    /// A path of no entries and a condition of no data blocks are left out.
    AlistCallEnvironment build(const CallPath& path, const TriggerCondition& condition, uint16_t mode = 0);

private:
    std::vector<AlistCodeAddress> path_;
    AlistCallPath pathRecord_;
    AlistCondition conditionRecord_;
};
