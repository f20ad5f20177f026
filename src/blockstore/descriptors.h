// The records of the block store: an open database, and within it the open block sources with their areas.
#pragma once

#include "host/modules.h"
#include "host/time_stamp.h"
#include "suite/objapi/object_model.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

using RG_D_OBJ_ID = objapi::Identity;

/// The stamps that a referenced block had when it was found.
struct RG_REFLIST_ITEM {
    host::TimeStamp interfaceStamp;
    host::TimeStamp codeStamp;
};

namespace blockstore {

using objapi::BlockKind;

/// Code, InterfaceBytes, InterfaceText and TestInfo are stored in the project; the others live in memory.
enum class Area : uint16_t {
    Code = 0,
    InterfaceBytes = 1,
    SourceText = 2,
    SymbolMap = 4,
    Messages = 7,
    Instructions = 8,
    Spare9 = 9,
    InterfaceText = 12,
    Spare14 = 14,
    Constants = 15,
    Operands = 16,
    TestInfo = 17,
};
inline constexpr uint16_t kAreaCount = 18;

/// Each phase has its symbol table. FrontEnd uses the one that Session made.
enum class Phase : uint16_t { FrontEnd = 1, Session = 2, Optimizer = 4, CodeGenerator = 5, Assembler = 6 };

// The flags of opening a block source or an area.
inline constexpr uint16_t kRead = 1;
inline constexpr uint16_t kWrite = 2;
inline constexpr uint16_t kTruncate = 4; ///< together with kWrite: start empty
inline constexpr uint16_t kCreate = kRead | kWrite | kTruncate;

constexpr bool startsEmpty(uint16_t openFlags)
{
    return (openFlags & kWrite) && (openFlags & kTruncate);
}

// The flags of closing a block source.
inline constexpr uint16_t kDiscard = 0;
inline constexpr uint16_t kCommit = 8;

inline constexpr host::Handle kNoSymtab = static_cast<host::Handle>(-1);

/// The blocks that the block being compiled refers to, ordered by kind and number.
using ReferenceMap = std::map<objapi::BlockName, RG_REFLIST_ITEM>;

struct AreaRecord {
    std::string content;
    size_t position = 0;
    uint32_t networkValue = 0;
    bool changed = false;
    bool isReleased = false; // a stored area after its close: its contents are in the block until it is opened again
};

/// Where a block stands in its source.
struct SourcePlace {
    int32_t startLine = 0;
    int16_t value2 = 0;
    int32_t value3 = 0;
    int16_t value4 = 0;
};

/// A text from rg_d_alloc; the store frees it.
struct Comment {
    char* text = nullptr;
    uint16_t length = 0;
};

struct Library {
    HObject folder = 0;
    host::Handle symtab = kNoSymtab;
};

} // namespace blockstore

struct rg_d_base_desc;

/// An open block source.
struct rg_d_bst_desc {
    static constexpr size_t kNameLength = 8;

    rg_d_bst_desc() = default;
    rg_d_bst_desc(const rg_d_bst_desc&) = delete;
    rg_d_bst_desc& operator=(const rg_d_bst_desc&) = delete;
    /// Frees the comments, closes the container, and deletes a block that was created and not committed.
    ~rg_d_bst_desc();

    /// Whether lookups are being recorded and this block is not among them yet.
    bool lacksReference(objapi::BlockName block) const
    {
        return currentReferences && !currentReferences->contains(block);
    }

    std::string name;
    blockstore::BlockKind kind = blockstore::BlockKind::None; ///< Fb, Fc or Ob
    uint16_t number = 0;
    uint16_t openFlags = 0;
    bool written = false;
    std::array<std::optional<blockstore::AreaRecord>, blockstore::kAreaCount> areas;

    // The front end fills these. The three texts are stored with at most kNameLength characters.
    bool headerFlag = false;
    uint16_t language = objapi::kLanguageMrv;
    uint32_t attributeFlags = 0; ///< KNOW_HOW_PROTECT sets bits 0 and 1
    std::string author;
    std::string family;
    std::string nameAttribute;
    uint8_t version = 0;               ///< major * 16 + minor
    blockstore::Comment blockComment;  ///< the network record
    blockstore::Comment secondComment; ///< the title record

    RG_D_OBJ_ID sourceId;
    blockstore::SourcePlace place;

    HObject blockObject = 0; ///< also the handle of its container
    bool created = false;
    bool containerOpen = false;

    // Null without a reference-list module. Lookups record into the current map, which starts as the declarations'.
    std::unique_ptr<blockstore::ReferenceMap> declarationReferences;
    std::unique_ptr<blockstore::ReferenceMap> statementReferences;
    blockstore::ReferenceMap* currentReferences = nullptr;

    uint32_t networkCount = 0;
    uint16_t networkFlag = 0;
    uint16_t localDataLength = 0;
    rg_d_base_desc* database = nullptr;
};

/// An open database: one program, with the libraries that it may draw on.
struct rg_d_base_desc {
    /// The block source opened last, or null.
    rg_d_bst_desc* newestSource() const { return sources.empty() ? nullptr : sources.back().get(); }

    uint16_t keepValue = 0;
    uint8_t keepByte = 0;
    uint8_t parserMode = 0;
    bool* setChanged = nullptr; ///< the caller's mark; the store only keeps the pointer
    bool objectSetLookups = false;
    bool xrefFlag = false;
    bool noWarningWithAt = false; ///< kept for the compile component and the front end

    HObjectSet workSet = 0; ///< in which blocks are read and written
    HObjectSet lookupSet = 0;
    HObjectSet callerSet = 0; ///< the set that was current before an own work set was opened
    bool ownsWorkSet = false;

    HObject ownProgram = 0; ///< the program object given to the open, with an own work set
    RG_D_OBJ_ID programId;
    HObject program = 0; ///< the program's block folder, in the work set
    HObject programInLookupSet = 0;
    HObject symbolList = 0; ///< in the work set
    int32_t projectVersion = 0;

    blockstore::Library systemLibrary;   ///< SFCs and SFBs
    blockstore::Library standardLibrary; ///< FCs and FBs

    host::Handle attachedSymtab = 0;
    host::Handle parser = 0;
    HMODULE referenceListModule = nullptr;
    std::vector<std::unique_ptr<rg_d_bst_desc>> sources;
};

struct _cit_user_attribute {
    char name[25];
    char value[255];
};
