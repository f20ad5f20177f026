// Which objects may hold which, and how each type is named and stored.
#pragma once

#include "suite/objapi/object_model.h"

#include <span>

namespace objapi {

struct Containment {
    ObjectType parent;
    ObjectType child;
    Relation down = relation::kAny; ///< the relation from the parent, if it has a number
    Relation up = relation::kAny;
};

std::span<const Containment> containments();

/// Null when such a parent cannot hold such a child.
const Containment* containmentOf(ObjectType parent, ObjectType child);

/// Empty for an unknown type.
std::string_view typeName(ObjectType type);

/// A cross-reference list and its records.
struct XrefList {
    ObjectType listType;
    ObjectType recordType;
    Attribute attribute;
    size_t codeOffset; ///< of the block that owns the record
    size_t numberOffset;
};

inline constexpr XrefList kXrefLists[] = {
    {type::kBlockList, type::kBlockRecord, attribute::kBlockRecord, 0, 2},
    {type::kAccessList, type::kAccessRecord, attribute::kAccessRecord, 7, 8},
    {type::kCallList, type::kCallRecord, attribute::kCallRecord, 0, 2},
};

/// Null for a type that is no record.
const XrefList* xrefListOfRecord(ObjectType type);
bool isXrefList(ObjectType type);
BlockKind blockKindOf(XrefBlockCode code);

constexpr bool isEnvironment(ObjectType objectType)
{
    return objectType == type::kProject || objectType == type::kLibrary;
}

constexpr bool hasFile(ObjectType objectType)
{
    return objectType == type::kSource || objectType == type::kMakeFile;
}

/// Unique within the project and the type, ignoring case.
constexpr bool hasUniqueName(ObjectType objectType)
{
    return hasFile(objectType) || objectType == type::kProgram;
}

} // namespace objapi
