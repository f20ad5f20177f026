// The exports themselves, for the administrator, to whom the service only forwards.
#include "regstore/regstore.h"

#include "host/files.h"
#include "host/registry/registry_key.h"
#include "support/test_home.h"

#include <gmock/gmock.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

using host::RegistryKey;

TEST(RegstoreExports, CarryKeysAndValues)
{
    EXPECT_TRUE(_KXRegServiceIsEnabled());
    RegistryKey key, again;
    DWORD disposition = 0;
    ASSERT_EQ(
        _KXRegCreateKeyEx(HKEY_CURRENT_USER, "A", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.out(), &disposition), 0);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(_KXRegSetValue(key.handle(), "Sub", REG_SZ, "default", 0), 0);
    EXPECT_EQ(_KXRegSetValueEx(key.handle(), "one", 0, REG_BINARY, "1", 1), 0);
    EXPECT_EQ(_KXRegSetValueEx(key.handle(), "two", 0, REG_SZ, "22", 3), 0);
    EXPECT_TRUE(_KXRegCheckKeyAccessRights(key.handle(), "Sub", KEY_WRITE));
    EXPECT_EQ(_KXRegGetValueLocationInfo(key.handle(), "one"), KXRegLocation::User);

    char buffer[16];
    VALENTA values[] = {{"two"}, {"one"}};
    DWORD size = 3;
    EXPECT_EQ(_KXRegQueryMultipleValues(key.handle(), values, 2, buffer, &size), ERROR_MORE_DATA);
    ASSERT_EQ(_KXRegQueryMultipleValues(key.handle(), values, 2, buffer, &size), 0);
    EXPECT_STREQ(values[0].ve_valueptr, "22");
    EXPECT_EQ(std::string(values[1].ve_valueptr, values[1].ve_valuelen), "1");

    DWORD subKeys, longestSubKey, count, longestName, longestData;
    ASSERT_EQ(_KXRegDeleteValue(key.handle(), "one"), 0);
    ASSERT_EQ(_KXRegQueryInfoKey(key.handle(), nullptr, nullptr, nullptr, &subKeys, &longestSubKey, nullptr, &count,
                                 &longestName, &longestData, nullptr, nullptr),
              0);
    EXPECT_THAT((std::vector{subKeys, longestSubKey, count, longestName, longestData}),
                testing::ElementsAre(1, 3, 1, 3, 3));
    ASSERT_EQ(_KXRegEnumKey(key.handle(), 0, buffer, sizeof buffer), 0);
    EXPECT_EQ(_KXRegDeleteKey(key.handle(), buffer), 0);
    EXPECT_EQ(_KXRegOpenKey(key.handle(), "Sub", again.out()), ERROR_FILE_NOT_FOUND);
}

TEST(RegstoreExports, ReadListWatchAndClose)
{
    RegistryKey key, reader;
    ASSERT_EQ(_KXRegCreateKey(HKEY_CURRENT_USER, "A", key.out()), 0);
    ASSERT_EQ(_KXRegSetValueEx(key.handle(), "v", 0, REG_SZ, "text", 5), 0);
    ASSERT_EQ(_KXRegSetValue(HKEY_CURRENT_USER, "A", REG_SZ, "default", 0), 0);
    ASSERT_EQ(_KXRegOpenKeyEx(HKEY_CURRENT_USER, "a", 0, KEY_READ, reader.out()), 0);

    char text[8];
    DWORD type = 0, size = sizeof text;
    EXPECT_EQ(_KXRegQueryValueEx(reader.handle(), "V", nullptr, &type, text, &size), 0);
    EXPECT_EQ(std::tuple(std::string(text), type, size), std::tuple("text", REG_SZ, 5U));
    LONG length = sizeof text;
    EXPECT_EQ(_KXRegQueryValue(HKEY_CURRENT_USER, "A", text, &length), 0);
    EXPECT_EQ(std::pair(std::string(text), length), std::pair(std::string("default"), 8));

    char name[8];
    DWORD nameLength = sizeof name;
    size = sizeof text;
    EXPECT_EQ(_KXRegEnumValue(reader.handle(), 1, name, &nameLength, nullptr, &type, text, &size), 0);
    EXPECT_EQ(std::pair(nameLength, size), std::pair(0U, 8U));
    nameLength = sizeof name;
    EXPECT_EQ(_KXRegEnumKeyEx(HKEY_CURRENT_USER, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_STREQ(name, "A");
    EXPECT_EQ(_KXRegGetKeyLocationInfo(reader.handle(), "v"), KXRegLocation::Nowhere);

    char descriptor[256];
    size = sizeof descriptor;
    ASSERT_EQ(_KXRegGetKeySecurity(reader.handle(), 4, descriptor, &size), 0);
    EXPECT_EQ(_KXRegSetKeySecurity(reader.handle(), 4, descriptor), ERROR_ACCESS_DENIED);
    EXPECT_EQ(_KXRegSetKeySecurity(key.handle(), 4, descriptor), 0);
    EXPECT_EQ(_KXRegFlushKey(reader.handle()), 0);

    pollfd event{eventfd(0, 0), POLLIN};
    ASSERT_EQ(_KXRegNotifyChangeKeyValue(reader.handle(), FALSE, REG_NOTIFY_CHANGE_LAST_SET, event.fd, TRUE), 0);
    key.setText("v", "changed");
    EXPECT_EQ(poll(&event, 1, 60'000), 1);
    close(event.fd);

    HKEY closed = 0;
    ASSERT_EQ(_KXRegOpenKey(HKEY_CURRENT_USER, "A", &closed), 0);
    EXPECT_EQ(_KXRegCloseKey(closed), 0);
    EXPECT_EQ(_KXRegCloseKey(closed), ERROR_INVALID_HANDLE);
}

TEST(RegstoreExports, ASubtreeTravelsThroughAFile)
{
    const std::string file = test::scratchFolder() / "saved";
    const std::string backup = test::scratchFolder() / "backup";
    const auto original = RegistryKey::create(HKEY_CURRENT_USER, "A");
    RegistryKey::create(original.handle(), "Sub").setText("v", "saved");
    ASSERT_EQ(_KXRegSaveKey(original.handle(), file.c_str(), nullptr), 0);
    EXPECT_EQ(_KXRegSaveKey(original.handle(), file.c_str(), nullptr), ERROR_ALREADY_EXISTS);

    ASSERT_EQ(_KXRegLoadKey(HKEY_USERS, "Guest", file.c_str()), 0);
    EXPECT_EQ(RegistryKey::open(HKEY_USERS, R"(Guest\Sub)").text("v"), "saved");
    EXPECT_EQ(_KXRegUnLoadKey(HKEY_CURRENT_USER, "A"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(_KXRegUnLoadKey(HKEY_USERS, "Guest"), 0);
    EXPECT_FALSE(RegistryKey::open(HKEY_USERS, "Guest"));

    original.setText("later", "x");
    ASSERT_EQ(_KXRegReplaceKey(HKEY_CURRENT_USER, "A", file.c_str(), backup.c_str()), 0);
    EXPECT_EQ(original.text("later"), std::nullopt);
    ASSERT_EQ(_KXRegRestoreKey(original.handle(), backup.c_str(), 0), 0);

    host::replaceFile(file, "no subtree");
    EXPECT_EQ(_KXRegRestoreKey(original.handle(), file.c_str(), 0), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(original.text("later"), "x");
}

TEST(RegstoreExports, OtherWaysToARoot)
{
    RegistryKey key;
    EXPECT_EQ(_KXRegConnectRegistry(R"(\\elsewhere)", HKEY_LOCAL_MACHINE, key.out()), ERROR_BAD_NETPATH);
    EXPECT_EQ(_KXRegConnectRegistry(nullptr, HKEY_LOCAL_MACHINE, key.out()), 0);
    EXPECT_EQ(_KXRegOpenUserClassesRoot(0, 0, KEY_READ, key.out()), 0);
    EXPECT_THAT(key.subKeyNames(), testing::Contains("CLSID"));
    EXPECT_EQ(_KXRegDisablePredefinedCache(), 0);

    const auto sandbox = RegistryKey::create(HKEY_CURRENT_USER, "Sandbox");
    ASSERT_EQ(_KXRegOverridePredefKey(HKEY_CLASSES_ROOT, sandbox.handle()), 0);
    RegistryKey::create(HKEY_CLASSES_ROOT, "Caught");
    ASSERT_EQ(_KXRegOverridePredefKey(HKEY_CLASSES_ROOT, 0), 0);
    EXPECT_FALSE(RegistryKey::open(HKEY_CLASSES_ROOT, "Caught"));
    ASSERT_EQ(_KXRegOpenCurrentUser(KEY_READ, key.out()), 0);
    EXPECT_TRUE(RegistryKey::open(key.handle(), R"(Sandbox\Caught)"));
}
