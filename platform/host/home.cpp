#include "host/home.h"

#include "host/files.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace host {
namespace {

namespace fs = std::filesystem;

const char* environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

fs::path userFolder()
{
    if (const char* home = environmentValue("HOME"))
        return home;
    const passwd* user = getpwuid(getuid());
    return user ? user->pw_dir : "/";
}

fs::path configuredHome()
{
    if (const char* home = environmentValue("TARVO_HOME"))
        return home;
    if (const char* data = environmentValue("XDG_DATA_HOME"))
        return fs::path(data) / "tarvo";
    return userFolder() / ".local/share/tarvo";
}

// The folders and databases of the home itself, which must be what they seem.
constexpr std::string_view kOwnEntries[] = {"registry.db", "projects.db", "drive_c", "sockets", "logs"};
// A database's side files hold its data as much as the database does, and a hot journal is played back into it.
constexpr std::string_view kSideFileSuffixes[] = {"-wal", "-shm", "-journal"};
// How often a walk that meets a folder going away under it begins again.
constexpr int kWalkAttempts = 3;
// How many symbolic links the way to the home may pass before it is taken for a loop, as the system counts them.
constexpr int kMostLinksOnTheWay = 40;
constexpr uid_t kAdministrator = 0;

bool isOwnEntry(std::string_view name)
{
    for (std::string_view own : kOwnEntries) {
        if (name == own)
            return true;
        for (std::string_view suffix : kSideFileSuffixes) {
            if (name.size() == own.size() + suffix.size() && name.starts_with(own) && name.ends_with(suffix))
                return true;
        }
    }
    return false;
}

/// Why the user must not trust what the status describes; empty when it is the user's alone.
std::string distrustOf(const struct stat& status)
{
    if (status.st_uid != geteuid())
        return fmt::format("belongs to another user (uid {})", status.st_uid);
    // A link has no mode of its own, and a socket is reached only through its folder.
    const bool hasOwnMode = !S_ISLNK(status.st_mode) && !S_ISSOCK(status.st_mode);
    if (hasOwnMode && (status.st_mode & (S_IWGRP | S_IWOTH)))
        return fmt::format("may be written by others (mode {:04o})", status.st_mode & ALLPERMS);
    return {};
}

/// The home, by its real path; empty when it is missing.
std::string distrustOfHome(const fs::path& home)
{
    struct stat status;
    if (lstat(home.c_str(), &status) != 0)
        return {};
    return S_ISLNK(status.st_mode) ? "is a symbolic link" : distrustOf(status);
}

/// What lies in the home is judged by itself, never by what a link leads to; empty when it is missing.
std::string distrustOfEntry(const fs::path& path, bool mustBeReal)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return {};
    if (mustBeReal && S_ISLNK(status.st_mode))
        return "is a symbolic link";
    return distrustOf(status);
}

[[noreturn]] void refuse(const fs::path& path, std::string_view distrust)
{
    throw UnsafeHomeError(fmt::format("{} {}, so it is not used", path.string(), distrust));
}

bool isTrustedOwner(uid_t owner)
{
    return owner == kAdministrator || owner == geteuid();
}

/// Whether the group is the user's alone: it lists no other member, and no other user has it as the group of a
/// login. A group that the system does not know may hold anyone.
bool isUsersOwnGroup(gid_t group)
{
    const struct group* entry = getgrgid(group);
    if (!entry)
        return false;
    const struct passwd* user = getpwuid(geteuid());
    const std::string name = user ? user->pw_name : "";
    for (char** member = entry->gr_mem; *member; ++member)
        if (name != *member)
            return false;
    bool alone = true;
    setpwent();
    while (const struct passwd* other = getpwent())
        alone = alone && (other->pw_gid != group || other->pw_uid == geteuid());
    endpwent();
    return alone;
}

/// A folder on the way to the home, or a link there, decides where the way leads. Whoever may rename what lies in a
/// folder can put another home in the place of the user's; the sticky bit keeps others from renaming what is not
/// theirs. A folder that the user's own group may write is allowed: under a umask of 002 with a group for each user,
/// every user's folders are.
std::string distrustOnTheWay(const struct stat& status)
{
    if (!isTrustedOwner(status.st_uid))
        return fmt::format("{}belongs to another user (uid {})",
                           S_ISLNK(status.st_mode) ? "is a symbolic link that " : "", status.st_uid);
    if (!S_ISDIR(status.st_mode) || (status.st_mode & S_ISVTX))
        return {};
    if (status.st_mode & S_IWOTH)
        return fmt::format("may be written by others without the sticky bit (mode {:04o})", status.st_mode & ALLPERMS);
    if ((status.st_mode & S_IWGRP) && !isUsersOwnGroup(status.st_gid))
        return fmt::format("may be written by a group that others are in, without the sticky bit (gid {}, mode {:04o})",
                           status.st_gid, status.st_mode & ALLPERMS);
    return {};
}

/// Puts the parts of a path onto the stack of those still to walk, the first on top.
void pushParts(std::vector<fs::path>& pending, const fs::path& path)
{
    const fs::path relative = path.relative_path();
    std::vector<fs::path> parts(relative.begin(), relative.end());
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

/// The real path of the home, found a part at a time so that each folder and link on the way is judged where it is
/// met. Whatever is missing is taken as it stands: whoever opens it then reports it.
fs::path realHome(const fs::path& configured)
{
    std::vector<fs::path> pending;
    pushParts(pending, configured);
    fs::path real = "/";
    int links = 0;
    while (!pending.empty()) {
        const fs::path part = pending.back();
        pending.pop_back();
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            real = real.parent_path();
            continue;
        }
        struct stat status;
        if (lstat((real / part).c_str(), &status) != 0) {
            for (real /= part; !pending.empty(); pending.pop_back())
                real /= pending.back();
            return real.lexically_normal();
        }
        const bool isOnTheWay = S_ISLNK(status.st_mode) || !pending.empty();
        if (const std::string distrust = isOnTheWay ? distrustOnTheWay(status) : ""; !distrust.empty())
            refuse(real / part, distrust);
        if (!S_ISLNK(status.st_mode)) {
            real /= part;
            continue;
        }
        if (++links > kMostLinksOnTheWay)
            refuse(configured, "leads through too many symbolic links");
        std::error_code error;
        const fs::path target = fs::read_symlink(real / part, error);
        if (error)
            refuse(real / part, "cannot be followed: " + error.message());
        if (target.is_absolute())
            real = "/";
        pushParts(pending, target);
    }
    return real;
}

/// False when a folder went away during the walk, which then is incomplete.
bool walkBelow(const fs::path& home)
{
    std::error_code error;
    auto entry = fs::recursive_directory_iterator(home, fs::directory_options::skip_permission_denied, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        const fs::path& path = entry->path();
        const bool mustBeReal = entry.depth() == 0 && isOwnEntry(path.filename().string());
        if (const std::string distrust = distrustOfEntry(path, mustBeReal); !distrust.empty())
            refuse(path, distrust);
    }
    return !error;
}

void checkBelow(const fs::path& home)
{
    for (int attempt = 0; attempt < kWalkAttempts; ++attempt) {
        if (walkBelow(home))
            return;
    }
}

/// Nothing that the process makes may be written by others, whatever the umask it was started with.
void keepOthersFromWriting()
{
    const mode_t mask = umask(0);
    umask(mask | S_IWGRP | S_IWOTH);
}

/// The homes that this process has walked through, each by the path it was named by and by its real path. What lies
/// below a home that is the user's alone cannot change, and neither can the way to it.
struct CheckedHomes {
    std::mutex mutex;
    std::map<fs::path, fs::path> realPaths;
};

CheckedHomes& checkedHomes()
{
    static auto& checked = *new CheckedHomes;
    return checked;
}

std::optional<fs::path> checkedHome(const fs::path& configured)
{
    CheckedHomes& checked = checkedHomes();
    const std::lock_guard lock(checked.mutex);
    const auto known = checked.realPaths.find(configured);
    return known == checked.realPaths.end() ? std::nullopt : std::optional(known->second);
}

fs::path absoluteConfiguredHome()
{
    std::error_code ignored;
    fs::path home = fs::absolute(configuredHome(), ignored);
    return home.has_filename() ? home : home.parent_path();
}

void makeHomeWhenMissing(const fs::path& home)
{
    // Whoever opens a file in a home that cannot be made reports that file.
    std::error_code ignored;
    if (!fs::is_directory(home, ignored)) {
        // Whoever may write a folder above the home can put another home in its place.
        keepOthersFromWriting();
        fs::create_directories(home.parent_path(), ignored);
        mkdir(home.c_str(), S_IRWXU);
    }
}

} // namespace

fs::path homeFolder()
{
    const fs::path configured = absoluteConfiguredHome();
    const std::optional<fs::path> checked = checkedHome(configured);
    makeHomeWhenMissing(checked.value_or(configured));
    if (checked)
        return *checked;
    // As the check will name it, so that whoever compares the home before and after the check finds it the same.
    std::error_code error;
    const fs::path real = fs::weakly_canonical(configured, error);
    return error ? configured : real;
}

fs::path trustedHome()
{
    const fs::path configured = absoluteConfiguredHome();
    const std::optional<fs::path> known = checkedHome(configured);
    makeHomeWhenMissing(known.value_or(configured));
    const fs::path home = known ? *known : realHome(configured);
    if (const std::string distrust = distrustOfHome(home); !distrust.empty())
        throw UnsafeHomeError(fmt::format("the home {} {}, so it is not used", home.string(), distrust));
    if (known)
        return home;
    CheckedHomes& checked = checkedHomes();
    const std::lock_guard lock(checked.mutex);
    keepOthersFromWriting();
    checkBelow(home);
    checked.realPaths.emplace(configured, home);
    checked.realPaths.emplace(home, home);
    return home;
}

fs::path openHome()
{
    const fs::path home = trustedHome();
    setenv("TARVO_HOME", home.c_str(), 1);
    return home;
}

bool acceptHome(std::string_view program)
{
    try {
        openHome();
        return true;
    } catch (const UnsafeHomeError& error) {
        fmt::print(stderr, "{}: {}\n", program, error.what());
        return false;
    }
}

fs::path privateHomeFile(std::string_view name)
{
    const fs::path file = trustedHome() / name;
    if (const std::string distrust = distrustOfEntry(file, true); !distrust.empty())
        refuse(file, distrust);
    for (std::string_view suffix : kSideFileSuffixes) {
        const fs::path side = file.string() + std::string(suffix);
        if (const std::string distrust = distrustOfEntry(side, true); !distrust.empty())
            refuse(side, distrust);
    }
    return file;
}

void runSeedingStep(std::string_view name, const std::function<bool()>& isNeeded, const std::function<void()>& seed)
{
    if (!isNeeded())
        return;
    const FileDescriptor lock = lockFile(homeFolder() / (".seeding-" + std::string(name)), LockWait::Wait);
    if (isNeeded())
        seed();
}

} // namespace host
