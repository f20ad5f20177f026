// What the block store keeps for the whole process, from rg_d_init_global to rg_d_exit_global.
#pragma once

#include "blockstore/blockstore.h"

#include <utility>

namespace blockstore {

/// The variable lists of the interfaces that were read. It owns them.
class InterfaceCache {
public:
    /// 0 for a block that is not there.
    host::Handle find(objapi::BlockName block) const;
    void add(objapi::BlockName block, host::Handle variables) { lists_.emplace(block, variables); }
    void clear();

private:
    std::map<objapi::BlockName, host::Handle> lists_;
};

/// The phase that runs, and the one that runs again when it ends.
struct PhaseStack {
    Phase current = Phase::Session;
    Phase previous = Phase::Session;

    void start(Phase phase) { previous = std::exchange(current, phase); }
    void end() { current = previous; }
};

struct Session {
    RG_D_OBJ_ID symbolList;
    PhaseStack phases;
    host::TimeStamp startStamp;
    InterfaceCache interfaces;
    std::vector<std::unique_ptr<rg_d_base_desc>> databases;
};

Session& session();

/// Deletes the symbol table of the phases FrontEnd and Session, which the next start of Session makes again. One
/// whose making failed is left as it is: it is tried again only once its phase has ended.
int32_t deleteSharedTable();

/// Keeps the first of several results that is not 0.
class FirstFailure {
public:
    void operator+=(int32_t status) { status_ = status_ != 0 ? status_ : status; }
    int32_t status() const { return status_; }

private:
    int32_t status_ = 0;
};

} // namespace blockstore
