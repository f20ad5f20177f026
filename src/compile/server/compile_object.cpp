// The life of a compile object and of its session.
#include "compile/server/compile_object.h"

#include <new>

#include "blockstore/blockstore.h"
#include "compile/server/session.h"
#include "host/scope_guard.h"
#include "suite/compif/alist.h"
#include "suite/compif/blocks.h"
#include "suite/compif/parser.h"
#include "suite/compif/symtab.h"
#include "suite/compif/vars.h"
#include "suite/objapi/objapi.h"

#include <ranges>

namespace compile {
namespace {

/// The block store serves one session, so opening one ends that of any other compile object.
std::unique_ptr<Session>& session()
{
    // Never destroyed: at exit the libraries that it works with may be gone.
    static auto& instance = *new std::unique_ptr<Session>;
    return instance;
}

/// A callback may come back into the component, but must not disturb the compile that it interrupts.
bool isCompiling = false;

/// A check stores no block, so it asks about replacing none: an instance data block that its calls make anew goes
/// into the check's own set only, as that of a compile that overwrites it.
int32_t overwriteInCheck(HObject, TCSRV_BLOCK_TYPE, uint32_t)
{
    return 1;
}

} // namespace

CompilerInterface::CompilerInterface()
{
    const std::pair<int32_t (*)(), int32_t (*)()> services[] = {{symtab_init, symtab_exit},
                                                                {block_init, block_exit},
                                                                {alist_init, alist_exit},
                                                                {parser_init, parser_exit},
                                                                {vars_init, vars_exit}};
    for (const auto& [init, exit] : services) {
        if (init() == 0)
            exits_.push_back(exit);
    }
}

CompilerInterface::~CompilerInterface()
{
    for (const auto exit : std::views::reverse(exits_))
        exit();
}

} // namespace compile

using namespace compile;

CMrvCompile::CMrvCompile()
{
    data_.overwriteQuestion = askToOverwrite;
    caller() = {};
}

CMrvCompile::~CMrvCompile()
{
    closeSession();
    caller().services = {};
}

HRESULT CMrvCompile::SetCompileServices(IUnknown* services)
{
    services_ = com::Ptr(services);
    caller().services = services_.as<IMrvCompileServices>();
    return !services || caller().services ? S_OK : E_NOINTERFACE;
}

HRESULT CMrvCompile::InitCompile(IMrvContext* context)
{
    if (isCompiling)
        return E_FAIL;
    const host::ScopeGuard nothingToSave([&] { data_.objectSetChanged = false; });
    closeSession();
    context_ = com::Ptr(dynamic_cast<CMrvContext*>(context));
    // The blocks that failed stay known to the later sessions of one work, as its checks do, so that a block that
    // needs one of them is told why it is missing, also from another source of a make.
    if (!context) {
        data_.failedBlocks.clear();
        data_.unstoredBlocks.clear();
        data_.refusedFor.clear();
        checkSet_.reset();
        return S_OK;
    }
    return context_ ? openSession() : E_FAIL;
}

HRESULT CMrvCompile::ReInitCompile()
{
    if (isCompiling || !hasSession() || data_.database->ownsWorkSet)
        return E_FAIL;
    closeSession();
    context_->put_Quelle(objapi::objectOf(data_.sourceId));
    return openSession();
}

HRESULT CMrvCompile::CompileBlock(BSTR blockSource)
{
    if (isCompiling || !hasSession())
        return E_FAIL;
    if (data_.blockType == TCSRV_UNDEF)
        return E_INVALIDARG;
    const com::Ptr<IMrvCompile> stayAlive(this);
    const host::ScopedValue compiling(isCompiling, true);
    const objapi::CurrentSetGuard restoreSet;
    return com::guarded([&] { return compileUnlessKept(blockSource); });
}

HRESULT CMrvCompile::compileUnlessKept(BSTR blockSource)
{
    const HObjectSet callersSet = AUTGetCurrentObjectSet();
    const bool isDataBlock = data_.blockType == TCSRV_DB || data_.blockType == TCSRV_GDT;
    // The suite's parser sees only what has been saved, also when it checks.
    const auto saveForParser = [&] { return !isDataBlock || session()->isForChecks() || savePendingChanges(data_); };
    if (!saveForParser() || FAILED(useSessionFor(!data_.objectCode, callersSet)) || !saveForParser())
        return E_FAIL;
    data_.overwriteQuestion = data_.objectCode ? askToOverwrite : overwriteInCheck;

    const HObject folder = rg_d_get_progoff_handle(data_.database);
    if (data_.objectCode && !askToOverwrite(folder, data_.blockType, data_.blockNumber))
        return S_OK;
    if (data_.blockNumber == kNoBlockNumber)
        return S_OK;

    AUTSetCurrentObjectSet(data_.database->workSet);
    const std::string text = host::fromWide(host::wideOf(blockSource), codePage_);
    if (isDataBlock)
        return compileDataBlock(data_, text);
    return compileCodeBlock(data_, text, {reportBlocksToLoad_, codePage_});
}

// A check reports what a compile would: it sees the blocks checked before it, also in the earlier sessions of the same
// work, such as the sources of a make. Checks therefore keep what they make, in a set of their own that is never saved
// and lasts until the caller ends its work, while a compile works in the caller's set.
HRESULT CMrvCompile::useSessionFor(bool isChecking, HObjectSet callersSet)
{
    if (session()->isForChecks() == isChecking)
        return S_OK;
    closeSession();
    if (isChecking && !checkSet_)
        checkSet_.emplace();
    AUTSetCurrentObjectSet(isChecking ? checkSet_->handle() : callersSet);
    return openSession(isChecking);
}

HRESULT CMrvCompile::openSession(bool isForChecks)
{
    try {
        if (data_.moduleDirectory.empty())
            data_.moduleDirectory = host::fileOfModuleAt(&isCompiling).remove_filename();
        session().reset();
        session() = Session::open(data_, context_->source(), isForChecks);
        return session() ? S_OK : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

void CMrvCompile::closeSession()
{
    if (hasSession())
        session().reset();
}

bool CMrvCompile::hasSession() const
{
    return session() && session()->serves(data_);
}
