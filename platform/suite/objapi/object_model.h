// What a project consists of: the types of its objects, the relations between them and their numbered attributes.
#pragma once

#include "host/types.h"

#include <optional>
#include <string>
#include <string_view>

/// One object as one object set sees it.
using HObject = host::Handle;
using HObjectSet = host::Handle;
using HObjectArray = host::Handle;
using HFilter = host::Handle;

namespace objapi {

using ObjectType = int32_t;
using Relation = int32_t;
using Attribute = uint32_t;

/// Names an object in every set and in every process of one home. A project is (type, number, 0, 0, 0, 0).
struct Identity {
    int32_t ObjType = 0;
    int32_t ObjID = 0;
    int32_t UnitType = 0;
    int32_t UnitID = 0;
    int32_t EnvType = 0;
    int32_t EnvID = 0;

    bool namesObject() const { return ObjID != 0; }
    bool operator==(const Identity&) const = default;
};

/// The project's numbering of blocks, which the block store shares.
enum class BlockKind : uint16_t { None = 0, Fb = 1, Fc = 2, Db = 3, Ob = 4, Sdb = 5, Udt = 6, Sfc = 7, Sfb = 8 };

struct BlockName {
    BlockKind kind = BlockKind::None;
    uint16_t number = 0;

    auto operator<=>(const BlockName&) const = default;
};

/// "FB"; empty for what is no kind.
std::string_view prefixOf(BlockKind kind);

/// "FB12".
std::string toText(BlockName block);

/// Takes "FB12", "fb 12" and "FB00012".
std::optional<BlockName> parseBlockName(std::string_view text);

/// A symbol that a copied block would bring, and the symbol of the target's program that stands in its way.
struct SymbolClash {
    std::string symbol;          ///< the block's own, where it comes from
    std::string namesake;        ///< the target program's
    std::string namesakeAddress; ///< what the namesake names: the block's address, or another one
};

/// The numbering of blocks in cross-reference records.
enum class XrefBlockCode : uint8_t { None = 0, Ob = 8, Db = 10, Sdb = 11, Fc = 12, Sfc = 13, Fb = 14, Sfb = 15 };

namespace type {
inline constexpr ObjectType kAny = 0;
inline constexpr ObjectType kProject = 0x112001;
inline constexpr ObjectType kLibrary = 0x112002;
inline constexpr ObjectType kSourceFolder = 0x112004;
inline constexpr ObjectType kSource = 0x112006;
inline constexpr ObjectType kMakeFile = 0x112008;
inline constexpr ObjectType kSymbolTable = 0x113001;
inline constexpr ObjectType kSymbol = 0x113002;
inline constexpr ObjectType kBlockFolder = 0x116001; ///< of a program, and the station of a CPU
inline constexpr ObjectType kBlockBase = 0x116100;   ///< plus the BlockKind
inline constexpr ObjectType kPrintLayout = 0x119010;
/// What a print server hands over for one print of a project.
inline constexpr ObjectType kPrintObject = 0x167004;
inline constexpr ObjectType kAccessList = 0x122001;
inline constexpr ObjectType kAccessRecord = 0x122002;
inline constexpr ObjectType kCallList = 0x122004;
inline constexpr ObjectType kCallRecord = 0x122005;
inline constexpr ObjectType kBlockList = 0x122006;
inline constexpr ObjectType kBlockRecord = 0x122007;
inline constexpr ObjectType kProgram = 0x144101;
inline constexpr ObjectType kCpu = 0x144103;
/// Callers look for these two when they find no ordinary program or CPU. Our projects hold none.
inline constexpr ObjectType kAlternateProgram = 0x12D0101;
inline constexpr ObjectType kAlternateCpu = 0x12D0102;
} // namespace type

constexpr ObjectType blockType(BlockKind kind)
{
    return type::kBlockBase + static_cast<ObjectType>(kind);
}

constexpr bool isBlockType(ObjectType objectType)
{
    return objectType >= blockType(BlockKind::Fb) && objectType <= blockType(BlockKind::Sfb);
}

constexpr BlockKind blockKindOf(ObjectType objectType)
{
    return isBlockType(objectType) ? static_cast<BlockKind>(objectType - type::kBlockBase) : BlockKind::None;
}

namespace relation {
inline constexpr Relation kParent = -1;
inline constexpr Relation kAny = 0;              ///< any link, in either direction
inline constexpr Relation kPrograms = 4;         ///< from a project or library
inline constexpr Relation kSymbolTable = 24;     ///< from a program
inline constexpr Relation kBlocks = 28;          ///< from a block folder
inline constexpr Relation kBlockFolder = 30;     ///< from a program
inline constexpr Relation kProgramOfFolder = 31; ///< from its block folder
inline constexpr Relation kStation = 36;         ///< from a CPU
inline constexpr Relation kAccessList = 68;      ///< from a block folder
inline constexpr Relation kCallList = 70;        ///< from a block folder
inline constexpr Relation kBlockList = 122;      ///< from a block folder
inline constexpr Relation kSourceOfBlock = 166;
} // namespace relation

/// A block has four parts, each with the same header attributes. The value is the part's first attribute number.
enum class BlockPart : Attribute { Code = 0x1200000, Interface = 0x1200064, Comments = 0x12000C8, Debug = 0x12001F4 };

inline constexpr BlockPart kBlockParts[] = {BlockPart::Code, BlockPart::Comments, BlockPart::Interface,
                                            BlockPart::Debug};

enum class HeaderField : Attribute {
    Family = 0x09,         ///< text
    AttributeFlags = 0x0A, ///< long
    BlockFlags = 0x0E,     ///< byte
    Version = 0x0F,        ///< byte: major * 16 + minor
    InterfaceStamp = 0x12,
    Name = 0x13, ///< text
    CodeStamp = 0x14,
    Author = 0x16, ///< text
};

constexpr Attribute headerAttribute(BlockPart part, HeaderField field)
{
    return static_cast<Attribute>(part) + static_cast<Attribute>(field);
}

/// Byte 0 of a data block's interface bytes. The number of its owner follows, little-endian.
enum class DataBlockType : uint8_t { Shared = 5, OfFb = 10, OfSfb = 11, OfUdt = 12 };

namespace attribute {
inline constexpr Attribute kName = 4097;
inline constexpr Attribute kComment = 4098;
inline constexpr Attribute kCreatedStamp = 4099;
inline constexpr Attribute kChangedStamp = 4100; ///< of a source, six blanks until it is set; of a symbol table
inline constexpr Attribute kContentStamp = 4136; ///< of a source
inline constexpr Attribute kFileName = 32769;    ///< the name, but the absolute path (UTF-8) of a source or make file
inline constexpr Attribute kReadOnly = 32770;
inline constexpr Attribute kFileStamp = 32773;

inline constexpr Attribute kProjectVersion = 4104;
inline constexpr Attribute kProjectAccess = 8197; ///< kProjectWritable or 0
inline constexpr Attribute kCpuOfProgram = 24;    ///< binary: an HObject
inline constexpr Attribute kPrintLayoutNumber = 57;
/// Of a layout: kPortrait or kLandscape, the way its pages are turned.
inline constexpr Attribute kPrintLayoutOrientation = 71;
inline constexpr int32_t kPortrait = 0;
inline constexpr int32_t kLandscape = 1;

/// Of a block folder, in and out: given a block type, the lowest number that neither a block nor a symbol holds.
inline constexpr Attribute kFreeBlockNumber = 0x700BC7;

inline constexpr Attribute kSymbolName = 0xFF0001;
inline constexpr Attribute kSymbolAddress = 0xFF0002; ///< reads back in its normal form: "FB12", "I0.0"
inline constexpr Attribute kSymbolType = 0xFF0003;
inline constexpr Attribute kSymbolFaults = 0xFF0005; ///< kSymbolDuplicate | kSymbolMalformed

inline constexpr Attribute kAccessRecord = 0x181;
inline constexpr Attribute kCallRecord = 0x381;
inline constexpr Attribute kBlockRecord = 0x481;

// Of a block. Its container's areas (suite/compif/blocks.h) are binary attributes too.
inline constexpr Attribute kLanguage = 0x1200001;        ///< short
inline constexpr Attribute kBlockNumber = 0x1200008;     ///< short, from the name
inline constexpr Attribute kLocalDataLength = 0x120000C; ///< short
inline constexpr Attribute kInterfaceBytes = 0x1200010;
inline constexpr Attribute kInterfaceStamp = 0x1200012;
inline constexpr Attribute kCodeStamp = 0x1200014;
inline constexpr Attribute kCompiledMark = 0x1200015;        ///< byte
inline constexpr Attribute kInterfaceTextLength = 0x1200068; ///< long, from the text
inline constexpr Attribute kInterfaceText = 0x120006B;
inline constexpr Attribute kLegacyLanguage = 0x1200259;   ///< short, in projects below version 3
inline constexpr Attribute kSymbolTableStamp = 0x1200334; ///< the table's stamp when the block was compiled
inline constexpr Attribute kBlockNumberText = 0x1200FA8;  ///< five digits, from the name
} // namespace attribute

inline constexpr int32_t kCurrentProjectVersion = 3;
inline constexpr int32_t kProjectWritable = 8;
inline constexpr int32_t kSymbolDuplicate = 1;
inline constexpr int32_t kSymbolMalformed = 2;
inline constexpr uint16_t kLanguageMrv = 4;
/// A make finds a source by a name of at most this many characters, and the debugger knows it by no more.
inline constexpr size_t kLongestSourceName = 24;

} // namespace objapi

/// An identity as the workbench and the compile component keep it.
struct tagTOD : objapi::Identity {
    int32_t vTable = 0;

    tagTOD() = default;
    tagTOD(const objapi::Identity& identity) : Identity(identity) {}
};
