#include "host/home.h"

#include "host/files.h"
#include "host/scope_guard.h"
#include "host/sqlite.h"

#include <acl/libacl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include <cerrno>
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

// What the lookups of users and groups are first given for the texts of an entry; they ask for more when needed.
constexpr size_t kEntryStorage = 4096;

/// Runs a lookup of the system's lists with storage that grows until the entry fits; false when there is none.
template <typename Entry, typename LookUp>
bool lookUp(Entry& entry, std::vector<char>& storage, LookUp&& lookUpInto)
{
    storage.resize(kEntryStorage);
    for (;;) {
        Entry* result = nullptr;
        const int error = lookUpInto(&entry, storage.data(), storage.size(), &result);
        if (error != ERANGE)
            return error == 0 && result;
        storage.resize(storage.size() * 2);
    }
}

// The lookups below have storage of their own, as other threads may look up users and groups meanwhile.

std::optional<passwd> userOf(uid_t user, std::vector<char>& storage)
{
    passwd entry{};
    const bool found = lookUp(entry, storage, [&](passwd* into, char* buffer, size_t size, passwd** result) {
        return getpwuid_r(user, into, buffer, size, result);
    });
    return found ? std::optional(entry) : std::nullopt;
}

fs::path userFolder()
{
    if (const char* home = environmentValue("HOME"))
        return home;
    std::vector<char> storage;
    const std::optional<passwd> user = userOf(getuid(), storage);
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
// How the words of a home that is refused end; such a home is never taken for one that cannot be written.
constexpr std::string_view kRefusal = ", so it is not used";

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

bool isTrustedOwner(uid_t owner)
{
    return owner == kAdministrator || owner == geteuid();
}

/// Whether no user but this one has the group as the group of a login. The walk through the list of users has one
/// position in the process, so one thread at a time walks it.
bool isNoOtherUsersLoginGroup(gid_t group)
{
    static std::mutex walking;
    const std::lock_guard lock(walking);
    std::vector<char> storage(kEntryStorage);
    bool alone = true;
    setpwent();
    for (;;) {
        passwd entry{};
        passwd* other = nullptr;
        const int error = getpwent_r(&entry, storage.data(), storage.size(), &other);
        if (error == ERANGE) {
            storage.resize(storage.size() * 2);
            continue;
        }
        if (error != 0 || !other)
            break;
        alone = alone && (other->pw_gid != group || other->pw_uid == geteuid());
    }
    endpwent();
    return alone;
}

/// Whether the group is the user's alone: it lists no other member, and no other user has it as the group of a
/// login. A group that the system does not know may hold anyone.
bool isUsersOwnGroup(gid_t group)
{
    std::vector<char> groupStorage;
    struct group entry {};
    const bool known =
        lookUp(entry, groupStorage, [&](struct group* into, char* buffer, size_t size, struct group** result) {
            return getgrgid_r(group, into, buffer, size, result);
        });
    if (!known)
        return false;
    std::vector<char> userStorage;
    const std::optional<passwd> user = userOf(geteuid(), userStorage);
    const std::string name = user ? user->pw_name : "";
    for (char** member = entry.gr_mem; *member; ++member)
        if (name != *member)
            return false;
    return isNoOtherUsersLoginGroup(group);
}

/// What an entry of an access list names: a user's or a group's id.
template <typename Id>
Id qualifierOf(acl_entry_t entry)
{
    void* qualifier = acl_get_qualifier(entry);
    if (!qualifier)
        return static_cast<Id>(-1);
    const Id id = *static_cast<const Id*>(qualifier);
    acl_free(qualifier);
    return id;
}

/// Whom else than the user and the user's own group the access list of the file lets write it, through an entry
/// that names a user or a group; empty for nobody. The mask limits every such entry. The owner, the owning group and
/// others are the mode's to say, and a file system without access lists leaves it all to the mode.
std::string distrustOfAccessList(const fs::path& path)
{
    const acl_t list = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (!list)
        return {};
    const ScopeGuard freeList([&] { acl_free(list); });
    bool maskLetsWrite = true;
    std::string distrust;
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(list, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        acl_permset_t rights = nullptr;
        if (acl_get_tag_type(entry, &tag) != 0 || acl_get_permset(entry, &rights) != 0)
            continue;
        const bool letsWrite = acl_get_perm(rights, ACL_WRITE) == 1;
        if (tag == ACL_MASK)
            maskLetsWrite = letsWrite;
        if (!letsWrite || !distrust.empty())
            continue;
        if (tag == ACL_USER) {
            if (const auto user = qualifierOf<uid_t>(entry); user != geteuid())
                distrust = fmt::format("may be written by another user through its access list (uid {})", user);
        } else if (tag == ACL_GROUP) {
            if (const auto group = qualifierOf<gid_t>(entry); !isUsersOwnGroup(group))
                distrust =
                    fmt::format("may be written by a group that others are in through its access list (gid {})", group);
        }
    }
    return maskLetsWrite ? distrust : std::string();
}

/// Why the user must not trust what lies in the home; empty when it is the user's alone.
std::string distrustOf(const fs::path& path, const struct stat& status)
{
    if (status.st_uid != geteuid())
        return fmt::format("belongs to another user (uid {})", status.st_uid);
    // A link has no mode of its own, and a socket is reached only through its folder.
    if (S_ISLNK(status.st_mode) || S_ISSOCK(status.st_mode))
        return {};
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return fmt::format("may be written by others (mode {:04o})", status.st_mode & ALLPERMS);
    return distrustOfAccessList(path);
}

/// The home, by its real path; empty when it is missing.
std::string distrustOfHome(const fs::path& home)
{
    struct stat status;
    if (lstat(home.c_str(), &status) != 0)
        return {};
    return S_ISLNK(status.st_mode) ? "is a symbolic link" : distrustOf(home, status);
}

/// What lies in the home is judged by itself, never by what a link leads to; empty when it is missing.
std::string distrustOfEntry(const fs::path& path, bool mustBeReal)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return {};
    if (mustBeReal && S_ISLNK(status.st_mode))
        return "is a symbolic link";
    return distrustOf(path, status);
}

[[noreturn]] void refuse(const fs::path& path, std::string_view distrust)
{
    throw UnsafeHomeError(fmt::format("{} {}{}", path.string(), distrust, kRefusal));
}

/// A folder on the way to the home, or a link there, decides where the way leads. Whoever may rename what lies in a
/// folder can put another home in the place of the user's; the sticky bit keeps others from renaming what is not
/// theirs. A folder that the user's own group may write is allowed: under a umask of 002 with a group for each user,
/// every user's folders are.
std::string distrustOnTheWay(const fs::path& path, const struct stat& status)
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
    return distrustOfAccessList(path);
}

/// A folder or file outside the home that the user's programs write, as a project's, may also be the
/// administrator's, and the user's own group may write it, as under a umask of 002 it does.
std::string distrustOfUsersOwn(const fs::path& path, const struct stat& status)
{
    if (!isTrustedOwner(status.st_uid))
        return fmt::format("belongs to another user (uid {})", status.st_uid);
    if (status.st_mode & S_IWOTH)
        return fmt::format("may be written by others (mode {:04o})", status.st_mode & ALLPERMS);
    if ((status.st_mode & S_IWGRP) && !isUsersOwnGroup(status.st_gid))
        return fmt::format("may be written by a group that others are in (gid {}, mode {:04o})", status.st_gid,
                           status.st_mode & ALLPERMS);
    return distrustOfAccessList(path);
}

/// Puts the parts of a path onto the stack of those still to walk, the first on top.
void pushParts(std::vector<fs::path>& pending, const fs::path& path)
{
    const fs::path relative = path.relative_path();
    std::vector<fs::path> parts(relative.begin(), relative.end());
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
}

/// The real path of the home, or of a folder like it, found a part at a time so that each folder and link on the way
/// is judged where it is met. Whatever is missing is taken as it stands.
fs::path realPath(const fs::path& configured)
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
        if (const std::string distrust = isOnTheWay ? distrustOnTheWay(real / part, status) : ""; !distrust.empty())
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

/// The identity of a folder on its disk, which a folder made again in its place does not share.
using FolderIdentity = std::pair<dev_t, ino_t>;

std::optional<FolderIdentity> identityOf(const fs::path& folder)
{
    struct stat status;
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return FolderIdentity(status.st_dev, status.st_ino);
}

/// The homes that this process has walked through, each by the path it was named by and by its real path. What lies
/// below a home that is the user's alone cannot change, and neither can the way to it.
struct CheckedHomes {
    std::mutex mutex;
    std::map<fs::path, fs::path> realPaths;
    /// Of each real path, the folder that was checked.
    std::map<fs::path, std::optional<FolderIdentity>> identities;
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

/// Makes what is missing of the home's real path, whose every folder that is there has been judged: each new folder
/// for its owner alone, whatever the umask or the access list that the folder above hands down, which overrides the
/// umask and which the new folder would hand down to all that is made in it.
void makeHomeWhenMissing(const fs::path& home)
{
    if (struct stat status; stat(home.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return;
    fs::path folder = home.root_path();
    for (const fs::path& part : home.relative_path()) {
        folder /= part;
        if (struct stat status; lstat(folder.c_str(), &status) == 0)
            continue;
        if (errno == ENOENT && mkdir(folder.c_str(), S_IRWXU) == 0) {
            chmod(folder.c_str(), S_IRWXU);
            acl_delete_def_file(folder.c_str());
        } else if (errno != EEXIST) {
            const std::string reason = std::generic_category().message(errno);
            throw UnsafeHomeError(folder == home ? fmt::format("the home {} cannot be made: {}", home.string(), reason)
                                                 : fmt::format("{} cannot be made for the home {}: {}", folder.string(),
                                                               home.string(), reason));
        }
    }
}

} // namespace

fs::path homeFolder()
{
    const fs::path configured = absoluteConfiguredHome();
    const std::optional<fs::path> checked = checkedHome(configured);
    try {
        // As the check will name it, so that whoever compares the home before and after the check finds it the same.
        const fs::path home = checked ? *checked : realPath(configured);
        makeHomeWhenMissing(home);
        return home;
    } catch (const UnsafeHomeError&) {
        // The check names what is wrong; until then the home is neither made nor followed further.
        return checked.value_or(configured);
    }
}

fs::path trustedHome()
{
    const fs::path configured = absoluteConfiguredHome();
    const std::optional<fs::path> known = checkedHome(configured);
    const fs::path home = known ? *known : realPath(configured);
    makeHomeWhenMissing(home);
    if (const std::string distrust = distrustOfHome(home); !distrust.empty())
        throw UnsafeHomeError(fmt::format("the home {} {}{}", home.string(), distrust, kRefusal));
    if (known)
        return home;
    CheckedHomes& checked = checkedHomes();
    const std::lock_guard lock(checked.mutex);
    keepOthersFromWriting();
    checkBelow(home);
    checked.realPaths.emplace(configured, home);
    checked.realPaths.emplace(home, home);
    checked.identities.emplace(home, identityOf(home));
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

bool homeRemovedSinceOpened()
{
    const std::optional<fs::path> home = checkedHome(absoluteConfiguredHome());
    if (!home)
        return false;
    CheckedHomes& checked = checkedHomes();
    const std::lock_guard lock(checked.mutex);
    const auto opened = checked.identities.find(*home);
    return opened != checked.identities.end() && opened->second != identityOf(*home);
}

fs::path trustedWayTo(const fs::path& path)
{
    return realPath(path);
}

void checkUsersOwn(const fs::path& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return;
    fs::path real = path;
    if (S_ISLNK(status.st_mode)) {
        real = realPath(path);
        if (lstat(real.c_str(), &status) != 0)
            return;
    }
    if (const std::string distrust = distrustOfUsersOwn(real, status); !distrust.empty())
        refuse(real, distrust);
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

HomeWriteFailure homeWriteFailureOf(std::string_view failure)
{
    if (failure.find(kFullDiskWords) != std::string_view::npos)
        return HomeWriteFailure::FullDisk;
    if (failure.ends_with(kRefusal))
        return HomeWriteFailure::Other;
    const fs::path home = homeFolder();
    const auto mayNotWrite = [](const fs::path& path) {
        return access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
    };
    if (mayNotWrite(home))
        return HomeWriteFailure::ReadOnly;
    for (std::string_view own : kOwnEntries) {
        if (!own.ends_with(".db"))
            continue;
        const fs::path file = home / own;
        if (mayNotWrite(file))
            return HomeWriteFailure::ReadOnly;
        for (std::string_view suffix : kSideFileSuffixes) {
            if (mayNotWrite(file.native() + std::string(suffix)))
                return HomeWriteFailure::ReadOnly;
        }
    }
    return HomeWriteFailure::Other;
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
