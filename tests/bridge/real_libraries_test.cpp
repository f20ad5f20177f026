// A client of the proxies alone, on the real libraries: what it writes, they read, and no call comes back round.
#include "bridge/compif_pair.h"
#include "round_trip.h"
#include "suite/browser/functions.h"
#include "suite/compif/functions.h"
#include "suite/environment/functions.h"
#include "suite/fontlang/functions.h"
#include "suite/objapi/functions.h"
#include "suite/online/functions.h"
#include "suite/printobj/functions.h"
#include "suite/reflist/functions.h"
#include "suite/symbols/functions.h"
#include "suite/symserver/functions.h"
#include "suite/xutil/functions.h"
#include "support/message_log.h"
#include "support/test_home.h"
#include "support/test_project.h"

#include <filesystem>

namespace {

using namespace compif;

/// A library of the build by its path: the program's search path need not reach one that it does not link.
std::string besideCompifProxy(const char* file)
{
    Dl_info info{};
    dladdr(reinterpret_cast<const void*>(&block_write), &info);
    const std::string path = info.dli_fname;
    return path.substr(0, path.find_last_of('/') + 1) + file;
}

TEST(BridgesOnRealLibraries, WhatAClientOfTheProxiesWritesTheLibrariesRead)
{
    ASSERT_EQ(recording::ownerOf(reinterpret_cast<const void*>(&AUTCreateWithName)), "libobjapi_proxy.so");
    ASSERT_EQ(recording::ownerOf(reinterpret_cast<const void*>(&block_write)), "libcompif_proxy.so");
    const test::TestProject project;
    project.save();

    const HObjectSet set = AUTOpenObjectSet(objapi::set_mode::kWrite);
    ASSERT_NE(set, 0u);
    const HObject folder = AUTOSEnterObjectSet(set, project.blocks);
    host::SystemString name("FB7");
    const HObject block = AUTCreateWithName(objapi::blockType(objapi::BlockKind::Fb), folder, name.in(), 0);
    ASSERT_NE(block, 0u);

    const std::string text = "written through the bridges";
    ASSERT_EQ(block_open(block, 0, kOpenForWriting), kOk);
    ASSERT_EQ(block_write(block, area::kComment, text.size(), text.data(), kInsert), kOk);
    ASSERT_EQ(block_flush(block, 0), kOk);
    char buffer[64] = {};
    uint32_t size = sizeof buffer;
    ASSERT_EQ(block_seek(block, area::kComment, kSeekFromStart, 0), kOk);
    ASSERT_EQ(block_read(block, area::kComment, &size, buffer), kOk);
    EXPECT_EQ(std::string(buffer, size), text);
    ASSERT_EQ(block_close(block), kOk);

    BSTR given = nullptr;
    ASSERT_EQ(AUTGetName(block, &given), 0);
    EXPECT_EQ(host::bytesOf(given), "FB7");
    SysFreeString(given);

    // The libraries' own functions, which no proxy carries.
    EXPECT_EQ(objapi::nameOf(block), "FB7");
    EXPECT_EQ(readArea(block, area::kComment), text);

    ASSERT_EQ(AUTOSSaveObjectSet(set, objapi::set_mode::kWrite), 0);
    ASSERT_EQ(AUTOSCloseObjectSet(set), 0);
    const objapi::ScopedSet other;
    const HObject saved = objapi::findBlock(other.enter(project.blocks), {objapi::BlockKind::Fb, 7});
    ASSERT_NE(saved, 0u);
    EXPECT_EQ(readArea(saved, area::kComment), text);
}

TEST(BridgesOnRealLibraries, ALogCallThroughTheProxyGivesATraceEntryWithItsInsertsInOrder)
{
    ASSERT_EQ(recording::ownerOf(reinterpret_cast<const void*>(&AUTLogError)), "libobjapi_proxy.so");
    const test::MessageLog log;
    constexpr int32_t kUnknownAttribute = 4923;
    AUTLogError(objapi::kServiceMrv, kUnknownAttribute, kUnknownAttribute, objapi::kSeverityLog, "speed", "unit",
                nullptr);
    AUTLogError2(objapi::kServiceMrv, kUnknownAttribute, kUnknownAttribute, objapi::kSeverityLog, "A", "B");
    const std::vector<test::LoggedMessage> messages = log.messages();
    ASSERT_EQ(messages.size(), 2u) << log.text();
    EXPECT_EQ(messages[0].text, "'speed' has the unknown attribute 'unit'");
    EXPECT_EQ(messages[1].text, "'A' has the unknown attribute 'B'");
}

TEST(BridgesOnRealLibraries, ArraysReplaceAndRemoveByIndex)
{
    const HObjectArray objects = AUTObjectArrayCreate();
    for (const HObject object : {1u, 2u, 3u})
        AUTObjectArrayAdd(objects, object);
    EXPECT_EQ(AUTObjectArraySetAt(objects, 1, 20), 0);
    EXPECT_NE(AUTObjectArraySetAt(objects, 3, 1), 0);
    EXPECT_EQ(AUTObjectArrayRemoveAt(objects, 0), 1u);
    EXPECT_EQ(AUTObjectArrayRemoveAt(objects, 5), 0u);
    EXPECT_EQ(AUTObjectArraySize(objects), 2);
    EXPECT_EQ(AUTObjectArrayGetAt(objects, 0), 20u);
    EXPECT_EQ(AUTObjectArrayDelete(objects), 0);

    const host::Handle relations = AUTRelIDArrayCreate();
    AUTRelIDArrayAdd(relations, 7);
    AUTRelIDArrayAdd(relations, 8);
    EXPECT_EQ(AUTRelIDArraySetAt(relations, 0, 9), 0);
    EXPECT_EQ(AUTRelIDArrayRemoveAt(relations, 1), 8);
    EXPECT_EQ(AUTRelIDArraySize(relations), 1);
    EXPECT_EQ(AUTRelIDArrayGetAt(relations, 0), 9);
    EXPECT_EQ(AUTRelIDArrayDelete(relations), 0);
    EXPECT_EQ(AUTRelIDArraySize(relations), -1);
}

TEST(BridgesOnRealLibraries, AFunctionWithoutBehaviourFailsAndTouchesNothing)
{
    int32_t untouched = 0x5A5A;
    EXPECT_EQ(block_get_unresolved_label(1, reinterpret_cast<intptr_t>(&untouched)), kNotSupported);
    EXPECT_EQ(untouched, 0x5A5A);
    EXPECT_EQ(tis_is_forcing(1), 0);
    EXPECT_EQ(AUTInitHObject(1), objapi::kNotSupported);
    EXPECT_EQ(AUTIsAbstract(1), 0);
    EXPECT_EQ(untouched, 0x5A5A);
}

/// An add-on hands the print objects its own 16-bit orientation and 8-bit flag; the library reads and writes them as
/// the layout asks, through the proxy's copies, and they come back to the add-on.
TEST(BridgesOnRealLibraries, ThePrinterOrientationOfALayoutComesBackInTheAddOnsValues)
{
    using objapi::attribute::kLandscape;
    using objapi::attribute::kPortrait;
    const test::TestProject project;
    void* proxy = dlopen(besideCompifProxy("libprintobj_proxy.so").c_str(), RTLD_NOW);
    ASSERT_NE(proxy, nullptr) << dlerror();
    using Adapt = int32_t(uint16_t*, uint8_t*, HObject);
    auto* adapt = reinterpret_cast<Adapt*>(dlvsym(proxy, "AUTAdaptPrinterOrientation", "libprintobj_proxy.so"));
    ASSERT_NE(adapt, nullptr);
    const objapi::ScopedSet set(objapi::set_mode::kRead);
    constexpr int32_t kLandscapeLayout = 2;
    const HObject landscape = AUTGetObject(objapi::type::kPrintLayout, kLandscapeLayout, 0, 0, 0, 0);
    ASSERT_NE(landscape, 0u);

    uint16_t orientation = kPortrait;
    uint8_t turned = 0;
    EXPECT_EQ(adapt(&orientation, &turned, landscape), 0);
    EXPECT_EQ(orientation, kLandscape);
    EXPECT_EQ(turned, 1);
    EXPECT_EQ(adapt(&orientation, &turned, landscape), 0);
    EXPECT_EQ(orientation, kLandscape);
    EXPECT_EQ(turned, 0);

    orientation = 7;
    turned = 9;
    EXPECT_EQ(adapt(&orientation, &turned, 0), printobj::kNotSupported);
    EXPECT_EQ(adapt(nullptr, &turned, landscape), printobj::kNotSupported);
    EXPECT_EQ(orientation, 7);
    EXPECT_EQ(turned, 9);
}

/// The two assignments that a stub exports for its record copy every byte of it, whichever way the record comes.
TEST(BridgesOnRealLibraries, TheRecordsAssignmentsCopyTheWholeRecord)
{
    TransferData source{};
    for (std::size_t i = 0; i < sizeof source.bytes; ++i)
        source.bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    TransferData copied;
    copied = source;
    TransferData moved;
    TransferData temporary(source);
    moved = std::move(temporary);
    EXPECT_EQ(std::memcmp(copied.bytes, source.bytes, sizeof source.bytes), 0);
    EXPECT_EQ(std::memcmp(moved.bytes, source.bytes, sizeof source.bytes), 0);
}

TEST(BridgesOnRealLibraries, AnOrdinalWithoutAFunctionFailsAsTheStubSays)
{
    compif_pair::TransferData record{};
    record.put<uint32_t>(0, 28);
    EXPECT_EQ(Stub(&record), -1);
}

TEST(BridgesOnRealLibraries, TheProjectObjectStubAcceptsItsNumbersWithoutAFunction)
{
    void* stub = dlopen(besideCompifProxy("libobjapi_stub.so").c_str(), RTLD_NOW);
    ASSERT_NE(stub, nullptr);
    // The record of that pair: 352 listed bytes, the id at 4.
    using ProxyStubBlock = bridge::Record<352>;
    auto objapiStub = reinterpret_cast<int32_t (*)(ProxyStubBlock*)>(dlsym(stub, "Stub"));
    for (const uint32_t id : {120u, 121u, 134u, 137u, 167u, 211u, 307u}) {
        SCOPED_TRACE(id);
        ProxyStubBlock record{};
        record.put(4, id);
        record.put(68, 0x77);
        EXPECT_EQ(objapiStub(&record), id == 211 || id == 307 ? -1 : 0);
        EXPECT_EQ(record.get<int32_t>(68), 0x77);
    }
}

} // namespace

namespace {

struct Proxy {
    const char* file;
    const char* function; ///< one that fails for the word 0
    int32_t failure;
};

/// Each proxy with the real libraries behind it, all in one process: a call goes through its own stub to its own
/// library, and comes back with that library's failure.
TEST(BridgesOnRealLibraries, AllProxiesLoadTogetherAndEachReachesItsOwnLibrary)
{
    const Proxy proxies[] = {
        {"libcompif_proxy.so", "block_close", kBadHandle},
        {"libobjapi_proxy.so", "AUTInitHObject", objapi::kNotSupported},
        {"libsymbols_proxy.so", "AUTAllSymbolsUnique", symbols::kNotSupported},
        {"libxutil_proxy.so", "AUTCloseDB", xutil::kNotSupported},
        {"libonline_proxy.so", "KXvb_Password", online::kNotSupported},
        {"libsymserver_proxy.so", "AUTSrvDeclPatch", symserver::kNotSupported},
        {"libbrowser_proxy.so", "AUTOfflineVisible", browser::kNotSupported},
        {"libreflist_proxy.so", "KXrlClose", reflist::kNotSupported},
        {"libenvironment_proxy.so", "AUTSetNewEnvGUID", environment::kNotSupported},
        {"libfontlang_proxy.so", "MMS_GetTimeFormat", fontlang::kNotSupported},
        {"libprintobj_proxy.so", "PRN_DeleteObject", printobj::kNotSupported},
    };
    for (const Proxy& proxy : proxies) {
        SCOPED_TRACE(proxy.file);
        void* loaded = dlopen(besideCompifProxy(proxy.file).c_str(), RTLD_NOW);
        ASSERT_NE(loaded, nullptr) << dlerror();
        auto function = reinterpret_cast<int32_t (*)(intptr_t)>(dlvsym(loaded, proxy.function, proxy.file));
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(recording::ownerOf(reinterpret_cast<const void*>(function)), proxy.file);
        EXPECT_EQ(function(0), proxy.failure);
    }
    // The string class has no flat functions; it loads beside the others all the same.
    EXPECT_NE(dlopen(besideCompifProxy("libbstr_proxy.so").c_str(), RTLD_NOW), nullptr) << dlerror();
}

/// A proxy finds its stub beside itself. Copied where its stub is not, it does not load, even into a fresh namespace
/// that holds none of the libraries of this process.
TEST(BridgesOnRealLibraries, AProxyWhoseStubIsMissingDoesNotLoad)
{
    const std::filesystem::path alone = test::scratchFolder() / "libreflist_proxy.so";
    std::filesystem::copy_file(besideCompifProxy("libreflist_proxy.so"), alone);
    void* loaded = dlmopen(LM_ID_NEWLM, alone.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* error = loaded ? nullptr : dlerror();
    if (loaded)
        dlclose(loaded);
    EXPECT_EQ(loaded, nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("libreflist_stub.so"), std::string::npos) << error;
}

} // namespace
