/*
 * Tests the registry service as a user without administrator rights meets it: changes to machine
 * keys that the user may not make go to a copy under HKEY_CURRENT_USER, and reads and enumerations
 * combine both. The usual order is to prepare keys and access lists as administrator and then call
 * start, which changes the identity, builds the service and opens the machine key through it as
 * `key`. From then on `key` shows what a caller of the service sees, while `real` and keys opened
 * directly with RegistryKey show where the data went.
 */
#include "regstore/service.h"

#include "host/registry/security.h"

#include <gmock/gmock.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

using host::Account;
using host::RegistryKey;
using testing::ElementsAre;

namespace {

const std::string kReal = R"(SOFTWARE\A)";
// The store's copy of kReal below HKEY_CURRENT_USER. Wow6432Node is part of it because the 32-bit
// view is the default here; with the 64-bit view the copy lies at HKLM\SOFTWARE\A below the store.
const std::string kCopy = R"(TARVO Virtual Store\HKLM\SOFTWARE\Wow6432Node\A)";
const std::string kSwitches = R"(SOFTWARE\VANDRELL\TARVO\KXREGSX)";

// The store's root key comes into being with the first thing kept in it, so false shows that no
// call so far has fallen back on the store.
bool storeExists()
{
    return static_cast<bool>(RegistryKey::open(HKEY_CURRENT_USER, "TARVO Virtual Store"));
}

/// The administrator has made the machine key A; `start` then starts the service for somebody else.
class VirtualStoreTest : public testing::Test {
protected:
    // Identity and default view are set outside the fixture and would otherwise carry over into
    // the next test.
    void TearDown() override
    {
        host::replaceIdentity({});
        host::setDefaultView32(true);
    }

    // The identity has to be in place before the service is built. Opening with KEY_ALL_ACCESS
    // succeeds even for a user who may not write the key. A failed ASSERT ends only this helper,
    // not the calling test.
    void start(const host::Identity& identity = host::identityOf(Account::User))
    {
        host::replaceIdentity(identity);
        service.emplace();
        ASSERT_EQ(service->store.openKeyEx(HKEY_LOCAL_MACHINE, kReal.c_str(), 0, KEY_ALL_ACCESS, key.out()), 0);
    }

    LSTATUS write(const char* name, const std::string& text)
    {
        return service->store.setValueEx(key.handle(), name, REG_SZ, text.c_str(), text.size() + 1);
    }

    // Gives the text on success, otherwise the status and the size that the call left behind, as
    // in "234, size 21". The buffer is fixed, so size must not exceed 100.
    std::string read(const char* name, DWORD size = 100)
    {
        char text[100];
        const LSTATUS status = service->store.queryValueEx(key.handle(), name, nullptr, text, &size);
        return status == ERROR_SUCCESS ? text : std::to_string(status) + ", size " + std::to_string(size);
    }

    // Walks from index 0 until a call returns anything but 0, so an error ends the list just as
    // the last key does. The buffer holds three characters and the null: "Cutting" comes back as
    // "Cut", and the walk goes on because a cut name still counts as success.
    std::vector<std::string> subKeys(bool extended)
    {
        std::vector<std::string> names;
        for (DWORD index = 0;; ++index) {
            char name[4];
            DWORD room = sizeof name;
            if (extended ? service->merged.enumKeyEx(key.handle(), index, name, &room, nullptr, nullptr, nullptr)
                         : service->merged.enumKey(key.handle(), index, name, room))
                return names;
            names.emplace_back(name);
        }
    }

    void setAccessList(std::vector<host::AccessEntry> entries)
    {
        ASSERT_EQ(RegSetKeySecurity(real.handle(), 0, host::AccessList{entries}.toDescriptor().c_str()), 0);
    }

    /// Keeps the administrator's rights.
    RegistryKey real = RegistryKey::create(HKEY_LOCAL_MACHINE, kReal);
    // Empty until start, so that a test can choose identity and access list before the service is
    // built. Declared before `key`, so `key` is destroyed first.
    std::optional<CregstoreApp> service;
    RegistryKey key;
};

TEST_F(VirtualStoreTest, AWriteWithoutRightsLandsInTheStoreAndWins)
{
    start();
    ASSERT_EQ(write("v", "twenty characters..."), ERROR_SUCCESS);
    EXPECT_EQ(RegistryKey::open(HKEY_CURRENT_USER, kCopy).text("v"), "twenty characters...");
    EXPECT_EQ(real.text("v"), std::nullopt);
    EXPECT_EQ(service->store.locateValue(key.handle(), "v"), KXRegLocation::Store);

    // Now both keys hold the value. Twenty characters and the null make 21 bytes, so a buffer of 8
    // yields ERROR_MORE_DATA (234) with the size of the store's value, not the 4 bytes of "old".
    real.setText("v", "old");
    EXPECT_EQ(service->store.locateValue(key.handle(), "v"), KXRegLocation::MachineAndStore);
    EXPECT_EQ(read("v"), "twenty characters...");
    EXPECT_EQ(read("v", 8), "234, size 21") << "never the superseded value";

    // The first delete removes the store's value and uncovers the machine's; the second finds only
    // the machine's value, which this user may not delete.
    EXPECT_EQ(service->store.deleteValue(key.handle(), "v"), ERROR_SUCCESS);
    EXPECT_EQ(read("v"), "old");
    EXPECT_EQ(service->store.locateValue(key.handle(), "v"), KXRegLocation::Machine);
    EXPECT_EQ(service->store.deleteValue(key.handle(), "v"), ERROR_ACCESS_DENIED);
}

TEST_F(VirtualStoreTest, AWriteThatGoesNowhereFails)
{
    start();
    // Neither a missing key nor an unknown handle may create the store. The existence check has to
    // stand before the successful write further down.
    EXPECT_EQ(service->store.setValue(HKEY_LOCAL_MACHINE, R"(SOFTWARE\Missing)", REG_SZ, "x", 1), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(service->store.setValueEx(4711, "v", REG_SZ, "x", 2), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(storeExists());

    char text[4];
    LONG size = sizeof text;
    EXPECT_EQ(service->store.setValue(HKEY_LOCAL_MACHINE, kReal.c_str(), REG_SZ, "x", 1), ERROR_SUCCESS);
    ASSERT_EQ(service->store.queryValue(key.handle(), "", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "x");
}

TEST_F(VirtualStoreTest, OnlyMachineKeysHaveACopy)
{
    const std::string userSid = host::identityOf(Account::User).userSid;
    const auto locked = RegistryKey::create(HKEY_CURRENT_USER, "Locked");
    ASSERT_EQ(RegSetKeySecurity(
                  locked.handle(), 0,
                  host::AccessList{{{{host::AccessEntry::Type::Allow, 0, KEY_READ, userSid}}}}.toDescriptor().c_str()),
              0);
    RegistryKey::create(HKEY_USERS, "Other");
    RegistryKey::create(HKEY_CLASSES_ROOT, "Machine");
    RegistryKey unnamed;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\\u4E2D", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              unnamed.out(), nullptr),
              0);
    start();
    RegistryKey opened;
    for (const auto& [root, path] : {std::pair{HKEY_CURRENT_USER, "Locked"}, {HKEY_USERS, "Other"}}) {
        ASSERT_EQ(service->store.openKeyEx(root, path, 0, KEY_ALL_ACCESS, opened.out()), 0) << path;
        EXPECT_EQ(service->store.setValueEx(opened.handle(), "v", REG_SZ, "x", 2), ERROR_ACCESS_DENIED) << path;
    }
    EXPECT_EQ(service->store.setValueEx(unnamed.handle(), "v", REG_SZ, "x", 2), ERROR_ACCESS_DENIED)
        << "a name without an 8-bit form has no place in the store";
    EXPECT_FALSE(storeExists());

    // HKEY_CLASSES_ROOT shows the machine's SOFTWARE\Classes here, so this key counts as a machine
    // key and its copy lies under that path.
    ASSERT_EQ(service->store.openKeyEx(HKEY_CLASSES_ROOT, "Machine", 0, KEY_ALL_ACCESS, opened.out()), 0);
    EXPECT_EQ(service->store.setValueEx(opened.handle(), "v", REG_SZ, "x", 2), 0);
    const std::string machineClass = R"(TARVO Virtual Store\HKLM\SOFTWARE\Wow6432Node\Classes\Machine)";
    EXPECT_EQ(RegistryKey::open(HKEY_CURRENT_USER, machineClass).text("v"), "x");
}

TEST_F(VirtualStoreTest, IdentityAndSwitchesDecideWhetherItIsUsed)
{
    // Server switch 1 turns the service on and 2 does not. Virtualization 5 works as 1 does, and 0
    // leaves the service on but without the store. The row with ServerEnabled_MM has to stay last,
    // because the loop deletes only ServerEnabled between rows.
    const struct {
        Account account;
        const char* serverSwitch;
        DWORD server, virtualization;
        bool isServiceOn, usesStore;
    } cases[] = {
        {Account::Administrator, "ServerEnabled", 1, 1, true, false},
        {Account::Limited, "ServerEnabled", 1, 5, true, true},
        {Account::User, "ServerEnabled", 2, 1, false, false},
        {Account::User, "ServerEnabled", 1, 0, true, false},
        {Account::User, "ServerEnabled_MM", 1, 1, true, true},
    };
    const auto switches = RegistryKey::create(HKEY_LOCAL_MACHINE, kSwitches);
    for (const auto& c : cases) {
        // Otherwise the last row would still find ServerEnabled at 1 from the row before and prove
        // nothing about ServerEnabled_MM.
        RegDeleteValueA(switches.handle(), "ServerEnabled");
        switches.setNumber(c.serverSwitch, c.server);
        switches.setNumber("VirtualizationEnabled", c.virtualization);
        host::replaceIdentity(host::identityOf(c.account));
        const CregstoreApp app;
        EXPECT_EQ(app.environment.IsServiceEnabled(), c.isServiceOn) << &c - cases;
        const LSTATUS status = app.store.setValue(HKEY_LOCAL_MACHINE, kReal.c_str(), REG_SZ, "x", 1);
        EXPECT_EQ(status == ERROR_SUCCESS, c.usesStore || c.account == Account::Administrator) << &c - cases;
        EXPECT_EQ(storeExists(), c.usesStore) << &c - cases;
        host::deleteRegistryTree(HKEY_CURRENT_USER, "TARVO Virtual Store");
    }
}

TEST_F(VirtualStoreTest, WithoutThe32BitViewTheCopyHasThePlainPath)
{
    host::setDefaultView32(false);
    // The fixture made `real` under the 32-bit view. The machine key and the switches must exist
    // in the view that is now the default, so both are made again before start.
    RegistryKey::create(HKEY_LOCAL_MACHINE, kReal);
    const auto switches = RegistryKey::create(HKEY_LOCAL_MACHINE, kSwitches);
    switches.setNumber("ServerEnabled", 1);
    switches.setNumber("VirtualizationEnabled", 1);
    start();
    write("v", "x");
    EXPECT_EQ(RegistryKey::open(HKEY_CURRENT_USER, R"(TARVO Virtual Store\HKLM\SOFTWARE\A)").text("v"), "x");
}

TEST_F(VirtualStoreTest, NewKeysAreRealOnlyBelowAParentThatIsNamedAndWritable)
{
    setAccessList({{host::AccessEntry::Type::Allow, 0, KEY_ALL_ACCESS, host::kUsersSid}});
    start();
    RegistryKey made;
    // The path names A, which users may write, so the missing levels Real and Deep are both made
    // in the machine's registry. The next call gives only a handle and a bare name, and its key
    // goes to the store although A is writable.
    EXPECT_EQ(service->store.createKey(HKEY_LOCAL_MACHINE, R"(SOFTWARE\A\Real\Deep)", made.out()), 0);
    EXPECT_EQ(service->store.createKey(key.handle(), "Copied", made.out()), 0);
    EXPECT_THAT(real.subKeyNames(), ElementsAre("Real"));

    const auto copy = RegistryKey::open(HKEY_CURRENT_USER, kCopy);
    EXPECT_THAT(copy.subKeyNames(), ElementsAre("Copied"));
    EXPECT_EQ(service->store.openKey(key.handle(), "Copied", made.out()), 0);
    ASSERT_EQ(service->store.openKey(copy.handle(), "Real", made.out()), 0) << "what the store lacks is the machine's";
    EXPECT_THAT(made.subKeyNames(), ElementsAre("Deep"));
    EXPECT_EQ(service->deleteKey(key.handle(), "Copied"), 0);
    EXPECT_EQ(service->store.openKey(key.handle(), "Copied", made.out()), ERROR_FILE_NOT_FOUND);

    // `made` keeps Deep open while Deep is deleted by path. Opening a sub-key through it then
    // reports a missing key, and `missing` starts at 1 to show that a failed open sets it to 0.
    ASSERT_EQ(service->store.openKey(HKEY_LOCAL_MACHINE, R"(SOFTWARE\A\Real\Deep)", made.out()), 0);
    EXPECT_EQ(service->deleteKey(HKEY_LOCAL_MACHINE, R"(SOFTWARE\A\Real\Deep)"), 0);
    HKEY missing = 1;
    EXPECT_EQ(service->store.openKey(made.handle(), "Missing", &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, 0U);
}

TEST_F(VirtualStoreTest, ACreateReportsWhatItFound)
{
    setAccessList({{host::AccessEntry::Type::Allow, 0, KEY_ALL_ACCESS, host::kUsersSid}});
    RegistryKey::create(HKEY_LOCAL_MACHINE, R"(SOFTWARE\B)");
    start();
    constexpr DWORD kUnwritten = 99;
    // The rows build on each other: the first creates X\Y in the copy of B, the second finds it
    // there. A is writable for users, and there the call succeeds but leaves the disposition at
    // 99.
    const struct {
        const char* path;
        DWORD disposition;
    } cases[] = {
        {R"(SOFTWARE\B\X\Y)", REG_CREATED_NEW_KEY},
        {R"(SOFTWARE\B\X\Y)", REG_OPENED_EXISTING_KEY},
        {R"(SOFTWARE\B)", REG_OPENED_EXISTING_KEY},
        {kReal.c_str(), kUnwritten},
    };
    for (const auto& c : cases) {
        RegistryKey made;
        DWORD disposition = kUnwritten;
        EXPECT_EQ(service->store.createKeyEx(HKEY_LOCAL_MACHINE, c.path, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             made.out(), &disposition),
                  0)
            << c.path;
        EXPECT_EQ(disposition, c.disposition) << c.path;
    }
    EXPECT_TRUE(RegistryKey::open(HKEY_CURRENT_USER, R"(TARVO Virtual Store\HKLM\SOFTWARE\Wow6432Node\B\X\Y)"));
    EXPECT_FALSE(RegistryKey::open(HKEY_LOCAL_MACHINE, R"(SOFTWARE\B\X)"));
}

TEST_F(VirtualStoreTest, TheProgramsOwnWaysMakeNoStoreKey)
{
    start();
    RegistryKey software, profile, section;
    ASSERT_EQ(service->store.openKeyEx(HKEY_CURRENT_USER, "software", 0, KEY_READ | KEY_WRITE, software.out()), 0);
    ASSERT_EQ(service->store.createKeyEx(software.handle(), R"(Firm\App[1])", nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                         profile.out(), nullptr),
              0);
    ASSERT_EQ(service->store.createKey(profile.handle(), R"(Settings\Deeper\Deepest)", section.out()), 0);
    EXPECT_EQ(service->store.setValueEx(section.handle(), "v", REG_SZ, "x", 2), 0);
    EXPECT_EQ(service->store.locateValue(section.handle(), "v"), KXRegLocation::User);

    // The workbench deletes a tree by opening it for deletion and removing its first sub-key until there is none.
    const std::function<LSTATUS(HKEY, const char*)> deleteTree = [&](HKEY parent, const char* name) {
        RegistryKey doomed;
        LSTATUS status = service->store.openKeyEx(parent, name, 0, KEY_DELETE | KEY_ENUMERATE_SUB_KEYS, doomed.out());
        for (char child[256]; status == ERROR_SUCCESS;) {
            DWORD length = sizeof child;
            // The index stays 0 because the next child moves up once the first is gone.
            // Settings\Deeper\Deepest is thus deleted from Deepest upwards. The loop needs each
            // deletion to show in the next enumeration; a stale name would make the following open
            // fail.
            status = service->merged.enumKeyEx(doomed.handle(), 0, child, &length, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS)
                return service->deleteKey(parent, name);
            if (status == ERROR_SUCCESS)
                status = deleteTree(doomed.handle(), child);
        }
        return status;
    };
    EXPECT_EQ(deleteTree(profile.handle(), "Settings"), 0);
    EXPECT_THAT(RegistryKey::open(profile.handle(), "").subKeyNames(), testing::IsEmpty());

    HKEY level = HKEY_LOCAL_MACHINE;
    for (const char* name : {"Software", "Vandrell", "TARVO", "2.0", "General", "Languages"})
        ASSERT_EQ(service->store.openKey(level, name, &level), 0) << name;
    EXPECT_EQ(service->store.queryValueEx(level, "Current", nullptr, nullptr, nullptr), 0);
    EXPECT_FALSE(storeExists());
}

TEST_F(VirtualStoreTest, SubKeysEnumerateMergedFromASnapshot)
{
    for (const char* name : {"A", "B"})
        RegistryKey::create(real.handle(), name);
    for (const char* name : {"b", "Cutting"})
        RegistryKey::create(HKEY_CURRENT_USER, kCopy + '\\' + name);
    start();
    // enumKeyEx drops "b" as a duplicate of "B", whereas enumKey lists both and queryInfo counts 2
    // + 2 = 4. The longest name is the uncut "Cutting" with 7 characters.
    EXPECT_THAT(subKeys(true), ElementsAre("A", "B", "Cut"));
    EXPECT_THAT(subKeys(false), ElementsAre("A", "B", "b", "Cut"));
    DWORD count = 0, longest = 0;
    EXPECT_EQ(service->merged.queryInfo(key.handle(), {.subKeys = &count, .longestSubKey = &longest}), 0);
    EXPECT_EQ(std::pair(count, longest), std::pair(4U, 7U));

    // No room at all is an error, unlike a buffer that is merely too short, and neither buffer nor
    // length is written.
    char untouched = '?';
    DWORD noRoom = 0;
    EXPECT_EQ(service->merged.enumKey(key.handle(), 0, &untouched, noRoom), ERROR_MORE_DATA);
    EXPECT_EQ(service->merged.enumKeyEx(key.handle(), 0, &untouched, &noRoom, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    write("v", "x");
    EXPECT_EQ(service->merged.enumValue(key.handle(), 0, &untouched, &noRoom, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    EXPECT_EQ(std::pair(untouched, noRoom), std::pair('?', 0U));
    // The enumeration calls above began from a snapshot without D, so the next walk still misses
    // it. That walk runs to its end, and the one after it starts afresh and finds D.
    RegistryKey::create(HKEY_CURRENT_USER, kCopy + "\\D");
    EXPECT_THAT(subKeys(false), ElementsAre("A", "B", "b", "Cut"));
    EXPECT_THAT(subKeys(false), ElementsAre("A", "B", "b", "Cut", "D"));
}

TEST_F(VirtualStoreTest, ThreadsThatWriteAndWalkAtOnceLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kWrites = 20;
    start();
    std::atomic<int> failures = 0;
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        // Names are unique, from "0-0" to "3-19", and each serves for a sub-key and a value, which
        // makes 80 of both.
        threads.emplace_back([&, thread] {
            for (int i = 0; i < kWrites; ++i) {
                const std::string name = std::to_string(thread) + '-' + std::to_string(i);
                RegistryKey made;
                failures += service->store.createKey(key.handle(), name.c_str(), made.out()) != ERROR_SUCCESS;
                failures += write(name.c_str(), name) != ERROR_SUCCESS;
                subKeys(true);
            }
        });
    }
    // Destroying the jthreads joins them; counting any earlier would race with the writes.
    threads.clear();
    DWORD subKeyCount = 0, valueCount = 0;
    ASSERT_EQ(service->merged.queryInfo(key.handle(), {.subKeys = &subKeyCount, .values = &valueCount}), 0);
    EXPECT_EQ(std::tuple(failures.load(), subKeyCount, valueCount),
              std::tuple(0, kThreads * kWrites, kThreads * kWrites));
    EXPECT_THAT(real.subKeyNames(), testing::IsEmpty());
}

TEST_F(VirtualStoreTest, AValueOfBothKeysComesOnceWithTheCopysData)
{
    real.setText("both", "old");
    real.setText("real", "r");
    start();
    const std::string longText(600, 'n');
    write("BOTH", longText);
    char name[8];
    std::string data(601, '?');
    DWORD length = sizeof name, size = 600;
    // `length` is reset for each call, but `size` is not: the value has 601 bytes, the first call
    // offers 600 and fails, and the second succeeds because the failure left the needed 601 in
    // `size`.
    const auto enumerate = [&](DWORD index, void* buffer) {
        length = sizeof name;
        return service->merged.enumValue(key.handle(), index, name, &length, nullptr, buffer, &size);
    };
    EXPECT_EQ(enumerate(0, data.data()), ERROR_MORE_DATA);
    EXPECT_EQ(enumerate(0, data.data()), ERROR_SUCCESS);
    EXPECT_EQ(data, longText + '\0');
    EXPECT_EQ(enumerate(1, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::pair(std::string(name, length), size), std::pair(std::string("real"), 2U));
    EXPECT_EQ(enumerate(2, nullptr), ERROR_NO_MORE_ITEMS);
}

TEST_F(VirtualStoreTest, TheForecastWantsOneEntryAndHonoursDenials)
{
    using enum host::AccessEntry::Type;
    host::Identity engineer = host::identityOf(Account::User);
    engineer.accounts["Vandrell Norvo Engineer"] = "S-1-5-21-7";
    // Order matters: the denial of KEY_SET_VALUE stands before the entry that allows it.
    // S-1-5-21-7 is among this identity's accounts and S-1-5-21-8 is not, so the last denial must
    // have no effect.
    setAccessList({{Deny, 0, KEY_SET_VALUE, engineer.userSid},
                   {Allow, 0, KEY_READ, host::kUsersSid},
                   {Allow, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, engineer.userSid},
                   {Allow, 0, KEY_CREATE_SUB_KEY, "S-1-5-21-7"},
                   {Deny, 0, KEY_READ, "S-1-5-21-8"}});
    start(engineer);
    const auto check = [&](const char* subKey, REGSAM rights) {
        return regstore::CheckKeyAccess(service->environment, key.handle(), subKey, rights);
    };
    EXPECT_EQ(check("", KEY_READ | KEY_SET_VALUE).result, regstore::Access::Refused);
    // The allowing entries that apply add up to KEY_READ, KEY_SET_VALUE and KEY_CREATE_SUB_KEY, as
    // KEY_QUERY_VALUE is part of KEY_READ; the denied KEY_SET_VALUE is then taken out.
    EXPECT_EQ(check("", KEY_READ | KEY_SET_VALUE).granted, KEY_READ | KEY_CREATE_SUB_KEY) << "no denied right";
    EXPECT_EQ(check("", KEY_SET_VALUE).result, regstore::Access::Refused) << "denied before it is allowed";
    EXPECT_EQ(check("", KEY_READ | KEY_WOW64_64KEY).result, regstore::Access::Granted) << "a view is no right";
    EXPECT_EQ(check("", KEY_CREATE_SUB_KEY).result, regstore::Access::Granted) << "a denial of somebody else";
    EXPECT_EQ(check("", 0).granted, KEY_READ) << "nothing asked is granted by the first entry that counts";
    EXPECT_EQ(check("Missing", 0).result, regstore::Access::NoSuchKey);
    EXPECT_EQ(RegistryKey::open(key.handle(), "", KEY_SET_VALUE).status(), ERROR_ACCESS_DENIED);

    ASSERT_EQ(RegSetKeySecurity(real.handle(), 0, host::AccessList{}.toDescriptor().c_str()), 0);
    EXPECT_EQ(check("", KEY_ALL_ACCESS).result, regstore::Access::Granted) << "a key without a list grants all";
}

TEST_F(VirtualStoreTest, ADenialLeadsToTheRealKeyForReadingAndWritesToTheStore)
{
    using enum host::AccessEntry::Type;
    const host::Identity user = host::identityOf(Account::User);
    setAccessList({{Deny, 0, KEY_SET_VALUE, user.userSid}, {Allow, 0, KEY_ALL_ACCESS, host::kUsersSid}});
    real.setText("v", "machine");
    start(user);
    RegistryKey opened;
    ASSERT_EQ(service->store.openKey(HKEY_LOCAL_MACHINE, kReal.c_str(), opened.out()), ERROR_SUCCESS);
    ASSERT_TRUE(opened.handle());
    const std::string text = "user";
    EXPECT_EQ(service->store.setValueEx(opened.handle(), "v", REG_SZ, text.c_str(), text.size() + 1), ERROR_SUCCESS);
    EXPECT_EQ(RegistryKey::open(HKEY_CURRENT_USER, kCopy).text("v"), "user");
    EXPECT_EQ(real.text("v"), "machine");

    RegistryKey again;
    ASSERT_EQ(service->store.openKeyEx(HKEY_LOCAL_MACHINE, kReal.c_str(), 0, KEY_ALL_ACCESS, again.out()),
              ERROR_SUCCESS);
    char read[16];
    DWORD size = sizeof read;
    ASSERT_EQ(service->store.queryValueEx(again.handle(), "v", nullptr, read, &size), ERROR_SUCCESS);
    EXPECT_STREQ(read, "user");
}

TEST_F(VirtualStoreTest, AWatchFollowsTheCopy)
{
    start();
    write("v", "first");
    pollfd event{eventfd(0, 0), POLLIN};
    ASSERT_EQ(service->store.notifyChange(key.handle(), FALSE, REG_NOTIFY_CHANGE_LAST_SET, event.fd, TRUE), 0);
    real.setText("v", "not watched");
    // A change to the machine key must not signal, so poll reaches its 100 ms limit and returns 0.
    // This has to come before the second write, because the eventfd is never read and stays
    // signalled once set.
    EXPECT_EQ(poll(&event, 1, 100), 0);
    write("v", "second");
    EXPECT_EQ(poll(&event, 1, 60'000), 1);
    close(event.fd);
}

} // namespace
