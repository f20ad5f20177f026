// The users of a value are noted in a text value of the same name, below the installer's own key and a path that
// repeats the value's root, view and key: product codes separated by semicolons.
#include "installer/shared_values.h"

#include "installer/registry_tree.h"

#include <algorithm>
#include <cstdlib>

namespace installer {
namespace {

// Only the local machine's hive holds the notes, also for values below the current user's root;
// the path below this key tells the roots apart.
constexpr char16_t kSharedValuesKey[] = u"Software\\Classes\\Installer\\SharedValues\\";
constexpr char16_t kUserSeparator = u';';

// The number 1 gives the current user's root, and every other number the local machine's, as does
// text that atoi reads as 0.
HKEY rootOf(int root)
{
    return root == 1 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

REGSAM viewOf(TextView view)
{
    return view == u"64" ? KEY_WOW64_64KEY : 0;
}

// The root and view become one path part, so that the same key and name in two views have separate
// notes: the local machine's Software\Suite in the 64-bit view is noted below
// SharedValues\HKLM64\Software\Suite.
UsersNote noteOf(const RegistryValue& value)
{
    return {Text(kSharedValuesKey) + (value.root == HKEY_CURRENT_USER ? u"HKCU" : u"HKLM") +
                (value.view == KEY_WOW64_64KEY ? u"64" : u"") + u"\\" + value.key,
            value.name};
}

// A key that cannot be opened counts as a missing value, whatever the reason. The query passes no
// buffers, as only its status matters.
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

std::vector<Text> usersOf(const UsersNote& note)
{
    std::vector<Text> users;
    const Text noted = readRegistryText(HKEY_LOCAL_MACHINE, note.key, note.name).value_or(Text());
    for (size_t start = 0; start < noted.size();) {
        // The last code has no separator after it, so npos is cut to the text's size, which ends
        // the loop. Empty parts are skipped: "A;;B" gives A and B.
        const size_t end = std::min(noted.find(kUserSeparator, start), noted.size());
        if (end > start)
            users.push_back(noted.substr(start, end - start));
        start = end + 1;
    }
    return users;
}

void noteUsers(const UsersNote& note, const std::vector<Text>& users)
{
    if (!users.empty()) {
        Text noted;
        for (const Text& user : users)
            noted += (noted.empty() ? Text() : Text(1, kUserSeparator)) + user;
        setRegistryText(HKEY_LOCAL_MACHINE, note.key, note.name, noted);
        return;
    }
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, note.key.c_str(), 0, KEY_ALL_ACCESS, &opened) == ERROR_SUCCESS) {
        RegDeleteValueW(opened, note.name.c_str());
        RegCloseKey(opened);
    }
    deleteIfEmpty(HKEY_LOCAL_MACHINE, note.key, 0);
}

// A product is noted once, however often it claims the thing, so a single removal takes it off.
void addUser(const UsersNote& note, TextView product)
{
    std::vector<Text> users = usersOf(note);
    if (std::ranges::find(users, product) != users.end())
        return;
    users.emplace_back(product);
    noteUsers(note, users);
}

// Also true when nobody was noted at all, which is how an unnoted value goes with the first
// product that removes it.
bool removeUser(const UsersNote& note, TextView product)
{
    std::vector<Text> users = usersOf(note);
    if (std::erase(users, product) > 0)
        noteUsers(note, users);
    return users.empty();
}

// The row needs four columns in the order Root, Key, Name, View; the name is taken as it stands.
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
    // Asked before anything is noted, since a present value without users was written by someone
    // else and must stay unclaimed.
    const bool isMissing = !exists(value);
    const UsersNote note = noteOf(value);
    if (!isMissing && usersOf(note).empty())
        return false;
    // Users still noted for a value that is gone are stale. Dropping them makes this product the
    // only user, so that its removal takes the value it is about to write.
    if (isMissing)
        noteUsers(note, {});
    addUser(note, product);
    return isMissing;
}

bool releaseSharedValue(const RegistryValue& value, TextView product)
{
    const UsersNote note = noteOf(value);
    // The product must be among the users before removeUser is asked, because that answers true
    // for an empty list too and would let a value nobody noted be deleted.
    const std::vector<Text> users = usersOf(note);
    if (std::ranges::find(users, product) == users.end())
        return false;
    return removeUser(note, product);
}

void claimValue(const RegistryValue& value, TextView product)
{
    addUser(noteOf(value), product);
}

bool releaseValue(const RegistryValue& value, TextView product)
{
    return removeUser(noteOf(value), product);
}

} // namespace installer
