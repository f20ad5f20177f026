#include "compile/server/session.h"

#include "base/logging.h"
#include "blockstore/blockstore.h"
#include "compile/programs.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/objapi/objapi.h"

namespace compile {

using blockstore::Phase;

std::unique_ptr<Session> Session::open(RG_GLOBAL_DATA& data, HObject source, bool isForChecks)
{
    if (!source)
        return nullptr;
    data.sourceId = objapi::identityOf(source);
    const ProgramIds program = findProgramOf(data.sourceId, data.noSaveInObjectSet);
    data.symbolTableId = program.symbols;
    // Without a current object set, or outside a program, there is nothing to compile into; the user is told.
    if (!program.isComplete()) {
        rgLogMRVMessage(catalogue::kNoProgram, RG_MRV_COMPONENTS::Driver, 0, 0);
        return nullptr;
    }
    if (rg_d_init_global(program.symbols, host::localTime()) != 0)
        return nullptr;

    std::unique_ptr<Session> session(new Session(data, isForChecks));
    if (!session->openDatabase(program.blocks) || rg_d_init_comp2(data.database, Phase::Session) != 0)
        return nullptr;
    rg_d_attach_symtab(data.database, Phase::Session);
    return session;
}

bool Session::openDatabase(const objapi::Identity& blockFolder)
{
    constexpr uint16_t kOpenValue = 3;

    const auto [library, system, iec] = findStandardLibraries(data_.sourceId);
    const HObject folder = objapi::objectOf(blockFolder);
    data_.referenceListModule = referenceLists_.handle();
    // The mark of a change makes the store save its set before it makes an instance.
    bool* const setChanged = isForChecks_ ? nullptr : &data_.objectSetChanged;
    // Checks save nothing, so what they have checked is found in their set before what is saved.
    const bool objectSetLookups = data_.noSaveInObjectSet || isForChecks_;
    if (!folder || rg_d_open_database3(folder, kOpenValue, data_.languageCode, static_cast<uint8_t>(data_.mnemonicSet),
                                       &data_.database, system.blocks, system.symbols, iec.blocks, iec.symbols,
                                       data_.referenceListModule, objectSetLookups, setChanged) != 0)
        return false;
    data_.database->noWarningWithAt = data_.noWarningWithAt;
    return true;
}

Session::~Session()
{
    // A database gives back the set that was current when it was opened, but the caller may have gone on to another.
    std::optional<objapi::CurrentSetGuard> keepCallersSet;
    if (data_.database && data_.database->workSet != AUTGetCurrentObjectSet())
        keepCallersSet.emplace();

    rg_d_exit_comp(Phase::Session);
    if (data_.database)
        rg_d_close_database(&data_.database);
    data_.database = nullptr;
    data_.referenceListModule = nullptr;
    rg_d_exit_global();
}

} // namespace compile
