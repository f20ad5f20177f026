#include "suite/xutil/xutil.h"

#include "suite/objapi/store/xref.h"

using namespace objapi;

int32_t AUTGetBlockObjectArray(int32_t recordType, HObject list, uint8_t blockCode, uint16_t blockNumber,
                               HObjectArray array)
{
    return callForStatus([&] {
        const XrefList* known = xrefListOfRecord(recordType);
        if (!known)
            throw Failure("the type is not that of a cross-reference record");
        const BlockName block{blockKindOf(static_cast<XrefBlockCode>(blockCode)), blockNumber};
        fillArray(array, xrefRecordsOf(Object::from(list, known->listType), block));
    });
}
