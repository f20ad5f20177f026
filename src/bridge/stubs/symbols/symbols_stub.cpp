// Calls the symbol-table library's function of a record's id.
#include "bridge/symbols_pair.h"
#include "suite/objapi/objects.h"
#include "suite/symbols/functions.h"

#include <cstring>

namespace {

using namespace symbols_pair;

std::list<uint32_t> listOf(HObjectArray array)
{
    std::list<uint32_t> handles;
    const int32_t size = AUTObjectArraySize(array);
    for (int32_t index = 0; index < size; ++index)
        handles.push_back(AUTObjectArrayGetAt(array, index));
    return handles;
}

using ListCall = int32_t (*)(intptr_t, const std::list<uint32_t>*, intptr_t);

/// The list travels in the object array at 32, which stays the caller's; the member is cleared afterwards.
void callWithList(TransferData& record, ListCall function, unsigned lastArgument)
{
    const std::list<uint32_t> handles = listOf(record.get<HObjectArray>(kFirstArray));
    record.put(kStatus, function(record.get<intptr_t>(20), &handles, record.get<intptr_t>(lastArgument)));
    record.put<uint32_t>(kFirstArray, 0);
}

void import(TransferData& record)
{
    std::list<uint32_t> first;
    std::list<uint32_t> second;
    record.put(kStatus, AUTSYImport(record.get<intptr_t>(20), record.get<intptr_t>(124), record.get<intptr_t>(56),
                                    record.get<intptr_t>(128), record.get<intptr_t>(60), &first, &second));
    for (const uint32_t handle : first)
        AUTObjectArrayAdd(record.get<HObjectArray>(kFirstArray), handle);
    for (const uint32_t handle : second)
        AUTObjectArrayAdd(record.get<HObjectArray>(kSecondArray), handle);
}

/// The text of the buffer, changed by the library; it goes back when it fits, else the buffer is left empty.
int32_t callWithText(TransferData& record, int32_t (*function)(std::string*))
{
    auto* buffer = record.get<char*>(kTextBuffer);
    std::string text(buffer);
    record.put(kStatus, function(&text));
    record.put(kTextLength, static_cast<uint32_t>(text.size()));
    if (text.size() >= record.get<uint32_t>(kTextCapacity)) {
        buffer[0] = '\0';
        return kTextTooLong;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

bool dispatch(symbols_pair::TransferData& record)
{
    switch (record.get<uint32_t>(symbols_pair::kIdOffset)) {
#define FN(behaviour, name, ...) SUITE_CAT(BRIDGE_CASE_, behaviour)(symbols::rows, name, record)
#include "suite/symbols/functions.def"
#undef FN
    default: return false;
    }
}

} // namespace

BRIDGE_RECORD_ASSIGNMENTS(TransferData)

/// 0 when a function was called, -1 for a number that names none, -2 for a text that did not fit.
extern "C" int32_t Stub(symbols_pair::TransferData* record)
{
    switch (record->get<uint32_t>(kIdOffset)) {
    case kGetTabbedText2: callWithList(*record, AUTGetTabbedText2, 140); return 0;
    case kGetTabbedText: callWithList(*record, AUTGetTabbedText, 140); return 0;
    case kDeleteSymbols: callWithList(*record, AUTDeleteSymbols, 144); return 0;
    case kImport: import(*record); return 0;
    case kIncrementOperand: return callWithText(*record, AUTIncrementOperand);
    case kFormatOperand: return callWithText(*record, AUTFormatOperand);
    default: return dispatch(*record) ? 0 : -1;
    }
}
