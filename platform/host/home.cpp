#include "host/home.h"

#include "host/files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include <cstdlib>
#include <mutex>
#include <set>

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

/// The home itself may be reached through a link of the user's; empty when it is missing.
std::string distrustOfHome(const fs::path& home)
{
    struct stat status;
    return stat(home.c_str(), &status) == 0 ? distrustOf(status) : std::string();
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

/// The homes that this process has walked through; what lies below a home that is the user's alone cannot change.
struct CheckedHomes {
    std::mutex mutex;
    std::set<fs::path> homes;
};

CheckedHomes& checkedHomes()
{
    static auto& checked = *new CheckedHomes;
    return checked;
}

} // namespace

fs::path homeFolder()
{
    // Whoever opens a file in a home that cannot be made reports that file.
    std::error_code ignored;
    fs::path home = fs::absolute(configuredHome(), ignored);
    if (!home.has_filename())
        home = home.parent_path();
    if (!fs::is_directory(home, ignored)) {
        // Whoever may write a folder above the home can put another home in its place.
        keepOthersFromWriting();
        fs::create_directories(home.parent_path(), ignored);
        mkdir(home.c_str(), S_IRWXU);
    }
    return home;
}

fs::path trustedHome()
{
    const fs::path home = homeFolder();
    if (const std::string distrust = distrustOfHome(home); !distrust.empty())
        throw UnsafeHomeError(fmt::format("the home {} {}, so it is not used", home.string(), distrust));
    CheckedHomes& checked = checkedHomes();
    const std::lock_guard lock(checked.mutex);
    if (!checked.homes.contains(home)) {
        keepOthersFromWriting();
        checkBelow(home);
        checked.homes.insert(home);
    }
    return home;
}

bool acceptHome(std::string_view program)
{
    try {
        trustedHome();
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
