// The compiler-interface proxy against a recording compiler interface.
#include "round_trip.h"
#include "suite/compif/functions.h"

namespace {

constexpr const char* kLibrary = "libcompif_lib.so";

TEST(CompifPair, EveryExportDeliversItsArgumentsAndResultUnchanged)
{
#define FN(behaviour, name, ...)                                                                                       \
    recording::roundTrip<compif::rows::name, decltype(::name)>("libcompif_proxy.so", kLibrary);
#include "suite/compif/functions.def"
#undef FN
}

TEST(CompifPair, NarrowArgumentsDeliverOnlyTheirLowBits)
{
    recording::Call* call = recording::recorder(kLibrary);
    ASSERT_NE(call, nullptr);
    // As an older caller might: garbage above the byte of the second argument.
    auto flush = reinterpret_cast<int32_t (*)(HObject, uint32_t)>(reinterpret_cast<void (*)()>(&block_flush));
    flush(7, 0x1FF);
    EXPECT_EQ(call->arguments[1], 0xFFu);
    auto seek =
        reinterpret_cast<int32_t (*)(HObject, uint32_t, uint32_t, int32_t)>(reinterpret_cast<void (*)()>(&block_seek));
    seek(7, 1, 0x12345, 0);
    EXPECT_EQ(call->arguments[2], 0x2345u);
}

} // namespace
