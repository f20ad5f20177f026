// The compile object: the options of a compile, and the session in which it compiles.
#pragma once

#include "compile/server/block_compile.h"
#include "compile/server/caller.h"
#include "compile/server/small_objects.h"
#include "suite/objapi/objapi.h"

namespace compile {

/// The services of the suite's compiler interface, started for the lifetime of this object.
class CompilerInterface {
public:
    // Starts the services in a fixed order. One that fails to start is passed over without an
    // error, and its exit function is not kept.
    CompilerInterface();
    // A copy would run the same exit functions a second time.
    CompilerInterface(const CompilerInterface&) = delete;
    CompilerInterface& operator=(const CompilerInterface&) = delete;
    // Stops the services in the reverse of the order in which they were started.
    ~CompilerInterface();

private:
    // Only the exit functions of services that did start, in starting order.
    std::vector<int32_t (*)()> exits_;
};

} // namespace compile

// Holds the options that a caller sets before each block and compiles in a session that the whole
// process shares. InitCompile has to come before CompileBlock, and a new session of any other
// object ends the one of this object. Most options go straight into data_, which the session and
// the phases read; the two about overwriting go into the shared caller state.
class CMrvCompile final
    : public com::Object<IMrvCompile, IMrvCompile1, IMrvCompile2, ISupportErrorInfo, com::NoConnectionPoints> {
public:
    // Resets the shared caller state, so creating an object drops the callback and the overwrite
    // options that were set through another one.
    CMrvCompile();
    // Ends the session while data_ still exists, and only then lets go of the callback.
    ~CMrvCompile() override;

    // Fails during another compile or without a session, and refuses an undefined block type. S_OK
    // also comes back when the existing block is kept or there is no block number; S_FALSE means
    // that nothing was stored, as after each check of a code block.
    HRESULT CompileBlock(BSTR blockSource) override;
    // A context opens a session for its source. Null ends the work instead: the record of failed
    // blocks and the set of the checks are dropped.
    HRESULT InitCompile(IMrvContext* context) override;
    // Opens the session again for the same source, which it first puts back into the context. It
    // is refused when the database owns its work set.
    HRESULT ReInitCompile() override;
    // Null is accepted and means no callback. An object without the needed interface gives
    // E_NOINTERFACE and also leaves the component without a callback.
    HRESULT SetCompileServices(IUnknown* services) override;
    HRESULT InterfaceSupportsErrorInfo(const IID& iid) override { return iid == IMrvCompile::kIid ? S_OK : S_FALSE; }

    HRESULT get_Optimize(VARIANT_BOOL* value) override { return compile::giveFlag(value, data_.optimize); }
    HRESULT put_Optimize(VARIANT_BOOL value) override { return compile::keep(data_.optimize, value); }
    HRESULT get_DebugInfo(VARIANT_BOOL* value) override { return compile::giveFlag(value, data_.debugInfo); }
    HRESULT put_DebugInfo(VARIANT_BOOL value) override { return compile::keep(data_.debugInfo, value); }
    HRESULT get_OkFlag(VARIANT_BOOL* value) override { return compile::giveFlag(value, data_.okFlag); }
    HRESULT put_OkFlag(VARIANT_BOOL value) override { return compile::keep(data_.okFlag, value); }
    HRESULT get_ObjectCode(VARIANT_BOOL* value) override { return compile::giveFlag(value, data_.objectCode); }
    // Without object code the next CompileBlock is a check. The switch to the session for checks
    // happens there, not here.
    HRESULT put_ObjectCode(VARIANT_BOOL value) override { return compile::keep(data_.objectCode, value); }
    HRESULT get_BalancedComments(VARIANT_BOOL* value) override
    {
        return compile::giveFlag(value, data_.balancedComments);
    }
    HRESULT put_BalancedComments(VARIANT_BOOL value) override { return compile::keep(data_.balancedComments, value); }
    HRESULT get_RangeCheck(VARIANT_BOOL* value) override { return compile::giveFlag(value, data_.rangeCheck); }
    HRESULT put_RangeCheck(VARIANT_BOOL value) override { return compile::keep(data_.rangeCheck, value); }
    HRESULT get_KXServer(VARIANT_BOOL* value) override { return compile::giveFlag(value, data_.symbolServer); }
    HRESULT put_KXServer(VARIANT_BOOL value) override { return compile::keep(data_.symbolServer, value); }
    HRESULT get_AutoSymbol(VARIANT_BOOL* value) override { return compile::giveFlag(value, autoSymbol_); }
    HRESULT put_AutoSymbol(VARIANT_BOOL value) override { return compile::keep(autoSymbol_, value); }
    HRESULT get_ReportBlocksToLoad(VARIANT_BOOL* value) override
    {
        return compile::giveFlag(value, reportBlocksToLoad_);
    }
    // Matters for code blocks only, since data blocks and user data types never reach the front
    // end that makes the list.
    HRESULT put_ReportBlocksToLoad(VARIANT_BOOL value) override { return compile::keep(reportBlocksToLoad_, value); }
    HRESULT get_AskOverwrite(VARIANT_BOOL* value) override
    {
        return compile::giveFlag(value, compile::caller().askOverwrite);
    }
    HRESULT put_AskOverwrite(VARIANT_BOOL value) override
    {
        return compile::keep(compile::caller().askOverwrite, value);
    }
    // Can be true without a call of put_OverwriteBlock, once the user has chosen to overwrite all.
    HRESULT get_OverwriteBlock(VARIANT_BOOL* value) override
    {
        return compile::giveFlag(value, compile::caller().overwriteBlock);
    }
    HRESULT put_OverwriteBlock(VARIANT_BOOL value) override
    {
        return compile::keep(compile::caller().overwriteBlock, value);
    }
    HRESULT get_StartLine(int32_t* line) override { return compile::give(line, data_.sourcePlace.startLine); }
    HRESULT put_StartLine(int32_t line) override { return compile::keep(data_.sourcePlace.startLine, line); }
    HRESULT get_BlockNr(uint16_t* number) override { return compile::give(number, data_.blockNumber); }
    HRESULT put_BlockNr(uint16_t number) override { return compile::keep(data_.blockNumber, number); }
    HRESULT get_CodePage(UINT* codePage) override { return compile::give(codePage, codePage_); }
    // Used to turn the source text into bytes and for the names of the blocks to load.
    HRESULT put_CodePage(UINT codePage) override { return compile::keep(codePage_, codePage); }
    HRESULT get_DefaultStringLength(int32_t* length) override
    {
        return compile::give(length, data_.defaultStringLength);
    }
    HRESULT put_DefaultStringLength(int32_t length) override
    {
        return compile::keep(data_.defaultStringLength, length);
    }

    HRESULT get_BlockType(TCSRV_BLOCK_TYPE* type) override { return compile::give(type, data_.blockType); }
    HRESULT put_BlockType(TCSRV_BLOCK_TYPE type) override;
    HRESULT get_XREFData(VARIANT_BOOL* value) override { return compile::giveFlag(value, data_.xrefData); }
    HRESULT put_XREFData(VARIANT_BOOL value) override;
    HRESULT get_BlockSymbolName(BSTR* name) override;
    HRESULT put_BlockSymbolName(BSTR name) override;
    HRESULT get_MnemonicSet(TCSRV_MNEMONIC_TYPE* set) override;
    HRESULT put_MnemonicSet(TCSRV_MNEMONIC_TYPE set) override;
    HRESULT get_QuillonLC(BSTR* letter) override;
    HRESULT put_QuillonLC(BSTR letter) override;
    HRESULT get_NoSaveInObjectSet(VARIANT_BOOL* value) override;
    HRESULT put_NoSaveInObjectSet(VARIANT_BOOL value) override;
    HRESULT get_NoWarningWithAT(VARIANT_BOOL* value) override;
    HRESULT put_NoWarningWithAT(VARIANT_BOOL value) override;

private:
    // Drops the old session before it opens the new one, because the block store serves only one.
    // Exceptions end here as E_OUTOFMEMORY or E_FAIL.
    HRESULT openSession(bool isForChecks = false);
    void closeSession();
    // The shared session may belong to another object, so its existence alone is not enough.
    bool hasSession() const;
    // Does nothing when the session already has the wanted kind. Otherwise it closes the session
    // and makes the right set current before opening the next: that of the checks, or the
    // caller's.
    HRESULT useSessionFor(bool isChecking, HObjectSet callersSet);
    // For data blocks it saves pending changes both before and after the change of session, then
    // puts the overwrite question, and only then compiles.
    HRESULT compileUnlessKept(BSTR blockSource);

    // Declared first, so the services start before the other members exist and stop after those
    // are gone.
    compile::CompilerInterface compilerInterface_;
    RG_GLOBAL_DATA data_;
    // Kept after InitCompile because a change between compiling and checking opens a new session
    // from the same source.
    com::Ptr<CMrvContext> context_;
    com::Ptr<IUnknown> services_;
    UINT codePage_ = host::kApplicationCodePage;
    bool reportBlocksToLoad_ = false;
    bool autoSymbol_ = false;
    std::optional<std::u16string> blockSymbolName_;
    /// Where the blocks are checked that the caller has not asked to store, from the first check to InitCompile(null).
    std::optional<objapi::ScopedSet> checkSet_;
};
