/*
 * Describes the compile component's enumerations, interfaces and coclasses as constexpr tables and
 * hands them out as spans. The small arrays of enumerators, members and interface ids come first,
 * because the three outer tables only hold views of them. Interfaces and coclasses are tied
 * together by the same kIid constants. The accessors at the end return views of static storage, so
 * a caller may keep a span for as long as the program runs.
 */
#include "compile/server/type_library.h"

namespace compile::type_library {
namespace {

using Enumerator = std::pair<std::string_view, int32_t>;
constexpr Member::Kind kMethod = Member::Kind::Method;

// The values are written out because they are not consecutive: 5, 7 and 8 are left out.
constexpr Enumerator kBlockTypes[] = {{"TCSRV_UNDEF", 0}, {"TCSRV_OB", 1}, {"TCSRV_FB", 2}, {"TCSRV_SFB", 3},
                                      {"TCSRV_FC", 4},    {"TCSRV_DB", 6}, {"TCSRV_GDT", 9}};
constexpr Enumerator kErrorTypes[] = {
    {"TCSRV_ERR_OK", 0}, {"TCSRV_ERR_MEM", 1}, {"TCSRV_ERR_SYM_UKN", 2}, {"TCSRV_ERR_MAX", 3}};
constexpr Enumerator kMnemonicTypes[] = {{"TCSRV_MNEMONIC_IEC", 0}, {"TCSRV_MNEMONIC_QUILLON", 1}};

constexpr Enumeration kEnumerations[] = {
    {"TCSRV_BLOCK_TYPE", com::guid("{6C6A0249-7123-4E63-BD0D-65D39C3D4F47}"), kBlockTypes},
    {"TCSRV_ERROR_TYPE", com::guid("{F7F2CA75-7C56-46B2-8F6E-B5451CD25C60}"), kErrorTypes},
    {"TCSRV_MNEMONIC_TYPE", com::guid("{9350766E-2992-445D-BB22-95B1B669B49D}"), kMnemonicTypes},
};

constexpr Member kContextMembers[] = {{"Quelle"}};
// The index of an entry decides its dispatch id, so an insertion in the middle shifts every later
// id. CompileBlock gets 0x60010000, Optimize at index 3 gets 0x60010003 and ReInitCompile at index
// 23 gets 0x60010017.
constexpr Member kCompileMembers[] = {
    {"CompileBlock", kMethod},
    {"InitCompile", kMethod},
    {"SetCompileServices", kMethod},
    {"Optimize"},
    {"DebugInfo"},
    {"OkFlag"},
    {"ObjectCode"},
    {"BalancedComments"},
    {"RangeCheck"},
    {"DefaultStringLength"},
    {"AskOverwrite"},
    {"OverwriteBlock"},
    {"StartLine"},
    {"BlockType"},
    {"BlockNr"},
    {"KXServer"},
    {"XREFData"},
    {"AutoSymbol"},
    {"BlockSymbolName"},
    {"CodePage"},
    {"MnemonicSet"},
    {"QuillonLC"},
    {"ReportBlocksToLoad"},
    {"ReInitCompile", kMethod},
};
// The index starts again at 0 in each interface, so this member has the same dispatch id as
// CompileBlock.
constexpr Member kCompile1Members[] = {{"NoSaveInObjectSet"}};
constexpr Member kCompile2Members[] = {{"NoWarningWithAT"}};
constexpr Member kBlockMembers[] = {{"BlockNr"}, {"BlockType"}, {"Name"}};

constexpr Interface kInterfaces[] = {
    {"IMrvContext", IMrvContext::kIid, kContextMembers},    {"IMrvCompile", IMrvCompile::kIid, kCompileMembers},
    {"IMrvCompile1", IMrvCompile1::kIid, kCompile1Members}, {"IMrvCompile2", IMrvCompile2::kIid, kCompile2Members},
    {"IMrvBlock", IMrvBlock::kIid, kBlockMembers},
};

// IMrvCompile has to stay in front, since the first id is taken as the default interface.
constexpr IID kOfCompile[] = {IMrvCompile::kIid, IMrvCompile1::kIid, IMrvCompile2::kIid};
constexpr IID kOfContext[] = {IMrvContext::kIid};
constexpr IID kOfBlock[] = {IMrvBlock::kIid};

// A home counts as seeded once it knows CoMrvCompile, so that class is registered last.
constexpr Coclass kCoclasses[] = {
    {"MrvBlock", CLSID_CoMrvBlock, kOfBlock, false},
    {"MrvContext", CLSID_CoMrvContext, kOfContext, true},
    {"MrvCompile", CLSID_CoMrvCompile, kOfCompile, true},
};

} // namespace

std::span<const Enumeration> enumerations()
{
    return kEnumerations;
}

std::span<const Interface> interfaces()
{
    return kInterfaces;
}

std::span<const Coclass> coclasses()
{
    return kCoclasses;
}

} // namespace compile::type_library
