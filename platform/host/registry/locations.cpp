#include "host/registry/locations.h"

#include "host/ascii.h"
#include "host/registry/security.h"

#include <algorithm>
#include <atomic>

namespace host::registry {
namespace {

constexpr const char* kNode32 = "Wow6432Node";

std::atomic<bool> isDefaultView32 = true;

std::string userClassesName()
{
    return currentIdentity().userSid + "_Classes";
}

bool startsWith(const Path& path, const Path& prefix)
{
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin(), equalsIgnoringCase);
}

Path joined(Path front, const Path& back, size_t skipped = 0)
{
    front.insert(front.end(), back.begin() + static_cast<ptrdiff_t>(skipped), back.end());
    return front;
}

Path redirected(const Path& path, View view)
{
    const Path software{"MACHINE", "SOFTWARE"};
    const Path software32 = joined(software, {kNode32});
    const std::pair<Path, Path> aliases[] = {
        {joined(software32, {"Classes"}), machineClassPath({})},
        {machineClassPath({}), machineClassPath({})},
        {software32, software32},
        {software, view == View::Bits32 ? software32 : software},
        {{"USER", currentIdentity().userSid, "Software", "Classes"}, userClassPath({})},
        {userClassPath({kNode32}), userClassPath({})},
    };
    for (const auto& [prefix, target] : aliases) {
        if (startsWith(path, prefix))
            return joined(target, path, prefix.size());
    }
    return path;
}

} // namespace

View defaultView()
{
    return isDefaultView32 ? View::Bits32 : View::Bits64;
}

std::optional<Location> locationOfRoot(HKEY root)
{
    const auto at = [](Path path) { return Location{std::move(path), defaultView()}; };
    switch (root) {
    case HKEY_CLASSES_ROOT: return Location{{}, defaultView(), true};
    case HKEY_CURRENT_USER: return at({"USER", currentIdentity().userSid});
    case HKEY_LOCAL_MACHINE: return at({"MACHINE"});
    case HKEY_USERS: return at({"USER"});
    case HKEY_PERFORMANCE_DATA: return at({"PERFORMANCE"});
    case HKEY_CURRENT_CONFIG: return at({"MACHINE", "SYSTEM", "CurrentControlSet", "Hardware Profiles", "Current"});
    case HKEY_DYN_DATA: return at({"DYNAMIC"});
    default: return std::nullopt;
    }
}

HKEY rootNamed(std::string_view name)
{
    static constexpr std::pair<std::string_view, HKEY> kRoots[] = {
        {"CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"CURRENT_USER", HKEY_CURRENT_USER},
        {"MACHINE", HKEY_LOCAL_MACHINE},
        {"USERS", HKEY_USERS},
        {"PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA},
        {"CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
        {"DYN_DATA", HKEY_DYN_DATA},
    };
    for (const auto& [rootName, root] : kRoots) {
        if (equalsIgnoringCase(name, rootName))
            return root;
    }
    return 0;
}

Location below(Location parent, std::string_view subKey, REGSAM access)
{
    if (access & (KEY_WOW64_64KEY | KEY_WOW64_32KEY))
        parent.view = access & KEY_WOW64_64KEY ? View::Bits64 : View::Bits32;
    parent.path = joined(std::move(parent.path), splitPath(subKey));
    if (!parent.isClass)
        parent.path = redirected(parent.path, parent.view);
    return parent;
}

Path userClassPath(const Path& classPath)
{
    return joined({"USER", userClassesName()}, classPath);
}

Path machineClassPath(const Path& classPath)
{
    return joined({"MACHINE", "SOFTWARE", "Classes"}, classPath);
}

bool isRootPath(const Path& path)
{
    const bool isUserRoot = path.size() <= 2 && startsWith(path, {"USER"});
    return path.size() <= 1 || isUserRoot || startsWith(machineClassPath({}), path) ||
           startsWith(locationOfRoot(HKEY_CURRENT_CONFIG)->path, path);
}

std::string physicalName(const Path& path)
{
    const Path userClasses = userClassPath({});
    const bool showsNode32 = defaultView() == View::Bits32 && startsWith(path, userClasses);
    std::string name = "\\REGISTRY";
    for (const std::string& part : showsNode32 ? joined(userClassPath({kNode32}), path, userClasses.size()) : path)
        name += '\\' + part;
    return name;
}

} // namespace host::registry

void host::setDefaultView32(bool on)
{
    registry::isDefaultView32 = on;
}

BOOL IsWow64Process()
{
    return host::registry::isDefaultView32;
}
