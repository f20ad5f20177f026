#include "com_server.h"

#include "host/com/activation.h"
#include "host/com/object.h"
#include "host/modules.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kServer = "com_test_server";

bool isServerIdle()
{
    return host::Module(kServer).find<HRESULT()>("DllCanUnloadNow")() == S_OK;
}

TEST(Com, AGuidReadsBackAsItsText)
{
    EXPECT_EQ(com::toString(*com::parseGuid("{0a1b2c3d-0000-1111-2222-aabbccddeeff}")),
              "{0A1B2C3D-0000-1111-2222-AABBCCDDEEFF}");
    EXPECT_EQ(com::parseGuid("{0A1B2C3D-0000-1111-2222-AABBCCDDEEFG}"), std::nullopt);
    EXPECT_EQ(com::parseGuid("{0A1B2C3D00000-1111-2222-AABBCCDDEEFF}"), std::nullopt);
}

TEST(Com, SeedingRegistersAServerWhoseFileIsMissingWhoeverAsks)
{
    com::Ptr<ICounter> counter;
    EXPECT_EQ(com::create(kCounterClass, counter), REGDB_E_CLASSNOTREG);
    com::registerServerOf(kCounterClass, "/moved/\u03A9/libaway.so");
    EXPECT_EQ(com::serverOf(kCounterClass), "/moved/\u03A9/libaway.so");
    EXPECT_EQ(com::create(kCounterClass, counter), CO_E_DLLNOTFOUND);

    setenv("TARVO_ACCOUNT", "user", 1);
    com::seedServer(kCounterClass, kServer);
    EXPECT_EQ(com::create(kCounterClass, counter), S_OK);
    EXPECT_EQ(com::registerServerOf(kCounterClass, "/other"), E_ACCESSDENIED);
}

TEST(Com, AnObjectHasOneIdentityAndLivesAsLongAsAnyInterface)
{
    com::seedServer(kCounterClass, kServer);
    com::Ptr<ICounter> counter;
    ASSERT_EQ(com::create(kCounterClass, counter), S_OK);
    auto container = counter.as<IConnectionPointContainer>();
    EXPECT_EQ(container.as<IUnknown>().get(), counter.as<IUnknown>().get());
    EXPECT_FALSE(counter.as<IClassFactory>());
    EXPECT_EQ(counter->Next(), 1);

    counter = {};
    EXPECT_FALSE(isServerIdle());
    EXPECT_EQ(container.as<IResettable>()->Next(), 2);
    IEnumConnectionPoints* points = nullptr;
    ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
    EXPECT_EQ(com::Ptr<IEnumConnectionPoints>::adopt(points)->Next(1, nullptr, nullptr), S_FALSE);
    container = {};
    EXPECT_TRUE(isServerIdle());
}

TEST(Com, AnAggregatedObjectAnswersAsItsOuterObject)
{
    com::seedServer(kCounterClass, kServer);
    const auto outer = com::make<com::Object<com::NoConnectionPoints>>();
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(kCounterClass, outer.get(), 0, ICounter::kIid, &object), CLASS_E_NOAGGREGATION);
    ASSERT_EQ(CoCreateInstance(kCounterClass, outer.get(), 0, IUnknown::kIid, &object), S_OK);
    const auto inner = com::Ptr<IUnknown>::adopt(static_cast<IUnknown*>(object));
    EXPECT_EQ(inner.as<ICounter>().as<IUnknown>().get(), outer.as<IUnknown>().get());
}

} // namespace
