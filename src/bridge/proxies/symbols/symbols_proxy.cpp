// The symbol-table library for older add-ons: every function forwarded through one record to symbols_stub.
#include "bridge/symbols_pair.h"
#include "suite/objapi/objects.h"
#include "suite/symbols/functions.h"

#include <cstring>
#include <vector>

namespace {

/// Handles and entries report a failed call as 0, statuses as -2.
using Pair = bridge::ExaminedPair<symbols_pair::TransferData, symbols_pair::kIdOffset, &Stub, -2>;

} // namespace

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_CAT(BRIDGE_EXPORT_, behaviour)(Pair, symbols::rows, name, __VA_ARGS__)
#include "suite/symbols/functions.def"
#undef FN

// Lists of handles and texts are the caller's own; in the record they are object arrays and a zero-terminated buffer.
namespace {

using namespace symbols_pair;

constexpr int32_t kFailed = -2;
constexpr std::size_t kFirstBuffer = 512;
constexpr std::size_t kRetryMargin = 256;

int32_t withList(uint32_t id, intptr_t table, const std::list<uint32_t>* handles, unsigned lastSlot, intptr_t last)
{
    TransferData record{};
    record.put(kIdOffset, id);
    record.put(kStatus, symbols::kNotSupported);
    record.put(20, table);
    record.put(lastSlot, last);
    const HObjectArray array = AUTObjectArrayCreate();
    if (handles) {
        for (const uint32_t handle : *handles)
            AUTObjectArrayAdd(array, handle);
    }
    record.put(kFirstArray, array);
    const int32_t status = Stub(&record);
    AUTObjectArrayDelete(array);
    return status < 0 ? kFailed : record.get<int32_t>(kStatus);
}

void appendTo(std::list<uint32_t>* handles, HObjectArray array)
{
    const int32_t size = AUTObjectArraySize(array);
    for (int32_t index = 0; handles && index < size; ++index)
        handles->push_back(AUTObjectArrayGetAt(array, index));
}

/// The caller's text in a buffer of `capacity` bytes.
int32_t sendText(TransferData& record, std::vector<char>& buffer, std::size_t capacity, const std::string& text)
{
    buffer.assign(capacity, '\0');
    std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    record.put(kTextBuffer, buffer.data());
    record.put(kTextCapacity, static_cast<uint32_t>(capacity));
    record.put(kTextLength, static_cast<uint32_t>(text.size()));
    return Stub(&record);
}

/// The library runs again, on the caller's text as it was, when its first result did not fit.
int32_t withText(uint32_t id, std::string* text)
{
    if (!text)
        return kFailed;
    TransferData record{};
    record.put(kIdOffset, id);
    record.put(kStatus, symbols::kNotSupported);
    std::vector<char> buffer;
    const std::size_t first = text->size() < kFirstBuffer ? kFirstBuffer : text->size() + kRetryMargin;
    int32_t status = sendText(record, buffer, first, *text);
    if (status == kTextTooLong) {
        const std::size_t needed = std::max<std::size_t>(record.get<uint32_t>(kTextLength), text->size());
        status = sendText(record, buffer, needed + kRetryMargin, *text);
    }
    if (status < 0)
        return kFailed;
    *text = buffer.data();
    return record.get<int32_t>(kStatus);
}

} // namespace

extern "C" BRIDGE_EXPORTED int32_t AUTGetTabbedText(intptr_t table, const std::list<uint32_t>* objects, intptr_t text)
{
    return withList(kGetTabbedText, table, objects, 140, text);
}

extern "C" BRIDGE_EXPORTED int32_t AUTGetTabbedText2(intptr_t table, const std::list<uint32_t>* objects, intptr_t text)
{
    return withList(kGetTabbedText2, table, objects, 140, text);
}

extern "C" BRIDGE_EXPORTED int32_t AUTDeleteSymbols(intptr_t table, const std::list<uint32_t>* symbols, intptr_t flags)
{
    return withList(kDeleteSymbols, table, symbols, 144, flags);
}

/// The handles that the library returns are appended behind what the caller's lists held.
extern "C" BRIDGE_EXPORTED int32_t AUTSYImport(intptr_t table, intptr_t file, intptr_t a2, intptr_t a3, intptr_t a4,
                                               std::list<uint32_t>* first, std::list<uint32_t>* second)
{
    TransferData record{};
    record.put(kIdOffset, kImport);
    record.put(kStatus, symbols::kNotSupported);
    record.put(20, table);
    record.put(124, file);
    record.put(56, a2);
    record.put(128, a3);
    record.put(60, a4);
    const HObjectArray firstArray = AUTObjectArrayCreate();
    const HObjectArray secondArray = AUTObjectArrayCreate();
    record.put(kFirstArray, firstArray);
    record.put(kSecondArray, secondArray);
    const int32_t status = Stub(&record);
    if (status >= 0) {
        appendTo(first, firstArray);
        appendTo(second, secondArray);
    }
    AUTObjectArrayDelete(firstArray);
    AUTObjectArrayDelete(secondArray);
    return status < 0 ? kFailed : record.get<int32_t>(kStatus);
}

extern "C" BRIDGE_EXPORTED int32_t AUTIncrementOperand(std::string* operand)
{
    return withText(kIncrementOperand, operand);
}

extern "C" BRIDGE_EXPORTED int32_t AUTFormatOperand(std::string* operand)
{
    return withText(kFormatOperand, operand);
}
