#include "host/home.h"

#include "host/files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

void runSeedingStep(std::string_view name, const std::function<bool()>& isNeeded, const std::function<void()>& seed)
{
    if (!isNeeded())
        return;
    const FileDescriptor lock = lockFile(homeFolder() / (".seeding-" + std::string(name)), LockWait::Wait);
    if (isNeeded())
        seed();
}

} // namespace host
