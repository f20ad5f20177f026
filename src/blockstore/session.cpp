// The start and end of the store, and the phases with their symbol tables.
#include "blockstore/session.h"

#include "suite/compif/symtab.h"
#include "suite/compif/vars.h"
#include "suite/objapi/objapi.h"

namespace blockstore {
namespace {

/// One that could not be made is not tried again until it has been deleted.
class PhaseTable {
public:
    host::Handle handle() const { return handle_; }
    int32_t status() const { return status_; }
    bool isMade() const { return tried_ && status_ == 0; }

    // The attempt is marked before the creation runs, so a failed one counts as well: later calls
    // return at once and the first status stays.
    template <typename Create>
    void makeOnce(Create create)
    {
        if (std::exchange(tried_, true))
            return;
        status_ = create(&handle_);
        // Whatever the failed creation left in the handle is dropped, so that remove does not try
        // to delete it.
        if (status_ != 0)
            handle_ = kNoSymtab;
    }

    // Deletes nothing when there is no table. The mark is cleared whatever the deletion reports,
    // so the next makeOnce creates a table again.
    int32_t remove()
    {
        const int32_t result = handle_ == kNoSymtab ? 0 : symtab_delete(&handle_);
        handle_ = kNoSymtab;
        tried_ = false;
        return result;
    }

private:
    host::Handle handle_ = kNoSymtab;
    int32_t status_ = 0;
    bool tried_ = false;
};

// The phase number is the index. The highest is 6, which gives 7 slots; 0 and 3 belong to no
// phase.
constexpr size_t kPhaseSlots = static_cast<size_t>(Phase::Assembler) + 1;

PhaseTable sharedTable;
PhaseTable optimizerTable;
PhaseTable codeGeneratorTable;
// The handle that each phase has been given, 0 while it has not started. Two phases that share a
// table still have a slot each, so ending one does not clear the other's.
std::array<host::Handle, kPhaseSlots> slots;

/// Null for a number that is no phase.
PhaseTable* tableOf(Phase phase)
{
    switch (phase) {
    case Phase::FrontEnd:
    case Phase::Session: return &sharedTable;
    case Phase::Optimizer: return &optimizerTable;
    case Phase::CodeGenerator:
    case Phase::Assembler: return &codeGeneratorTable;
    }
    return nullptr;
}

// The index is not checked. Call this only for a phase for which tableOf gives a table.
host::Handle& slotOf(Phase phase)
{
    return slots[static_cast<size_t>(phase)];
}

host::Handle handleOf(Phase phase)
{
    return tableOf(phase) ? slotOf(phase) : 0;
}

int32_t createInCurrentSet(host::Handle* table)
{
    return symtab_create_oset(table, objapi::objectOf(session().symbolList), AUTGetCurrentObjectSet());
}

// The set is current only while the table is created, and ends with this function.
int32_t createInOwnSet(host::Handle* table)
{
    const objapi::ScopedSet set(objapi::set_mode::kRead);
    return symtab_create(table, objapi::objectOf(session().symbolList));
}

int32_t createEmpty(host::Handle* table)
{
    return symtab_create(table, 0);
}

} // namespace

host::Handle InterfaceCache::find(objapi::BlockName block) const
{
    const auto found = lists_.find(block);
    return found == lists_.end() ? 0 : found->second;
}

// The handles are deleted by address in the map itself, and the entries are dropped afterwards so
// that find cannot return a deleted list.
void InterfaceCache::clear()
{
    for (auto& [block, variables] : lists_)
        vars_delete(&variables);
    lists_.clear();
}

Session& session()
{
    // Never destroyed: at exit the libraries that its block sources refer to may be gone.
    static auto& instance = *new Session;
    return instance;
}

int32_t deleteSharedTable()
{
    return sharedTable.isMade() ? sharedTable.remove() : 0;
}

} // namespace blockstore

using namespace blockstore;

// Clears what an earlier run left before the new symbol list is stored, because tables made later
// are created from the session's symbol list.
int32_t rg_d_init_global(RG_D_OBJ_ID symbolList, SYSTEMTIME startTime)
{
    sharedTable.remove();
    codeGeneratorTable.remove();
    rg_d_exit_global();
    session().phases = {};
    session().symbolList = symbolList;
    rg_d_make_timestamp(&session().startStamp, startTime);
    return 0;
}

int32_t rg_d_exit_global()
{
    session().databases.clear();
    session().interfaces.clear();
    return 0;
}

// Starts a phase and gives it its table. Phases that share a table reuse it while it exists: the
// assembler gets the code generator's if that has not ended yet.
int32_t rg_d_init_comp2(rg_d_base_desc* database, Phase phase)
{
    // Done even for a number that is no phase, which matches rg_d_exit_comp: it ends the phase
    // before it checks the number.
    session().phases.start(phase);
    PhaseTable* table = tableOf(phase);
    if (!table)
        return kFailed;
    // FrontEnd matches none of the branches. It makes no table and takes over the handle and
    // status that Session left.
    if (phase == Phase::Session)
        table->makeOnce(database && database->objectSetLookups ? createInCurrentSet : createInOwnSet);
    else if (phase == Phase::Optimizer)
        table->makeOnce(createInCurrentSet);
    else if (phase != Phase::FrontEnd)
        table->makeOnce(createEmpty);
    slotOf(phase) = table->handle();
    return table->status();
}

int32_t rg_d_init_comp(Phase phase)
{
    return rg_d_init_comp2(nullptr, phase);
}

int32_t rg_d_exit_comp(Phase phase)
{
    session().phases.end();
    PhaseTable* table = tableOf(phase);
    if (!table)
        return 0;
    slotOf(phase) = 0;
    // The end of the code generator or of the assembler also drops the cached interfaces, so
    // variable lists obtained before are no longer valid.
    if (table == &codeGeneratorTable)
        session().interfaces.clear();
    // The end of the front end keeps the shared table, since Session still uses it; the end of
    // Session deletes it.
    return phase == Phase::FrontEnd ? 0 : table->remove();
}

// A number that is no phase gives handle 0 and kFailed.
int32_t rg_d_get_symtab_handle(host::Handle* symtab, Phase phase)
{
    *symtab = handleOf(phase);
    const PhaseTable* table = tableOf(phase);
    return table ? table->status() : kFailed;
}

int32_t rg_d_attach_symtab(rg_d_base_desc* database, Phase phase)
{
    if (!database)
        return kBadArgument;
    database->attachedSymtab = handleOf(phase);
    return 0;
}
