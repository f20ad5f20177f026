// The compiler interface for older add-ons: every function forwarded through one record to compif_stub.
#include "bridge/compif_pair.h"
#include "suite/compif/functions.h"

namespace {

/// An ordinal that the stub does not serve; the library was not called.
constexpr int32_t kStubFailed = host::statusCode(0xFFDE0022);

struct CompifPair {
    using Record = compif_pair::TransferData;
    static constexpr unsigned kIdOffset = 0;

    static int32_t call(Record& record) { return Stub(&record); }
    static bool succeeded(int32_t status) { return status >= 0; }

    /// Truth values, pointers and nothing report a failed call as 0; every status as kStubFailed.
    template <typename R>
    static R failed(int32_t rowFailure, int32_t)
    {
        return rowFailure == 0 ? suite::table::failureAs<R>(0) : suite::table::failureAs<R>(kStubFailed);
    }
};

} // namespace

#define FN(behaviour, name, id, result, failure, ...) BRIDGE_EXPORT(CompifPair, compif::rows, name, __VA_ARGS__)
#include "suite/compif/functions.def"
#undef FN

/// The library's entry point has nothing to set up.
extern "C" int DllMain(void*, uint32_t, void*)
{
    return 1;
}
