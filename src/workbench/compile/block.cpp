// A block's name, and its way into the compile component.
#include "workbench/compile/block.h"

#include "base/logging.h"
#include "host/ascii.h"
#include "host/code_page.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/objapi/address.h"
#include "workbench/app/settings.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"

using namespace workbench;

objapi::BlockKind workbench::blockKindOf(TCSRV_BLOCK_TYPE type)
{
    switch (type) {
    case TCSRV_OB: return objapi::BlockKind::Ob;
    case TCSRV_FB: return objapi::BlockKind::Fb;
    case TCSRV_SFB: return objapi::BlockKind::Sfb;
    case TCSRV_FC: return objapi::BlockKind::Fc;
    case TCSRV_DB: return objapi::BlockKind::Db;
    case TCSRV_GDT: return objapi::BlockKind::Udt;
    case TCSRV_UNDEF: break;
    }
    return objapi::BlockKind::None;
}

std::string workbench::prefixOf(TCSRV_BLOCK_TYPE type)
{
    return std::string(objapi::prefixOf(blockKindOf(type)));
}

CMrvBaustein::CMrvBaustein(std::string name, CMrvQuelleDoc* document, int32_t startLine, int32_t startPos,
                           int32_t endLine, int32_t endPos)
    : StartLine(startLine), EndLine(endLine), LineCount(endLine - startLine + 1), StartPos(startPos), EndPos(endPos),
      Name(std::move(name)), Document(document)
{
}

const CMrvCompileOptions& CMrvBaustein::GetOptions() const
{
    return Options ? *Options : *theSettings.GetCompileOptions();
}

bool CMrvBaustein::IsSameBlock(const CMrvBaustein& other) const
{
    if (Junk || other.Junk || BlockType != other.BlockType)
        return false;
    if (Number != workbench::kUnknownNumber && other.Number != workbench::kUnknownNumber)
        return Number == other.Number;
    return !GetDisplayName().empty() && host::equalsIgnoringCase(GetDisplayName(), other.GetDisplayName());
}

objapi::ObjectType CMrvBaustein::GetObjectType() const
{
    if (BlockType == TCSRV_UNDEF || BlockType == TCSRV_SFB)
        return objapi::type::kAny;
    return objapi::blockType(blockKindOf(BlockType == TCSRV_GDT ? TCSRV_FB : BlockType));
}

void CMrvBaustein::UpdateName()
{
    if (!TypeSymbol.empty())
        GetTypeFromSymbolTable();
    if (Name.empty()) {
        const bool isNumbered = Number != kUnknownNumber || CheckSymbol(false);
        Name = prefixOf(BlockType) + (isNumbered ? std::to_string(Number) : "");
    }
    LineCount = EndLine - StartLine + 1;
}

// A block whose number stays unknown fails with 8194; one that has just got its symbol is compiled under it.
BlockResult CMrvBaustein::Compile(IMrvCompile& compiler)
{
    ErrorNo = block_message::kNone;
    if (Number == kUnknownNumber && !CheckSymbol(true)) {
        RefuseUnknownSymbol();
        return BlockResult::Failed;
    }
    // A symbol may stand for a block that no source can be compiled into. The component takes the largest number of
    // all for no block, and would report the block as done without a word.
    if (Number > objapi::kLargestBlockNumber) {
        ErrorNo = block_message::kNumberOutOfRange;
        return BlockResult::Failed;
    }

    SetCompileProperties(compiler);
    compiler.put_BlockNr(static_cast<uint16_t>(Number));
    const host::SystemString text(host::toWide(Document->GetTextRange(StartPos, EndPos)));
    const HRESULT result = compiler.CompileBlock(text.get());
    // The component leaves it to its caller to say that memory ran out in it.
    if (result == E_OUTOFMEMORY)
        rgLogMRVMessage(catalogue::kOutOfMemory, RG_MRV_COMPONENTS::Driver, 0, 0);
    if (result == S_FALSE && !GetOptions().ObjectCode)
        return BlockResult::Checked;
    return FAILED(result) || result == S_FALSE ? BlockResult::Failed : BlockResult::Done;
}

void CMrvBaustein::SetCompileProperties(IMrvCompile& compiler) const
{
    const CMrvCompileOptions& options = GetOptions();
    compiler.put_BlockNr(static_cast<uint16_t>(Number));
    compiler.put_BlockType(BlockType);
    compiler.put_StartLine(StartLine);
    compiler.put_Optimize(options.Optimize);
    compiler.put_OkFlag(options.OKFlag);
    compiler.put_DebugInfo(options.DebugInfo);
    compiler.put_ObjectCode(options.ObjectCode);
    compiler.put_BalancedComments(options.NestedComments);
    compiler.put_RangeCheck(options.RangeCheck);
    compiler.put_DefaultStringLength(options.MaxStrLen);
    compiler.put_XREFData(options.DebugInfo || options.Xref);
    compiler.put_KXServer(options.ServAttr);
    compiler.put_AutoSymbol(options.AutoSymbol);

    // Overwriting without a question leaves the question as it was.
    compiler.put_OverwriteBlock(options.Overwrite);
    if (!options.Overwrite) {
        const bool isUnasked = Document->compiler().blocks().overwritesUnasked();
        compiler.put_AskOverwrite(!isUnasked);
        compiler.put_OverwriteBlock(isUnasked);
    }
    compiler.put_BlockSymbolName(host::SystemString(host::toWide(Symbol)).get());
}
