// The block-utility library for older add-ons: every function forwarded through one record to xutil_stub.
#include "bridge/xutil_pair.h"
#include "suite/xutil/functions.h"

#include <cstdlib>

namespace {

/// Handles and entries report a failed call as 0, statuses as -2.
using Pair = bridge::ExaminedPair<xutil_pair::TransferData, xutil_pair::kIdOffset, &Stub, -2>;

} // namespace

#define FN(behaviour, name, id, result, failure, ...)                                                                  \
    SUITE_CAT(BRIDGE_EXPORT_, behaviour)(Pair, xutil::rows, name, __VA_ARGS__)
#include "suite/xutil/functions.def"
#undef FN

// The reading exports hand the library this runtime's allocator, through which it allocates the records that it
// returns; the caller frees them with `free`.
namespace {

void* AllocRecordMemory(uint32_t size)
{
    return std::malloc(size);
}

void* ReallocRecordMemory(void* block, uint32_t size)
{
    return std::realloc(block, size);
}

template <typename Row, typename Function>
int32_t readRecords(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3)
{
    return bridge::forward<Pair, Row, Function>(a0, a1, a2, a3, reinterpret_cast<intptr_t>(&AllocRecordMemory),
                                                reinterpret_cast<intptr_t>(&ReallocRecordMemory));
}

} // namespace

extern "C" BRIDGE_EXPORTED int32_t AUTReadDBRecords(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3)
{
    return readRecords<xutil::rows::AUTReadDBRecordsMemory, decltype(AUTReadDBRecordsMemory)>(a0, a1, a2, a3);
}

extern "C" BRIDGE_EXPORTED int32_t AUTReadDBRecordsEx(intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3)
{
    return readRecords<xutil::rows::AUTReadDBRecordsExMemory, decltype(AUTReadDBRecordsExMemory)>(a0, a1, a2, a3);
}
