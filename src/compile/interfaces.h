// The interfaces of the compile component, shared by the component and its callers (docs/compile_driver.md).
//
// A caller puts a source object into a CoMrvContext, sets the options of a CoMrvCompile, calls InitCompile with the
// context, and then CompileBlock for each block of the source. Messages go to the active trace buffer. One compile
// runs at a time in a process. A get answers E_POINTER for a null pointer; a put answers S_OK unless stated.
#pragma once

#include "compile/block_type.h"
#include "host/com/unknown.h"
#include "suite/objapi/object_model.h"

enum class TCSRV_ERROR_TYPE : int32_t { TCSRV_ERR_OK = 0, TCSRV_ERR_MEM = 1, TCSRV_ERR_SYM_UKN = 2, TCSRV_ERR_MAX = 3 };
using enum TCSRV_ERROR_TYPE;

enum class TCSRV_MNEMONIC_TYPE : int32_t { TCSRV_MNEMONIC_IEC = 0, TCSRV_MNEMONIC_QUILLON = 1 };
using enum TCSRV_MNEMONIC_TYPE;

inline constexpr GUID LIBID_compile_serverLib = com::guid("{0CB15A1B-1F29-4F5D-95B5-6C210123A08D}");
inline constexpr CLSID CLSID_CoMrvCompile = com::guid("{99E2F188-08FA-4F30-BDC1-F55DC6FBE769}");
inline constexpr CLSID CLSID_CoMrvContext = com::guid("{80C114E9-C4F7-448B-B842-6C1A02B72C1E}");
inline constexpr CLSID CLSID_CoMrvBlock = com::guid("{537F5099-21A5-472E-868E-AEB765D9896F}");

/// What is to be compiled.
struct IMrvContext : IUnknown {
    static constexpr IID kIid = com::guid("{B92A7FE4-D4DA-40EC-91D5-ABB77AEAD396}");

    /// The source object.
    virtual HRESULT get_Quelle(HObject* source) = 0;
    virtual HRESULT put_Quelle(HObject source) = 0;
};

struct IMrvCompile : IUnknown {
    static constexpr IID kIid = com::guid("{589269BA-47BE-463E-BD11-52D6D546CF9B}");

    /// Compiles the wide text of the block that BlockType, BlockNr and StartLine describe.
    ///   S_OK          stored; or the caller chose to keep the existing block; or BlockNr is 0xFFFF
    ///   S_FALSE       a code block failed or was stopped; or ObjectCode is off
    ///   E_FAIL        a data block or user data type failed; or no session is open
    ///   E_INVALIDARG  BlockType is undefined
    virtual HRESULT CompileBlock(BSTR blockSource) = 0;
    /// Closes the session and, unless `context` is null, opens one on the program of its source. An object set must
    /// be current. The session works in that set if it has mode 1, else in one of its own. The blocks checked in the
    /// sessions since the last null context are known to later checks, and so are the blocks that failed in them; a
    /// null context ends the caller's work.
    virtual HRESULT InitCompile(IMrvContext* context) = 0;
    /// Takes the IMrvCompileServices of that object, for all compile objects of the process; null takes none.
    virtual HRESULT SetCompileServices(IUnknown* services) = 0;

    virtual HRESULT get_Optimize(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_Optimize(VARIANT_BOOL value) = 0;
    virtual HRESULT get_DebugInfo(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_DebugInfo(VARIANT_BOOL value) = 0;
    virtual HRESULT get_OkFlag(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_OkFlag(VARIANT_BOOL value) = 0;
    /// Off: only check the source.
    virtual HRESULT get_ObjectCode(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_ObjectCode(VARIANT_BOOL value) = 0;
    virtual HRESULT get_BalancedComments(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_BalancedComments(VARIANT_BOOL value) = 0;
    virtual HRESULT get_RangeCheck(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_RangeCheck(VARIANT_BOOL value) = 0;
    virtual HRESULT get_DefaultStringLength(int32_t* length) = 0;
    virtual HRESULT put_DefaultStringLength(int32_t length) = 0;
    /// These two switches are shared by all compile objects, and a new compile object resets them.
    virtual HRESULT get_AskOverwrite(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_AskOverwrite(VARIANT_BOOL value) = 0;
    virtual HRESULT get_OverwriteBlock(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_OverwriteBlock(VARIANT_BOOL value) = 0;
    /// The line of the source on which the block's text begins, counted from 1.
    virtual HRESULT get_StartLine(int32_t* line) = 0;
    virtual HRESULT put_StartLine(int32_t line) = 0;
    /// What cannot be compiled (TCSRV_SFB too) answers E_INVALIDARG and leaves the type undefined.
    virtual HRESULT get_BlockType(TCSRV_BLOCK_TYPE* type) = 0;
    virtual HRESULT put_BlockType(TCSRV_BLOCK_TYPE type) = 0;
    virtual HRESULT get_BlockNr(uint16_t* number) = 0;
    virtual HRESULT put_BlockNr(uint16_t number) = 0;
    /// Resolve symbols through the symbol server.
    virtual HRESULT get_KXServer(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_KXServer(VARIANT_BOOL value) = 0;
    /// Write cross-reference records.
    virtual HRESULT get_XREFData(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_XREFData(VARIANT_BOOL value) = 0;
    /// These two are kept for the caller and do not affect a compile.
    virtual HRESULT get_AutoSymbol(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_AutoSymbol(VARIANT_BOOL value) = 0;
    virtual HRESULT get_BlockSymbolName(BSTR* name) = 0;
    virtual HRESULT put_BlockSymbolName(BSTR name) = 0;
    /// In which the compiler reads the source text; 0 is the application's.
    virtual HRESULT get_CodePage(UINT* codePage) = 0;
    virtual HRESULT put_CodePage(UINT codePage) = 0;
    /// To be put before InitCompile.
    virtual HRESULT get_MnemonicSet(TCSRV_MNEMONIC_TYPE* set) = 0;
    virtual HRESULT put_MnemonicSet(TCSRV_MNEMONIC_TYPE set) = 0;
    /// The language, "A" to "E". Another text is taken as "B" with S_FALSE; the empty one answers E_INVALIDARG.
    virtual HRESULT get_QuillonLC(BSTR* letter) = 0;
    virtual HRESULT put_QuillonLC(BSTR letter) = 0;
    virtual HRESULT get_ReportBlocksToLoad(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_ReportBlocksToLoad(VARIANT_BOOL value) = 0;

    /// Opens the session anew in the current object set. Only for a session that works in its caller's set.
    virtual HRESULT ReInitCompile() = 0;
};

struct IMrvCompile1 : IUnknown {
    static constexpr IID kIid = com::guid("{EA372328-53DD-41B2-899C-BBD98CB0AE3F}");

    /// Leave it to the caller to save the object set.
    virtual HRESULT get_NoSaveInObjectSet(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_NoSaveInObjectSet(VARIANT_BOOL value) = 0;
};

struct IMrvCompile2 : IUnknown {
    static constexpr IID kIid = com::guid("{489051E0-C56A-4CE8-8B3B-5271108E65F8}");

    virtual HRESULT get_NoWarningWithAT(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_NoWarningWithAT(VARIANT_BOOL value) = 0;
};

/// A block that must be in the controller for the compiled one to run.
struct IMrvBlock : IUnknown {
    static constexpr IID kIid = com::guid("{0FB38634-10D4-40DE-8A67-5073B691D153}");

    virtual HRESULT get_BlockNr(uint16_t* number) = 0;
    virtual HRESULT get_BlockType(TCSRV_BLOCK_TYPE* type) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
};

namespace compile {

/// The answers to IMrvCompileServices::QueryOverwrite.
namespace overwrite_answer {
inline constexpr int32_t kKeep = 0;
inline constexpr int32_t kOverwrite = 1;
inline constexpr int32_t kOverwriteAll = 2;
} // namespace overwrite_answer

/// The arguments of IMrvCompileServices::ContinuePhase: what has just been done.
namespace phase {
inline constexpr uint32_t kNothing = 0;
inline constexpr uint32_t kInitialisation = 1;
inline constexpr uint32_t kFrontEnd = 2;
inline constexpr uint32_t kOptimizer = 3;
inline constexpr uint32_t kCodeGenerator = 4;
inline constexpr uint32_t kTestInformation = 5;
} // namespace phase

} // namespace compile

/// What the caller implements.
struct IMrvCompileServices : IUnknown {
    static constexpr IID kIid = com::guid("{AD22F4AE-0CA2-435E-AE92-9E26D7CDA3B5}");

    /// The block, "FB10" in wide text, exists. The answer is preset to kKeep.
    virtual HRESULT QueryOverwrite(BSTR blockName, int32_t* answer) = 0;
    /// FALSE stops the compile of this block.
    virtual BOOL ContinuePhase(uint32_t phase) = 0;
    /// Hands over the only reference to the block.
    virtual HRESULT ReportBlockToLoad(IMrvBlock* block) = 0;
};
