/*
 * Finds and deletes the cross-reference records of a block, using kXrefLists to pair each list
 * type with its record type.
 */
#include "suite/objapi/store/xref.h"

namespace objapi {

std::vector<Object> xrefRecordsOf(const Object& list, BlockName block)
{
    for (const XrefList& known : kXrefLists) {
        if (known.listType == list.type())
            return list.withKey(Key::recordOfBlock(list.id(), block), known.recordType);
    }
    throw Failure("the object is not a cross-reference list");
}

bool deleteXrefRecords(const Object& block)
{
    const ObjectId folder = block.record().parent;
    bool hadRecords = false;
    for (const XrefList& known : kXrefLists) {
        // The list's id is computed from the folder's unit, so no search is needed.
        const Object list(block.view(), xrefListId(folder, known.listType), known.listType);
        // The records are collected before the first is removed.
        for (const Object& record : xrefRecordsOf(list, blockNameFromId(block.id()))) {
            block.edit().remove(record.id());
            hadRecords = true;
        }
    }
    return hadRecords;
}

} // namespace objapi
