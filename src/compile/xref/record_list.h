// Cross-reference records in the project. Each is an attribute of a small object below a list of the block folder.
#pragma once

#include "suite/objapi/object_model.h"

#include <span>

namespace compile {

struct RecordList {
    objapi::Relation relation; ///< from the block folder
    objapi::ObjectType listType;
    objapi::ObjectType recordType;
    objapi::Attribute attribute;
};

struct XrefBlock {
    objapi::XrefBlockCode code;
    uint16_t number;
};

/// Makes these the block's records in that list: its objects are rewritten in place, missing ones are made and surplus
/// ones deleted. A failure is logged and leaves what has been written so far.
bool replaceRecords(HObject folder, const RecordList& list, XrefBlock block, std::span<const std::string> records);

} // namespace compile
