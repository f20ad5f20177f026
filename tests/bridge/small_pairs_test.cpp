// The smaller table-driven proxies against their recording libraries.
#include "bridge/fontlang_pair.h"
#include "round_trip.h"
#include "suite/browser/functions.h"
#include "suite/environment/functions.h"
#include "suite/fontlang/functions.h"
#include "suite/online/functions.h"
#include "suite/printobj/functions.h"
#include "suite/reflist/functions.h"
#include "suite/symbols/functions.h"
#include "suite/symserver/functions.h"
#include "suite/xutil/functions.h"

namespace {

#define ROUND_TRIP_Real(rows, proxy, library, name) recording::roundTrip<rows::name, decltype(::name)>(proxy, library);
#define ROUND_TRIP_None ROUND_TRIP_Real
#define ROUND_TRIP_Hand(...)
#define ROUND_TRIP_HandNone(...)
#define ROUND_TRIP_Apart(...)

TEST(SymbolsPair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(symbols::rows, "libsymbols_proxy.so", "libsymbols_lib.so", name)
#include "suite/symbols/functions.def"
#undef FN
}

TEST(XutilPair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(xutil::rows, "libxutil_proxy.so", "libxutil_lib.so", name)
#include "suite/xutil/functions.def"
#undef FN
}

// The records that the library returns must come from the add-on's own heap: the two reading exports hand it the
// proxy's allocator, and the add-on frees what it made with `free`.
TEST(XutilPair, TheReadingExportsHandTheLibraryTheProxysAllocator)
{
    using Read = int32_t(intptr_t, intptr_t, intptr_t, intptr_t);
    using Allocate = void*(uint32_t);
    using Reallocate = void*(void*, uint32_t);
    void* proxy = dlopen("libxutil_proxy.so", RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(proxy, nullptr) << dlerror();
    recording::Call* call = recording::recorder("libxutil_lib.so");
    ASSERT_NE(call, nullptr);

    for (const auto& [name, id] : {std::pair{"AUTReadDBRecords", 7u}, std::pair{"AUTReadDBRecordsEx", 9u}}) {
        SCOPED_TRACE(name);
        auto* read = reinterpret_cast<Read*>(dlvsym(proxy, name, "libxutil_proxy.so"));
        ASSERT_NE(read, nullptr);
        *call = recording::Call{};
        call->answer = 0x8000'0101;
        EXPECT_EQ(read(11, 22, 33, 44), static_cast<int32_t>(0x8000'0101));
        ASSERT_EQ(call->id, id);
        ASSERT_EQ(call->count, 1u);
        EXPECT_EQ(std::vector(call->arguments, call->arguments + 4), (std::vector<uint64_t>{11, 22, 33, 44}));

        auto* allocate = recording::fromBits<Allocate*>(call->arguments[4]);
        auto* reallocate = recording::fromBits<Reallocate*>(call->arguments[5]);
        ASSERT_NE(allocate, nullptr);
        ASSERT_NE(reallocate, nullptr);
        EXPECT_EQ(recording::ownerOf(reinterpret_cast<void*>(allocate)), "libxutil_proxy.so");
        EXPECT_EQ(recording::ownerOf(reinterpret_cast<void*>(reallocate)), "libxutil_proxy.so");
        auto* records = static_cast<char*>(allocate(8));
        ASSERT_NE(records, nullptr);
        std::memcpy(records, "records", 8);
        records = static_cast<char*>(reallocate(records, 100'000));
        ASSERT_NE(records, nullptr);
        EXPECT_STREQ(records, "records");
        std::free(records);
        std::free(reallocate(nullptr, 16));
    }
}

TEST(OnlinePair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(online::rows, "libonline_proxy.so", "libonline_lib.so", name)
#include "suite/online/functions.def"
#undef FN
}

TEST(SymserverPair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(symserver::rows, "libsymserver_proxy.so", "libsymserver_lib.so", name)
#include "suite/symserver/functions.def"
#undef FN
}

TEST(BrowserPair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(browser::rows, "libbrowser_proxy.so", "libbrowser_lib.so", name)
#include "suite/browser/functions.def"
#undef FN
}

TEST(ReflistPair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(reflist::rows, "libreflist_proxy.so", "libreflist_lib.so", name)
#include "suite/reflist/functions.def"
#undef FN
}

TEST(EnvironmentPair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(environment::rows, "libenvironment_proxy.so", "libenvironment_lib.so", name)
#include "suite/environment/functions.def"
#undef FN
}

TEST(FontlangPair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(fontlang::rows, "libfontlang_proxy.so", "libfontlang_lib.so", name)
#include "suite/fontlang/functions.def"
#undef FN
}

TEST(PrintobjPair, EveryExportDeliversItsArgumentsAndResultUnchanged){
#define FN(behaviour, name, ...)                                                                                       \
    SUITE_CAT(ROUND_TRIP_, behaviour)(printobj::rows, "libprintobj_proxy.so", "libprintobj_lib.so", name)
#include "suite/printobj/functions.def"
#undef FN
}

TEST(FontlangPair, SetDefaultFontSendsItsSecondArgumentTwice)
{
    void* proxy = dlopen("libfontlang_proxy.so", RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(proxy, nullptr);
    auto setDefaultFont =
        reinterpret_cast<int32_t (*)(intptr_t, intptr_t)>(dlvsym(proxy, "SetDefaultFont", "libfontlang_proxy.so"));
    recording::Call* call = recording::recorder("libfontlang_lib.so");
    ASSERT_NE(call, nullptr);
    *call = {};
    call->answer = 3;
    EXPECT_EQ(setDefaultFont(0x1'0000'0011, 22), 3);
    EXPECT_EQ(call->count, 1u);
    EXPECT_EQ(call->arguments[0], 0x1'0000'0011u);
    EXPECT_EQ(call->arguments[1], 22u);
    EXPECT_EQ(call->arguments[2], 22u);
}

TEST(FontlangPair, TheStubKnowsFunctionsByTheHashOfTheirNameAndRefusesOtherSizes)
{
    EXPECT_EQ(bridge::nameHash("GetDefaultFont"), 0xC4F44417u);
    void* stub = dlopen("libfontlang_stub.so", RTLD_NOW);
    ASSERT_NE(stub, nullptr);
    auto packedStub = reinterpret_cast<bridge::PackedStub>(dlsym(stub, "Stub"));
    ASSERT_NE(packedStub, nullptr);

    // The hash without the terminating zero names no function.
    uint32_t withoutZero = 0x811C9DC5;
    for (const char* at = "GetDefaultFont"; *at; ++at)
        withoutZero = (withoutZero ^ static_cast<uint8_t>(*at)) * 16777619;
    const intptr_t values[3] = {};
    EXPECT_THROW(
        {
            try {
                packedStub(withoutZero, values, sizeof values);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Unkown function");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_THROW(
        {
            try {
                packedStub(bridge::nameHash("GetDefaultFont"), values, sizeof values - 1);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Wrong data contract!");
                throw;
            }
        },
        std::runtime_error);
    // A byte and a word: 9 bytes, without padding.
    EXPECT_EQ(bridge::packedSize<fontlang::rows::GetLangIDFromLangExt>, 9u);
    EXPECT_NO_THROW(packedStub(bridge::nameHash("GetLangIDFromLangExt"), values, 9));
    EXPECT_NO_THROW(packedStub(bridge::nameHash("MMS_UseLocalTime"), nullptr, 0));
    EXPECT_NO_THROW(packedStub(bridge::nameHash("MMS_UseLocalTime"), values, 4));
}

} // namespace
