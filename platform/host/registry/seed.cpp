#include "host/registry/seed.h"

#include "host/byte_order.h"
#include "host/code_page.h"
#include "host/modules.h"
#include "host/registry/locations.h"
#include "host/registry/security.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

namespace host::registry {
namespace {

constexpr const char* kSuiteFolderValue = "TARVO_Dir";

struct Row {
    HKEY root;
    std::string key;
    std::vector<Value> values = {};
};

Value text(const char* name, std::string_view utf8)
{
    const std::u16string wide = toWide(utf8, kUtf8) + u'\0';
    return {name, REG_SZ, {reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(char16_t)}};
}

Value number(const char* name, DWORD number)
{
    Value value{name, REG_DWORD, {}};
    appendLittle<DWORD>(value.data, number);
    return value;
}

std::string loginName()
{
    const passwd* user = getpwuid(getuid());
    return user ? user->pw_name : "NoName";
}

std::vector<Row> seedRows()
{
    constexpr HKEY kMachine = HKEY_LOCAL_MACHINE;
    const std::string suite = R"(SOFTWARE\VANDRELL\TARVO\2.0\)";
    const std::string library = "MRV Library/System";
    return {
        {kMachine, suite + R"(General\Languages)", {text("Current", "ENGLISH"), text("MnemonicSet", "IEC")}},
        {kMachine, suite + R"(General\LangExtensions)", {text("ENGLISH", "B")}},
        {kMachine,
         suite + R"(General\Paths)",
         {text(kSuiteFolderValue, productFolder().parent_path().string()), text("KXbin_SDir", "bin")}},
        {kMachine, suite + R"(General\UserInfo)", {text("Name", loginName()), text("Company", "")}},
        {kMachine, suite + R"(General\Errors\ENGLISH\MRV)", {text("help_path", R"(bin\mrverrB.hlp)")}},
        {kMachine,
         suite + R"(Applications\workbench)",
         {text("Path", "bin"), text("HelpFile", "mrvhelpB.hlp"), text("ResourceDll", "mrvlangB.dll")}},
        {kMachine,
         suite + R"(Applications\kxlibs\stdlibs)",
         {text("Pfad_builtin_V3", library), text("Pfad_builtin_V2", library)}},
        {kMachine,
         R"(SOFTWARE\VANDRELL\RIZOZ\MRV)",
         {text("VersionString", "MRV V6.0"), text("TechnVersion", "6.0.0.0"),
          text("ProdCopyright", "The MRV authors")}},
        {kMachine,
         R"(SOFTWARE\VANDRELL\TARVO\KXREGSX)",
         {number("ServerEnabled", 1), number("VirtualizationEnabled", 1)}},
        {kMachine, R"(SOFTWARE\Classes\CLSID)"},
        {kMachine, R"(SYSTEM\CurrentControlSet\Control\Session Manager)"},
        {HKEY_CURRENT_USER, "Software"},
        {HKEY_CURRENT_USER, R"(Software\Classes)"},
        {HKEY_CURRENT_CONFIG, ""},
        {HKEY_PERFORMANCE_DATA, ""},
        {HKEY_DYN_DATA, ""},
    };
}

Path pathOf(const Row& row)
{
    return below(*locationOfRoot(row.root), row.key, 0).path;
}

/// The rights are specific ones, because the registry service's forecast does not map generic rights.
std::string descriptorForNewKeyBelow(const std::vector<Key>& parents)
{
    constexpr auto kAllow = AccessEntry::Type::Allow;
    if (parents.empty())
        return AccessList{{{{kAllow, 0, KEY_ALL_ACCESS, kAdministratorsSid}, {kAllow, 0, KEY_READ, kUsersSid}}}}
            .toDescriptor();
    if (parents.size() == 1 && parents.front().name == "USER")
        return AccessList{{{{kAllow, 0, KEY_ALL_ACCESS, currentIdentity().userSid}}}}.toDescriptor();
    return parents.back().descriptor;
}

bool namesAFolder(const Value& value)
{
    std::u16string wide(value.data.size() / sizeof(char16_t), u'\0');
    value.data.copy(reinterpret_cast<char*>(wide.data()), wide.size() * sizeof(char16_t));
    std::string folder = fromWide(wide.c_str(), kUtf8);
    std::ranges::replace(folder, '\\', '/');
    std::error_code ignored;
    return std::filesystem::is_directory(folder, ignored);
}

bool isSeeded(Hive& hive, KeyId key, const Value& value)
{
    const std::optional<Value> stored = hive.value(key, value.name);
    return stored && (value.name != kSuiteFolderValue || namesAFolder(*stored));
}

bool isSeeded(Hive& hive, const Row& row)
{
    const Path path = pathOf(row);
    const std::vector<Key> keys = hive.walk(path);
    return keys.size() == path.size() &&
           std::ranges::all_of(row.values, [&](const Value& value) { return isSeeded(hive, keys.back().id, value); });
}

bool isComplete(Hive& hive, const std::vector<Row>& rows)
{
    return hive.hasTables() && std::ranges::all_of(rows, [&](const Row& row) { return isSeeded(hive, row); });
}

bool isSeeded(Hive& hive, const std::vector<Row>& rows)
{
    const Transaction transaction(hive.database(), Transaction::Kind::Read);
    return isComplete(hive, rows);
}

void add(Hive& hive, const Row& row)
{
    const Path path = pathOf(row);
    std::vector<Key> keys = hive.walk(path);
    while (keys.size() < path.size()) {
        const KeyId parent = keys.empty() ? Hive::kTop : keys.back().id;
        keys.push_back(hive.addKey(parent, path[keys.size()], descriptorForNewKeyBelow(keys)));
    }
    for (const Value& value : row.values) {
        if (!isSeeded(hive, keys.back().id, value))
            hive.setValue(keys.back().id, value);
    }
}

} // namespace

bool seed(Hive& hive)
{
    const std::vector<Row> rows = seedRows();
    if (isSeeded(hive, rows))
        return false;
    Transaction transaction(hive.database());
    // Another process may have seeded it while this one waited.
    if (isComplete(hive, rows))
        return false;
    hive.createTables();
    for (const Row& row : rows)
        add(hive, row);
    transaction.commit();
    return true;
}

} // namespace host::registry
