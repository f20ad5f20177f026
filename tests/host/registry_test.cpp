/*
 * These tests reach one registry through RegistryKey and through the Reg and Zw functions on the
 * same handles. Its data sits in registry.db in the home folder, is seeded with the suite's paths
 * and is shared between processes, so child processes serve as competing or earlier writers. The
 * rest pins down how paths map to views, how user and machine classes merge, how text sizes are
 * counted and which rights a handle or account has.
 */
#include "host/files.h"
#include "host/home.h"
#include "host/modules.h"
#include "host/registry/registry_key.h"
#include "host/registry/security.h"

#include "support/child_process.h"
#include "support/test_home.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <thread>

using host::RegistryKey;
using testing::ElementsAre;

namespace {

namespace fs = std::filesystem;

constexpr const char* kPaths = R"(Software\Vandrell\TARVO\2.0\General\Paths\)";

std::u16string nameOf(const RegistryKey& key)
{
    std::u16string name;
    ZwQueryKey(key.handle(), &name);
    return name;
}

TEST(Registry, ProcessesAndThreadsThatStartOnAnEmptyHomeLoseNoWrite)
{
    constexpr int kWrites = 25;
    const auto write = [](const std::string& prefix) {
        for (int i = 0; i < kWrites; ++i)
            RegistryKey::create(HKEY_CURRENT_USER, "Shared\\" + prefix + std::to_string(i));
    };
    const auto process = [&](const std::string& name) {
        // The second thread races this one to the first access. It is joined before the lambda
        // returns, so the process cannot end ahead of its writes.
        const std::jthread other(write, name + "-thread");
        write(name);
        return RegistryKey::open(HKEY_LOCAL_MACHINE, kPaths).text("KXbin_SDir") == "bin" ? 0 : 1;
    };
    test::ChildProcess first([&] { return process("first"); });
    test::ChildProcess second([&] { return process("second"); });
    EXPECT_EQ(first.wait() + second.wait(), 0);
    // Two processes with two threads each write 25 distinct keys, so a single lost write brings
    // the count below 100.
    EXPECT_EQ(RegistryKey::open(HKEY_CURRENT_USER, "Shared").subKeyNames().size(), 4U * kWrites);
    EXPECT_EQ(fs::status(host::homeFolder() / "registry.db").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Registry, SeedingKeepsEveryValueButASuiteFolderThatIsGone)
{
    test::ChildProcess earlier([] {
        const auto paths = RegistryKey::create(HKEY_LOCAL_MACHINE, kPaths);
        // Both calls return 0 on success, so the sum doubles as the exit code. This process then
        // opens the registry after the child has ended, and seeding meets the values already
        // stored.
        return paths.setText("TARVO_Dir", "/no/such/folder") + paths.setText("KXbin_SDir", "mine");
    });
    ASSERT_EQ(earlier.wait(), 0);
    const auto paths = RegistryKey::open(HKEY_LOCAL_MACHINE, kPaths);
    EXPECT_EQ(paths.text("TARVO_Dir"), host::productFolder().parent_path());
    // The lower-case spelling finds KXbin_SDir, since value names match without regard to case.
    EXPECT_EQ(paths.text("kxbin_sdir"), "mine");
}

TEST(Registry, ADamagedFileFailsEveryCallAndIsLeftAlone)
{
    const std::string garbage(5000, 'x');
    const fs::path file = host::homeFolder() / "registry.db";
    host::replaceFile(file, garbage);
    const std::string damage = file.string() + ": the registry is damaged, and nothing is written to it (";
    // Capturing has to start before the first failing call, because the message is printed once
    // and later failures stay silent.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegistryKey::create(HKEY_CURRENT_USER, "A").status(), ERROR_REGISTRY_IO_FAILED);
    EXPECT_THAT(host::takeRegistryFailure(), testing::StartsWith(damage));
    EXPECT_EQ(RegistryKey::open(HKEY_LOCAL_MACHINE, kPaths).status(), ERROR_REGISTRY_IO_FAILED);
    EXPECT_THAT(host::registryProblem(), testing::StartsWith(damage));
    // Said once, by the program's name.
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_THAT(told, testing::StartsWith(std::string(program_invocation_short_name) + ": " + damage));
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_EQ(host::readFile(file), garbage);
}

TEST(Registry, TheViewsShareOnlyTheClasses)
{
    const auto software64 = RegistryKey::open(HKEY_LOCAL_MACHINE, "Software", KEY_READ | KEY_WOW64_64KEY);
    EXPECT_EQ(nameOf(RegistryKey::create(software64.handle(), "Wide")), uR"(\REGISTRY\MACHINE\SOFTWARE\Wide)");
    // Without the 64-bit flag the path leads to the 32-bit view, where Wide was never created.
    EXPECT_EQ(RegistryKey::open(HKEY_LOCAL_MACHINE, R"(SOFTWARE\Wide)").status(), ERROR_FILE_NOT_FOUND);

    RegistryKey::create(software64.handle(), R"(Classes\Installer)");
    for (const char* path : {R"(Software\Classes\Installer)", R"(Software\Wow6432Node\Classes\Installer)"})
        EXPECT_EQ(nameOf(RegistryKey::open(HKEY_LOCAL_MACHINE, path)),
                  uR"(\REGISTRY\MACHINE\SOFTWARE\Classes\Installer)");
    // Spelling out Wow6432Node reaches the same 32-bit view, and the node is not inserted a second
    // time.
    EXPECT_EQ(nameOf(RegistryKey::create(HKEY_LOCAL_MACHINE, R"(software\wow6432node\A)")),
              uR"(\REGISTRY\MACHINE\SOFTWARE\Wow6432Node\A)");
}

TEST(Registry, TheUsersClassesLieOverTheMachines)
{
    RegistryKey::create(HKEY_CLASSES_ROOT, "Both").setText("", "machine");
    RegistryKey::create(HKEY_CURRENT_USER, R"(Software\Classes\Both)").setText("", "user");
    RegistryKey::create(HKEY_CURRENT_USER, R"(Software\Classes\Mine)");
    EXPECT_EQ(RegistryKey::open(HKEY_CLASSES_ROOT, "Both").text(""), "user");
    // Both is listed once although it exists for the user and for the machine. CLSID is there
    // without this test creating it.
    EXPECT_THAT(RegistryKey::open(HKEY_CLASSES_ROOT, "").subKeyNames(), ElementsAre("Both", "CLSID", "Mine"));
    // Reading prefers the user's value, but a new sub-key under Both goes to the machine. Mine
    // exists for the user alone, so its sub-key is created there.
    EXPECT_TRUE(nameOf(RegistryKey::create(HKEY_CLASSES_ROOT, R"(Both\New)")).starts_with(uR"(\REGISTRY\MACHINE)"));
    EXPECT_TRUE(
        nameOf(RegistryKey::create(HKEY_CLASSES_ROOT, R"(Mine\New)")).ends_with(uR"(_Classes\Wow6432Node\Mine\New)"));
}

TEST(Registry, SizesCountTheCallersFormOfText)
{
    const auto key = RegistryKey::create(HKEY_CURRENT_USER, "A");
    // The wide text has three units and a closing zero, hence 8 bytes.
    ASSERT_EQ(RegSetValueExW(key.handle(), u"n\u00E4me", 0, REG_SZ, u"5 \u20AC", 8), ERROR_SUCCESS);
    char text[4] = "old";
    // In the byte form the same text takes 4 bytes with its zero. A buffer of 3 is too small, so
    // the call reports 4 and leaves the buffer as it was.
    DWORD size = 3;
    EXPECT_EQ(RegQueryValueExA(key.handle(), "N\xE4ME", nullptr, nullptr, text, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4U);
    EXPECT_STREQ(text, "old");
    EXPECT_EQ(key.text("n\xE4me"), "5 \x80");

    key.setText("empty", "");
    char16_t name[8];
    DWORD length = std::size(name);
    // The length goes in as the capacity of 8 and comes back as 5, without the zero. The size of
    // the empty text is 2, one wide zero.
    EXPECT_EQ(RegEnumValueW(key.handle(), 1, name, &length, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name, length), u"empty");
    EXPECT_EQ(size, 2U);
}

TEST(Registry, HandlesCarryTheirRightsAndOutliveTheirKeys)
{
    RegistryKey::create(HKEY_CURRENT_USER, R"(A\B)");
    const auto readOnly = RegistryKey::open(HKEY_CURRENT_USER, "A");
    EXPECT_EQ(readOnly.setNumber("n", 1), ERROR_ACCESS_DENIED);
    // An empty name means the key itself. Deletion asks for no write right on the handle: once B
    // is gone, the read-only handle can delete its own key.
    EXPECT_EQ(RegDeleteKeyA(readOnly.handle(), ""), ERROR_ACCESS_DENIED) << "it has a sub-key";
    EXPECT_EQ(RegDeleteKeyA(readOnly.handle(), "B"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(readOnly.handle(), ""), ERROR_SUCCESS);

    RegistryKey::create(HKEY_CURRENT_USER, "A");
    // A new key of the same name does not revive the old handle. It still gives its name and can
    // be closed once.
    EXPECT_EQ(RegFlushKey(readOnly.handle()), ERROR_KEY_DELETED);
    EXPECT_TRUE(nameOf(readOnly).ends_with(u"\\A"));
    EXPECT_EQ(RegCloseKey(readOnly.handle()), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(readOnly.handle()), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKeyA(HKEY_DYN_DATA, ""), ERROR_ACCESS_DENIED);
}

TEST(Registry, OnlyAnUnlimitedAdministratorWritesMachineKeys)
{
    for (const auto& [account, status] :
         {std::pair{"user", ERROR_ACCESS_DENIED}, {"limited", ERROR_ACCESS_DENIED}, {"", ERROR_SUCCESS}}) {
        setenv("TARVO_ACCOUNT", account, 1);
        EXPECT_EQ(RegistryKey::create(HKEY_LOCAL_MACHINE, R"(SOFTWARE\New)").status(), status) << account;
        EXPECT_EQ(IsUserAnAdmin(), status == ERROR_SUCCESS);
        // The seeded key already exists, so asking for whatever rights are allowed succeeds even
        // for accounts that may not write there.
        EXPECT_TRUE(RegistryKey::create(HKEY_LOCAL_MACHINE, kPaths, MAXIMUM_ALLOWED));
    }
}

} // namespace
