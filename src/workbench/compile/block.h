// One block of a source as the pre-parser found it, or a piece of text outside any block.
#pragma once

#include "compile/block_type.h"
#include "debugger/data/call_environment.h"
#include "suite/objapi/object_model.h"
#include "workbench/app/compile_options.h"

#include <optional>
#include <string>

class CMrvQuelleDoc;
struct IMrvCompile;

namespace workbench {

inline constexpr int32_t kUnknownNumber = -1;

/// The pending messages of blocks.
namespace block_message {
inline constexpr int32_t kNone = 0;
/// The fault has been reported already.
inline constexpr int32_t kSilent = -1;
inline constexpr int32_t kNumberOutOfRange = 4172;
inline constexpr int32_t kSymbolCreationRefused = 4186;
inline constexpr int32_t kUnknownSymbol = 8194;
inline constexpr int32_t kUnfitSymbol = 8196;
inline constexpr int32_t kTextOutsideBlocks = 8197;
inline constexpr int32_t kUnexpectedBlockStart = 8212;
inline constexpr int32_t kUnexpectedBlockEnd = 8213;
inline constexpr int32_t kUnexpectedEndOfText = 8215;
/// Warnings on a block that the text declares again: its later declaration was stored, or was not.
inline constexpr int32_t kDeclaredAgainStored = 8217;
inline constexpr int32_t kDeclaredAgainNotStored = 8218;
/// The same for a block and for how many more after it are declared again, in place of a warning each.
inline constexpr int32_t kDeclaredAgainWithMore = 8219;
/// The same where the compile only checks the text, and stores no block.
inline constexpr int32_t kDeclaredAgainWithMoreChecked = 8220;
} // namespace block_message

enum class BlockResult {
    Done,
    /// With object code off: nothing is stored, and only the messages tell whether the block is right.
    Checked,
    Failed,
};

objapi::BlockKind blockKindOf(TCSRV_BLOCK_TYPE type);
/// "FB"; empty for no kind.
std::string prefixOf(TCSRV_BLOCK_TYPE type);

} // namespace workbench

class CMrvBaustein {
public:
    CMrvBaustein(std::string name, CMrvQuelleDoc* document, int32_t startLine, int32_t startPos, int32_t endLine,
                 int32_t endPos);

    /// The block's own options, else the application's.
    const CMrvCompileOptions& GetOptions() const;
    /// The symbol, else the name.
    const std::string& GetDisplayName() const { return Symbol.empty() ? Name : Symbol; }
    /// Both declare the one block of the project: by its number, else by its name. Text outside blocks is no block.
    bool IsSameBlock(const CMrvBaustein& other) const;
    /// A user data type counts as a function block here.
    objapi::ObjectType GetObjectType() const;
    bool IsFBorFC() const { return BlockType == TCSRV_FB || BlockType == TCSRV_FC; }
    /// The pending message is the symbol check's, not the pre-parser's.
    bool hasSymbolMessage() const;

    /// Completes the name and the line count.
    void UpdateName();
    /// In an open session of that component. May leave a message pending.
    workbench::BlockResult Compile(IMrvCompile& compiler);

    /// Finds the number through the symbol, which with `create` may be made for it.
    bool CheckSymbol(bool create);
    /// The same before a compile; a new symbol is saved.
    void CheckSaveSymbol();
    /// Leaves 8194 pending, with the words that fit the symbol.
    void RefuseUnknownSymbol();
    /// Takes back the symbol that was made for a block which then failed.
    void DeleteCreatedSymbol();
    bool GetTypeFromSymbolTable();

    /// The symbol table has refused a new symbol since the document was opened or the compile began.
    static inline bool SymbolCreationRefused = false;

    /// What restricts its monitoring.
    CallEnvironment Environment;

    int32_t StartLine;
    int32_t EndLine;
    int32_t LineCount;
    /// Offsets in the document's text.
    int32_t StartPos;
    int32_t EndPos;

    std::optional<CMrvCompileOptions> Options;
    /// Text outside any block.
    bool Junk = false;
    bool Selected = false;
    /// The symbol was made during this compile.
    bool ObjectCreated = false;

    /// "FB12"; the bare prefix while the number is unknown.
    std::string Name;
    std::string Symbol;
    int32_t Number = workbench::kUnknownNumber;
    TCSRV_BLOCK_TYPE BlockType = TCSRV_UNDEF;

    // The block of which a data block is an instance.
    std::string TypeSymbol;
    int32_t TypeNumber = workbench::kUnknownNumber;
    TCSRV_BLOCK_TYPE TypeBlockType = TCSRV_UNDEF;

    /// A block_message that waits to be logged, and its inserts.
    int32_t ErrorNo = workbench::block_message::kNone;
    std::string ErrorText;
    std::string ErrorText2;

    CMrvQuelleDoc* Document;

private:
    void SetCompileProperties(IMrvCompile& compiler) const;
    bool takeNumberFrom(HObject symbol, HObject folder);
    bool createSymbol(HObject table, HObject folder);
    bool describeSymbol(HObject symbol, int32_t number);
    bool refuseSymbol(std::string_view expected, int32_t number);
};
