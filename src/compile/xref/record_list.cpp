#include "compile/xref/record_list.h"

#include "compile/messages.h"
#include "host/system_string.h"
#include "suite/objapi/objapi.h"
#include "suite/xutil/xutil.h"

#include <algorithm>

namespace compile {
namespace {

bool rewrite(HObject listObject, const RecordList& list, XrefBlock block, std::span<const std::string> records)
{
    const objapi::ObjectArray found;
    if (AUTGetBlockObjectArray(list.recordType, listObject, static_cast<uint8_t>(block.code), block.number,
                               found.handle()) != objapi::kOk)
        return false;

    const std::vector<HObject> existing = found.objects();
    auto next = existing.begin();
    for (const std::string& record : records) {
        const HObject object = next != existing.end() ? *next++ : AUTCreateObject(list.recordType, listObject);
        const auto size = static_cast<int32_t>(record.size());
        if (!object || AUTSetLongBinaryAttribute(object, list.attribute, record.data(), size) != objapi::kOk)
            return false;
    }
    return std::all_of(next, existing.end(), [](HObject surplus) { return AUTDeleteObject(surplus) == objapi::kOk; });
}

/// A list that another program removed from the project, leaving the folder's entry for it, can be neither read nor
/// written.
bool isGone(HObject list)
{
    host::SystemString name;
    return AUTGetName(list, name.out()) < 0;
}

} // namespace

bool replaceRecords(HObject folder, const RecordList& list, XrefBlock block, std::span<const std::string> records)
{
    const objapi::ObjectArray linked;
    if (AUTGetLinkedObjects(folder, list.relation, objapi::type::kAny, linked.handle()) != objapi::kOk) {
        logMessage(catalogue::kFolderUnreadable);
        return false;
    }
    // Without a list that can be written, the folder gets a new one, as at the first compile.
    std::vector<HObject> lists = linked.objects();
    std::erase_if(lists, isGone);
    const HObject listObject = lists.empty() ? AUTCreateObject(list.listType, folder) : lists.back();
    if (listObject && rewrite(listObject, list, block, records))
        return true;
    logMessage(kCrossReferenceObjectFailed);
    return false;
}

} // namespace compile
