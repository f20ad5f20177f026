#include "regstore/key_names.h"

#include "host/ascii.h"
#include "host/code_page.h"
#include "host/registry/security.h"

#include <algorithm>

namespace regstore {
namespace {

struct Root {
    HKEY key;
    std::string_view name;
    std::string_view shortName;
    std::string_view objectName;
};

constexpr Root kRoots[] = {
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM", "MACHINE"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU", "CURRENT_USER"},
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR", "CLASSES_ROOT"},
    {HKEY_USERS, "HKEY_USERS", "HKU", "USERS"},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA", "HKPD", "PERFORMANCE_DATA"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", "HKCC", "CURRENT_CONFIG"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA", "HKDD", "DYN_DATA"},
};

constexpr std::string_view kNode32 = "Wow6432Node";

const Root* findRoot(HKEY key)
{
    const Root* root = std::ranges::find(kRoots, key, &Root::key);
    return root == std::end(kRoots) ? nullptr : root;
}

std::string joined(std::string_view front, std::string_view back)
{
    if (back.starts_with('\\'))
        back.remove_prefix(1);
    return std::string(front) + (front.empty() || back.empty() ? "" : "\\") + std::string(back);
}

/// The rest of a path that begins with these whole names.
std::optional<std::string> pathBelow(std::string_view path, std::string_view prefix)
{
    if (!host::startsWithIgnoringCase(path, prefix) || (path.size() > prefix.size() && path[prefix.size()] != '\\'))
        return std::nullopt;
    return joined("", path.substr(prefix.size()));
}

} // namespace

size_t FindNoCase(std::string_view text, std::string_view pattern)
{
    return host::toLower(text).find(host::toLower(pattern));
}

std::optional<RootedPath> KeyNames::resolve(HKEY key) const
{
    if (findRoot(key))
        return RootedPath{key, ""};

    auto* query = environment_.ntdll().getFunction<decltype(ZwQueryKey)>("ZwQueryKey");
    std::u16string wideName;
    if (!query || query(key, &wideName) != ERROR_SUCCESS)
        return std::nullopt;
    const std::string name = host::fromWide(wideName);
    if (host::toWide(name) != wideName)
        return std::nullopt;

    if (const std::optional<std::string> path = pathBelow(name, R"(\REGISTRY\MACHINE)"))
        return RootedPath{HKEY_LOCAL_MACHINE, *path};
    if (const std::optional<std::string> path = pathBelow(name, R"(\REGISTRY\USER)"))
        return resolveUserKey(*path);
    return std::nullopt;
}

RootedPath KeyNames::resolveUserKey(std::string_view path) const
{
    const std::string& sid = environment_.GetUserSidText();
    if (const auto classPath = pathBelow(path, joined(sid + "_CLASSES", environment_.IsWow64() ? kNode32 : "")))
        return {HKEY_CLASSES_ROOT, *classPath};
    if (const auto ownPath = pathBelow(path, sid))
        return {HKEY_CURRENT_USER, *ownPath};
    return {HKEY_USERS, std::string(path)};
}

std::optional<std::string> KeyNames::GetKeyPath(HKEY key) const
{
    const std::optional<RootedPath> name = resolve(key);
    return name ? std::optional('[' + joined(findRoot(name->root)->name, name->path) + ']') : std::nullopt;
}

std::optional<std::string> KeyNames::GetShortKeyPath(HKEY key) const
{
    const std::optional<RootedPath> name = resolve(key);
    return name ? std::optional(joined(findRoot(name->root)->shortName, name->path)) : std::nullopt;
}

std::optional<RootedPath> KeyNames::SplitKeyPath(HKEY key, std::string_view subKey) const
{
    std::optional<RootedPath> name = resolve(key);
    if (name)
        name->path = joined(name->path, subKey);
    return name;
}

std::optional<std::string> KeyNames::GetObjectName(HKEY key, std::string_view subKey) const
{
    const std::optional<RootedPath> name = SplitKeyPath(key, subKey);
    return name ? std::optional(joined(findRoot(name->root)->objectName, name->path)) : std::nullopt;
}

bool KeyNames::IsMachineKey(HKEY key) const
{
    return GetKeyPath(key).value_or("").starts_with("[HKEY_LOCAL_MACHINE");
}

std::optional<std::string> KeyNames::GetVirtualKeyPath(HKEY key, std::string_view subKey) const
{
    const std::optional<std::string> name = GetShortKeyPath(key);
    if (!name || !name->starts_with("HKLM"))
        return std::nullopt;

    std::string path = joined(joined(kStoreKey, host::trim(*name)), host::trim(subKey));
    const std::string software = joined(kStoreKey, R"(HKLM\SOFTWARE\)");
    if (environment_.IsWow64() && FindNoCase(path, kNode32) == std::string::npos &&
        host::startsWithIgnoringCase(path, software))
        path.insert(software.size(), std::string(kNode32) + '\\');
    return path;
}

std::optional<std::string> KeyNames::GetMirroredKeyPath(HKEY key, std::string_view subKey) const
{
    const std::optional<RootedPath> name = SplitKeyPath(key, subKey);
    if (!name || name->root != HKEY_CURRENT_USER)
        return std::nullopt;
    return pathBelow(name->path, joined(kStoreKey, "HKLM"));
}

} // namespace regstore
