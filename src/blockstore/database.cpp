// Opening and closing the database of a program: its object sets, its libraries and its parser.
#include "base/no_heap.h"
#include "blockstore/session.h"
#include "suite/compif/parser.h"
#include "suite/compif/symtab.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/trace.h"

#include <algorithm>

namespace blockstore {
namespace {

namespace set_mode = objapi::set_mode;

constexpr uint8_t kInternationalMnemonics = 2;

/// The work set is current afterwards.
void chooseWorkSet(rg_d_base_desc& database)
{
    const HObjectSet current = AUTGetCurrentObjectSet();
    uint16_t mode = set_mode::kWrite;
    AUTGetObjectSetMode(current, &mode);
    database.ownsWorkSet = mode != set_mode::kWrite;
    database.callerSet = database.ownsWorkSet ? current : 0;
    database.workSet = database.ownsWorkSet ? AUTOpenObjectSet(set_mode::kWrite) : current;
}

/// The folder lies in the lookup set. The symbol table is made in a set of its own, which is closed again.
Library openLibrary(const RG_D_OBJ_ID& folder, const RG_D_OBJ_ID& symbols)
{
    Library library;
    if (folder.namesObject())
        library.folder = objapi::objectOf(folder);
    if (!symbols.namesObject())
        return library;
    const objapi::ScopedSet tables(set_mode::kRead);
    if (symtab_create(&library.symtab, objapi::objectOf(symbols)) != 0)
        library.symtab = kNoSymtab;
    return library;
}

int32_t createParser(rg_d_base_desc& database)
{
    const uint8_t mode =
        database.parserMode == kInternationalMnemonics ? kParserModeSecondMnemonics : kParserModeFirstMnemonics;
    return parser_new(&database.parser, mode, 0, nullptr, nullptr, AUTGetActiveTraceBuffer(), nullptr);
}

void release(rg_d_base_desc& database)
{
    database.sources.clear();
    for (Library* library : {&database.systemLibrary, &database.standardLibrary}) {
        if (library->symtab != kNoSymtab)
            symtab_delete(&library->symtab);
    }
    AUTOSCloseObjectSet(database.lookupSet);
    if (database.ownsWorkSet) {
        AUTOSCloseObjectSet(database.workSet);
        AUTSetCurrentObjectSet(database.callerSet);
    }
    parser_delete(&database.parser);
}

} // namespace
} // namespace blockstore

using namespace blockstore;

int32_t rg_d_open_database3(HObject program, uint16_t keepValue, uint8_t keepByte, uint8_t parserMode,
                            rg_d_base_desc** result, RG_D_OBJ_ID systemFolder, RG_D_OBJ_ID systemSymbols,
                            RG_D_OBJ_ID standardFolder, RG_D_OBJ_ID standardSymbols, HMODULE referenceListModule,
                            bool objectSetLookups, bool* setChanged)
{
    *result = nullptr;
    // With room for it in the list, nothing after the descriptor runs short of memory before it is listed.
    std::unique_ptr<rg_d_base_desc> database = onNoMemory(
        [] {
            session().databases.reserve(session().databases.size() + 1);
            return std::make_unique<rg_d_base_desc>();
        },
        [] {});
    if (!database)
        return kOutOfMemoryMessage;
    database->keepValue = keepValue;
    database->keepByte = keepByte;
    database->parserMode = parserMode;
    database->referenceListModule = referenceListModule;
    database->objectSetLookups = objectSetLookups;
    database->setChanged = setChanged;

    chooseWorkSet(*database);
    database->ownProgram = database->ownsWorkSet ? program : 0;
    database->programId = objapi::identityOf(program);
    database->program = AUTEnterObjectSet(program);
    database->symbolList = objapi::objectOf(session().symbolList);
    database->projectVersion =
        objapi::longAttribute(AUTGetEnvObject(program), objapi::attribute::kProjectVersion).value_or(0);

    database->lookupSet = AUTOpenObjectSet(objapi::set_mode::kRead);
    database->programInLookupSet = AUTEnterObjectSet(program);
    database->systemLibrary = openLibrary(systemFolder, systemSymbols);
    database->standardLibrary = openLibrary(standardFolder, standardSymbols);
    AUTSetCurrentObjectSet(database->workSet);

    if (createParser(*database) != 0) {
        release(*database);
        return kOutOfMemoryMessage;
    }
    *result = session().databases.emplace_back(std::move(database)).get();
    return 0;
}

int32_t rg_d_open_database2(HObject program, uint16_t keepValue, uint8_t keepByte, uint8_t parserMode,
                            rg_d_base_desc** database, RG_D_OBJ_ID systemFolder, RG_D_OBJ_ID systemSymbols,
                            RG_D_OBJ_ID standardFolder, RG_D_OBJ_ID standardSymbols, HMODULE referenceListModule,
                            bool objectSetLookups)
{
    return rg_d_open_database3(program, keepValue, keepByte, parserMode, database, systemFolder, systemSymbols,
                               standardFolder, standardSymbols, referenceListModule, objectSetLookups, nullptr);
}

int32_t rg_d_open_database(HObject program, uint16_t keepValue, uint8_t keepByte, uint8_t parserMode,
                           rg_d_base_desc** database, RG_D_OBJ_ID systemFolder, RG_D_OBJ_ID systemSymbols,
                           RG_D_OBJ_ID standardFolder, RG_D_OBJ_ID standardSymbols, HMODULE referenceListModule)
{
    return rg_d_open_database2(program, keepValue, keepByte, parserMode, database, systemFolder, systemSymbols,
                               standardFolder, standardSymbols, referenceListModule, false);
}

int32_t rg_d_close_database(rg_d_base_desc** database)
{
    auto& open = session().databases;
    const auto entry = std::ranges::find(open, database ? *database : nullptr, &std::unique_ptr<rg_d_base_desc>::get);
    if (entry == open.end())
        return kBadArgument;
    release(**entry);
    open.erase(entry);
    *database = nullptr;
    deleteSharedTable();
    return 0;
}

HObject rg_d_get_progoff_handle(rg_d_base_desc* database)
{
    return database ? database->program : 0;
}

HObject rg_d_get_sigli_handle(rg_d_base_desc* database)
{
    return database ? database->symbolList : 0;
}

HMODULE rg_d_get_referenz_liste(rg_d_base_desc* database)
{
    return database ? database->referenceListModule : nullptr;
}

void rg_d_set_xref_flag(rg_d_base_desc* database, uint8_t flag)
{
    if (database)
        database->xrefFlag = flag != 0;
}
