/*
 * Holds the tables that say which type may lie in which and what each type is called, with lookups
 * over them. Creation asks them whether a parent may hold a child, deletion goes through the rows
 * to find what lies beneath an object, and walks take the relations of parent and child from them.
 * The tables are constant, so pointers and views into them stay valid.
 */
#include "suite/objapi/store/object_types.h"

#include <algorithm>

namespace objapi {
namespace {

constexpr Containment blockIn(BlockKind kind)
{
    return {type::kBlockFolder, blockType(kind), relation::kBlocks};
}

// The third column is the relation down to the child, the fourth the one up to the parent. A row
// without them, such as project to CPU, is found only by a walk over all relations. Row order is
// also the order in which children are listed and deleted. Without a row, createObject refuses the
// pair.
constexpr Containment kContainments[] = {
    {type::kProject, type::kProgram, relation::kPrograms},
    {type::kProject, type::kCpu},
    {type::kProject, type::kPrintObject},
    {type::kLibrary, type::kProgram, relation::kPrograms},
    {type::kCpu, type::kBlockFolder, relation::kStation},
    {type::kProgram, type::kSourceFolder},
    {type::kProgram, type::kBlockFolder, relation::kBlockFolder, relation::kProgramOfFolder},
    {type::kProgram, type::kSymbolTable, relation::kSymbolTable},
    {type::kSourceFolder, type::kSource},
    {type::kSourceFolder, type::kMakeFile},
    {type::kSymbolTable, type::kSymbol},
    blockIn(BlockKind::Fb),
    blockIn(BlockKind::Fc),
    blockIn(BlockKind::Db),
    blockIn(BlockKind::Ob),
    blockIn(BlockKind::Sdb),
    blockIn(BlockKind::Udt),
    blockIn(BlockKind::Sfc),
    blockIn(BlockKind::Sfb),
    {type::kBlockFolder, type::kBlockList, relation::kBlockList},
    {type::kBlockFolder, type::kAccessList, relation::kAccessList},
    {type::kBlockFolder, type::kCallList, relation::kCallList},
    {type::kBlockList, type::kBlockRecord},
    {type::kAccessList, type::kAccessRecord},
    {type::kCallList, type::kCallRecord},
};

// These texts also become the names of objects made without one, so changing one changes what new
// objects are called.
constexpr std::pair<ObjectType, std::string_view> kTypeNames[] = {
    {type::kProject, "Project"},
    {type::kLibrary, "Library"},
    {type::kProgram, "Program"},
    {type::kCpu, "CPU"},
    {type::kSourceFolder, "Sources"},
    {type::kSource, "MRV source"},
    {type::kMakeFile, "MRV make file"},
    {type::kSymbolTable, "Symbols"},
    {type::kSymbol, "Symbol"},
    {type::kBlockFolder, "Blocks"},
    {blockType(BlockKind::Fb), "Function block"},
    {blockType(BlockKind::Fc), "Function"},
    {blockType(BlockKind::Db), "Data block"},
    {blockType(BlockKind::Ob), "Organization block"},
    {blockType(BlockKind::Sdb), "System data block"},
    {blockType(BlockKind::Udt), "User data type"},
    {blockType(BlockKind::Sfc), "System function"},
    {blockType(BlockKind::Sfb), "System function block"},
    {type::kBlockList, "Block list"},
    {type::kBlockRecord, "Block record"},
    {type::kAccessList, "Access list"},
    {type::kAccessRecord, "Access record"},
    {type::kCallList, "Call list"},
    {type::kCallRecord, "Call record"},
    {type::kPrintLayout, "Print layout"},
    {type::kPrintObject, "Print object"},
};

} // namespace

std::span<const Containment> containments()
{
    return kContainments;
}

// Each pair has at most one row, so the first match is the only one.
const Containment* containmentOf(ObjectType parent, ObjectType child)
{
    for (const Containment& row : kContainments) {
        if (row.parent == parent && row.child == child)
            return &row;
    }
    return nullptr;
}

std::string_view typeName(ObjectType type)
{
    for (const auto& [known, name] : kTypeNames) {
        if (known == type)
            return name;
    }
    return {};
}

// Also serves as a test of whether a type is a cross-reference record.
const XrefList* xrefListOfRecord(ObjectType type)
{
    const auto* list = std::ranges::find(kXrefLists, type, &XrefList::recordType);
    return list == std::end(kXrefLists) ? nullptr : list;
}

bool isXrefList(ObjectType type)
{
    return std::ranges::count(kXrefLists, type, &XrefList::listType) != 0;
}

// User data types have no case here; they and unknown codes give None, which callers must expect.
BlockKind blockKindOf(XrefBlockCode code)
{
    switch (code) {
    case XrefBlockCode::Ob: return BlockKind::Ob;
    case XrefBlockCode::Db: return BlockKind::Db;
    case XrefBlockCode::Sdb: return BlockKind::Sdb;
    case XrefBlockCode::Fc: return BlockKind::Fc;
    case XrefBlockCode::Sfc: return BlockKind::Sfc;
    case XrefBlockCode::Fb: return BlockKind::Fb;
    case XrefBlockCode::Sfb: return BlockKind::Sfb;
    default: return BlockKind::None;
    }
}

} // namespace objapi
