#include "host/home.h"

#include "host/files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include <cstdlib>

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

/// Why the user must not trust it; empty when it is the user's alone or missing.
std::string distrustOf(const fs::path& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return {};
    if (status.st_uid != geteuid())
        return fmt::format("belongs to another user (uid {})", status.st_uid);
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return fmt::format("may be written by others (mode {:04o})", status.st_mode & ALLPERMS);
    return {};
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
        fs::create_directories(home.parent_path(), ignored);
        mkdir(home.c_str(), S_IRWXU);
    }
    return home;
}

fs::path privateHomeFile(std::string_view name)
{
    const fs::path home = homeFolder();
    if (const std::string distrust = distrustOf(home); !distrust.empty())
        throw UnsafeHomeError(fmt::format("the home {} {}, so it is not used", home.string(), distrust));
    const fs::path file = home / name;
    if (const std::string distrust = distrustOf(file); !distrust.empty())
        throw UnsafeHomeError(fmt::format("{} {}, so it is not used", file.string(), distrust));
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
