// The users of a shared value are noted in a text value of the same name, below the installer's own key and a path
// that repeats the value's root, view and key: product codes separated by semicolons.
#include "installer/shared_values.h"

#include "installer/registry_tree.h"

#include <algorithm>
#include <cstdlib>

namespace installer {
namespace {

constexpr char16_t kSharedValuesKey[] = u"Software\\Classes\\Installer\\SharedValues\\";
constexpr char16_t kUserSeparator = u';';

HKEY rootOf(int root)
{
    return root == 1 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

REGSAM viewOf(TextView view)
{
    return view == u"64" ? KEY_WOW64_64KEY : 0;
}

Text noteKeyOf(const RegistryValue& value)
{
    return Text(kSharedValuesKey) + (value.root == HKEY_CURRENT_USER ? u"HKCU" : u"HKLM") +
           (value.view == KEY_WOW64_64KEY ? u"64" : u"") + u"\\" + value.key;
}

std::vector<Text> usersOf(const RegistryValue& value)
{
    std::vector<Text> users;
    const Text noted = readRegistryText(HKEY_LOCAL_MACHINE, noteKeyOf(value), value.name).value_or(Text());
    for (size_t start = 0; start < noted.size();) {
        const size_t end = std::min(noted.find(kUserSeparator, start), noted.size());
        if (end > start)
            users.push_back(noted.substr(start, end - start));
        start = end + 1;
    }
    return users;
}

void noteUsers(const RegistryValue& value, const std::vector<Text>& users)
{
    const Text noteKey = noteKeyOf(value);
    if (!users.empty()) {
        Text noted;
        for (const Text& user : users)
            noted += (noted.empty() ? Text() : Text(1, kUserSeparator)) + user;
        setRegistryText(HKEY_LOCAL_MACHINE, noteKey, value.name, noted);
        return;
    }
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, noteKey.c_str(), 0, KEY_ALL_ACCESS, &opened) == ERROR_SUCCESS) {
        RegDeleteValueW(opened, value.name.c_str());
        RegCloseKey(opened);
    }
    deleteIfEmpty(HKEY_LOCAL_MACHINE, noteKey, 0);
}

bool exists(const RegistryValue& value)
{
    HKEY opened = 0;
    if (RegOpenKeyExW(value.root, value.key.c_str(), 0, KEY_READ | value.view, &opened) != ERROR_SUCCESS)
        return false;
    const LSTATUS status = RegQueryValueExW(opened, value.name.c_str(), nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(opened);
    return status == ERROR_SUCCESS;
}

} // namespace

RegistryValue valueOfRow(const SessionState& session, const std::vector<Text>& row)
{
    return {rootOf(std::atoi(utf8(row[0]).c_str())), formatText(session, row[1]), row[2], viewOf(row[3])};
}

bool isSharedRow(SessionState& session, TextView row)
{
    // A package made before the table was known has no such table, and so no shared rows.
    for (const auto& shared : selectRows(*session.database, "SELECT Registry FROM SharedRegistry")) {
        if (shared[0] == row)
            return true;
    }
    return false;
}

bool claimSharedValue(const RegistryValue& value, TextView product)
{
    const bool isMissing = !exists(value);
    std::vector<Text> users = isMissing ? std::vector<Text>() : usersOf(value);
    if (!isMissing && users.empty())
        return false;
    if (std::ranges::find(users, product) == users.end())
        users.emplace_back(product);
    noteUsers(value, users);
    return isMissing;
}

bool releaseSharedValue(const RegistryValue& value, TextView product)
{
    std::vector<Text> users = usersOf(value);
    if (std::erase(users, product) == 0)
        return false;
    noteUsers(value, users);
    return users.empty();
}

} // namespace installer
