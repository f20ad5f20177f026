// The project-object proxy against a recording project-object library.
#include "bridge/objapi_pair.h"
#include "bridge/proxies/objapi/long_attribute_map.h"
#include "round_trip.h"
#include "suite/objapi/functions.h"

#include <memory>

namespace {

constexpr const char* kLibrary = "libobjapi_lib.so";
constexpr uint32_t kMapAttribute = 34;
// The attribute 34 yields a map only together with this object; asked of object 5, it goes to the
// library as an ordinary number.
constexpr HObject kAnyObject = 0xFFFF'FFFF;

TEST(ObjapiPair, EveryExportDeliversItsArgumentsAndResultUnchanged)
{
// The behaviour column of each row picks one of the macros below. Real and None make the same
// round trip, while rows marked Hand expand to nothing and are left out.
#define FN(behaviour, name, ...) SUITE_CAT(ROUND_TRIP_, behaviour)(name)
#define ROUND_TRIP_Real(name)                                                                                          \
    recording::roundTrip<objapi::rows::name, decltype(::name)>("libobjapi_proxy.so", kLibrary);
#define ROUND_TRIP_None ROUND_TRIP_Real
#define ROUND_TRIP_Hand(name)
#include "suite/objapi/functions.def"
#undef FN
}

TEST(ObjapiPair, NarrowArgumentsDeliverOnlyTheirLowBits)
{
    recording::Call* call = recording::recorder(kLibrary);
    ASSERT_NE(call, nullptr);
    // Cast to a type with wider parameters, so that the call can carry bits above the 16 that the
    // function takes: 0x12345 must arrive as 0x2345. The same is done for the byte, where 0x1FF
    // becomes 0xFF.
    auto setShort =
        reinterpret_cast<int32_t (*)(HObject, uint32_t, uint32_t)>(reinterpret_cast<void (*)()>(&AUTSetShortAttribute));
    setShort(1, 2, 0x12345);
    EXPECT_EQ(call->arguments[2], 0x2345u);
    auto setByte =
        reinterpret_cast<int32_t (*)(HObject, uint32_t, uint32_t)>(reinterpret_cast<void (*)()>(&AUTSetByteAttribute));
    setByte(1, 2, 0x1FF);
    EXPECT_EQ(call->arguments[2], 0xFFu);
}

TEST(ObjapiPair, VariadicLogCallsHandTheCallersInsertsOnInOrder)
{
    recording::Call* call = recording::recorder(kLibrary);
    ASSERT_NE(call, nullptr);
    *call = {};
    call->looksBehind = true;
    call->answer = 17;
    const char* component = "component";
    // The null pointer ends the inserts and is not one itself. The call reaches the library as
    // AUTLogErrorVar, and the recorder joins the inserts it saw with a bar.
    EXPECT_EQ(AUTLogError(component, 4448, 4448, 2, "first", "second", nullptr), 17);
    EXPECT_EQ(call->id, objapi::rows::AUTLogErrorVar::id);
    EXPECT_STREQ(call->seen, "first|second");
    EXPECT_EQ(call->arguments[0], recording::bits(component));
    EXPECT_EQ(call->arguments[1], 4448u);
    EXPECT_EQ(call->arguments[3], 2u);

    *call = {};
    call->looksBehind = true;
    call->answer = 5;
    EXPECT_EQ(AUTLogErrorNumber(300, 1, "only", nullptr), 5);
    EXPECT_EQ(call->id, 245u);
    EXPECT_STREQ(call->seen, "only");
    EXPECT_EQ(call->arguments[0], 300u);
}

struct LongAttributeMap : testing::Test {
    // The recorder and the map live in the library and outlast a test, so both are emptied before
    // each one.
    void SetUp() override
    {
        call = recording::recorder(kLibrary);
        ASSERT_NE(call, nullptr);
        *call = {};
        using MapAccessor = std::map<int32_t, int32_t>* (*)();
        // The version given to dlvsym selects the symbol of the recording library. What it finds
        // is a function that returns the address of the map.
        map = reinterpret_cast<MapAccessor>(dlvsym(RTLD_DEFAULT, "recording_map", kLibrary))();
        map->clear();
    }

    /// The status, and the map that the caller's variable then addresses.
    std::pair<int32_t, std::unique_ptr<objapi_proxy::LongAttributeMap>> query()
    {
        // Starts as an address that is neither null nor valid, so a null afterwards proves that
        // the proxy wrote it.
        objapi_proxy::LongAttributeMap* received = reinterpret_cast<objapi_proxy::LongAttributeMap*>(1);
        // The parameter is declared as a pointer to a 32-bit number, but for this object and
        // attribute a whole pointer is stored there, so the variable must have room for one.
        const int32_t status =
            AUTGetLongAttribute(kAnyObject, kMapAttribute, reinterpret_cast<int32_t*>(static_cast<void*>(&received)));
        // The map belongs to the caller, who has to delete it.
        return {status, std::unique_ptr<objapi_proxy::LongAttributeMap>(received)};
    }

    recording::Call* call = nullptr;
    std::map<int32_t, int32_t>* map = nullptr;
};

TEST_F(LongAttributeMap, ThePairsOfTheLibraryBecomeAMapOfTheCallers)
{
    *map = {{1, 10}, {2, 20}, {300, -3}};
    auto [status, received] = query();
    EXPECT_EQ(status, 0);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(*received, (objapi_proxy::LongAttributeMap{{1, 10}, {2, 20}, {300, -3}}));
}

TEST_F(LongAttributeMap, NoPairsGiveAnEmptyMap)
{
    // Success without pairs still gives a map; null is kept for failures.
    auto [status, received] = query();
    EXPECT_EQ(status, 0);
    ASSERT_NE(received, nullptr);
    EXPECT_TRUE(received->empty());
}

TEST_F(LongAttributeMap, AFailingOrThrowingLibraryGivesANullMapAndAFailure)
{
    call->answer = static_cast<uint32_t>(-7);
    auto [failed, none] = query();
    EXPECT_EQ(failed, -7);
    EXPECT_EQ(none, nullptr);

    // The pairs of a library that failed are not the caller's, even where it left its map behind.
    *map = {{1, 10}, {2, 20}};
    auto [failedWithPairs, noPairs] = query();
    EXPECT_EQ(failedWithPairs, -7);
    EXPECT_EQ(noPairs, nullptr);

    // An exception of the library must not pass through the proxy; it becomes a negative status
    // with a null map.
    call->throws = true;
    auto [threw, nothing] = query();
    EXPECT_LT(threw, 0);
    EXPECT_EQ(nothing, nullptr);
}

TEST_F(LongAttributeMap, OtherObjectsAndAttributesAreWrittenByTheLibrary)
{
    call->answer = 0;
    // The recorder stores no value, so 99 stays. The address check shows that the library gets the
    // caller's own variable and not a copy in the proxy.
    int32_t value = 99;
    EXPECT_EQ(AUTGetLongAttribute(5, kMapAttribute, &value), 0);
    EXPECT_EQ(call->arguments[0], 5u);
    EXPECT_EQ(call->arguments[2], recording::bits(&value));
    EXPECT_EQ(value, 99);
}

} // namespace
