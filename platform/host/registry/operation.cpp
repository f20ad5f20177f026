#include "host/registry/operation.h"

#include "host/ascii.h"
#include "host/handle_table.h"
#include "host/home.h"
#include "host/registry/security.h"
#include "host/registry/seed.h"

#include <fmt/core.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace host::registry {
namespace {

constexpr REGSAM kNoRights = KEY_WOW64_64KEY | KEY_WOW64_32KEY | MAXIMUM_ALLOWED;

struct Process {
    std::mutex mutex;
    std::filesystem::path file;
    pid_t pid = 0;
    std::unique_ptr<Hive> hive;
    /// A damaged file, and what is wrong with it, which every later call gives until another file takes its place.
    std::filesystem::path damagedFile;
    ino_t damagedInode = 0;
    std::string damage;
    bool isDamageTold = false;
    std::vector<std::unique_ptr<Hive>> inheritedHives;
    HandleTable<OpenKey> handles;
    std::map<HKEY, OpenKey> overriddenRoots;
};

/// Never destroyed, since the destructors of other libraries' statics still close their keys.
Process& process()
{
    static auto* process = new Process;
    return *process;
}

/// The connection stays open for the keys that are closed later still, but the log goes back into the file, so
/// that registry.db holds the registry on its own, as a copy or a backup takes it.
struct FoldLogAtExit {
    ~FoldLogAtExit()
    {
        Process& state = process();
        const std::unique_lock lock(state.mutex, std::try_to_lock);
        if (lock && state.hive && state.pid == getpid())
            state.hive->database().foldLog();
    }
} foldLogAtExit;

void forgetHandles(Process& state)
{
    state.overriddenRoots.clear();
    while (state.handles.size() > 0)
        state.handles.remove(state.handles.begin()->first);
}

/// A file of no bytes, with no log beside it that would fill it, holds no registry: SQLite takes it for a new one.
bool isEmptyFile(const std::filesystem::path& file)
{
    std::error_code missing;
    const bool isEmpty = std::filesystem::file_size(file, missing) == 0 && !missing;
    const bool hasLog = std::filesystem::file_size(file.native() + "-wal", missing) > 0 && !missing;
    return isEmpty && !hasLog;
}

/// 0 for a missing file.
ino_t inodeOf(const std::filesystem::path& file)
{
    struct stat status;
    return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

/// A damaged registry is neither read nor written again by the process, so that nothing spreads the damage; the last
/// connection would even fold its log into the file. Said once on stderr, unless a caller asks for it to say it.
struct DamagedRegistry : std::runtime_error {
    using std::runtime_error::runtime_error;
};

thread_local bool isAskingForProblem = false;

[[noreturn]] void refuseDamaged(Process& state, const std::filesystem::path& file, Hive& hive, const SqliteError& error)
{
    hive.database().keepLogOnClose();
    state.damagedFile = file;
    state.damagedInode = inodeOf(file);
    state.damage =
        fmt::format("{}: the registry is damaged, and nothing is written to it ({})", file.string(), error.what());
    if (!std::exchange(state.isDamageTold, true) && !isAskingForProblem)
        fmt::print(stderr, "{}: {}\n", program_invocation_short_name, state.damage);
    throw DamagedRegistry(state.damage);
}

/// The hive of the present home. A connection that came through a fork may be neither used nor closed.
Hive& currentHive()
{
    Process& state = process();
    const std::filesystem::path file = Operation::file();
    if (state.hive && state.pid != getpid())
        state.inheritedHives.push_back(std::move(state.hive));
    if (state.damagedFile == file && inodeOf(file) == state.damagedInode)
        throw DamagedRegistry(state.damage);
    if (state.hive && state.file == file)
        return *state.hive;

    const bool wasEmpty = isEmptyFile(file);
    auto hive = std::make_unique<Hive>(file, Database::Access::Create);
    // A damage shows only when its page is read, perhaps after other pages were written: all of them are read first.
    try {
        hive->database().checkSound();
    } catch (const SqliteError& error) {
        if (error.isDamage())
            refuseDamaged(state, file, *hive, error);
        throw;
    }
    hive->database().useWriteAheadLog();
    hive->database().executeScript("PRAGMA synchronous = NORMAL");
    if (seed(*hive) && wasEmpty)
        fmt::print(stderr, "{}: {} was empty, so it is made anew as a new home's\n", program_invocation_short_name,
                   file.string());
    if (state.file != file)
        forgetHandles(state);
    state.file = file;
    state.pid = getpid();
    state.hive = std::move(hive);
    return *state.hive;
}

/// Null for a predefined root that stands for itself.
const OpenKey* storedKeyOf(HKEY handle)
{
    if (const auto found = process().overriddenRoots.find(handle); found != process().overriddenRoots.end())
        return &found->second;
    const OpenKey* key = process().handles.find(handle);
    if (!key && !locationOfRoot(handle))
        throw Failure(ERROR_INVALID_HANDLE);
    return key;
}

REGSAM allowedOn(const Key& key)
{
    const std::optional<AccessList> list = AccessList::fromDescriptor(key.descriptor);
    return list ? list->rightsOf(currentIdentity()) : 0;
}

thread_local std::string failureOfThisThread;

/// The file's name comes first, unless the reason gives it already.
std::string describe(const std::exception& error)
{
    if (dynamic_cast<const UnsafeHomeError*>(&error) || dynamic_cast<const DamagedRegistry*>(&error))
        return error.what();
    return fmt::format("{}: {}", (homeFolder() / Operation::kFileName).string(), error.what());
}

void require(REGSAM rights, REGSAM granted)
{
    if (rights & ~granted)
        throw Failure(ERROR_ACCESS_DENIED);
}

} // namespace

std::filesystem::path Operation::file()
{
    return privateHomeFile(kFileName);
}

std::string Operation::takeFailure()
{
    return std::exchange(failureOfThisThread, {});
}

std::string Operation::problem()
{
    takeFailure();
    isAskingForProblem = true;
    const LSTATUS status = read([](Operation& operation) {
        operation.keyOf(HKEY_LOCAL_MACHINE, 0);
        return ERROR_SUCCESS;
    });
    isAskingForProblem = false;
    return status == ERROR_REGISTRY_IO_FAILED ? takeFailure() : std::string();
}

LSTATUS Operation::run(Transaction::Kind kind, const std::function<LSTATUS(Operation&)>& body) noexcept
{
    try {
        const std::scoped_lock lock(process().mutex);
        try {
            Operation operation(currentHive());
            Transaction transaction(operation.hive_.database(), kind);
            const LSTATUS status = body(operation);
            transaction.commit();
            if (operation.handedOut_)
                *operation.result_ = process().handles.add(std::move(*operation.handedOut_));
            return status;
        } catch (const SqliteError& error) {
            // The damage may lie in another file, such as a subtree's.
            Process& state = process();
            if (!error.isDamage() || !state.hive)
                throw;
            try {
                state.hive->database().checkSound();
            } catch (const SqliteError& own) {
                if (!own.isDamage())
                    throw;
                const std::unique_ptr<Hive> damaged = std::move(state.hive);
                refuseDamaged(state, state.file, *damaged, own);
            }
            throw;
        }
    } catch (const Failure& failure) {
        return failure.status;
    } catch (const std::exception& error) {
        try {
            failureOfThisThread = describe(error);
        } catch (const std::exception&) {
        }
        return ERROR_REGISTRY_IO_FAILED;
    }
}

LSTATUS Operation::read(const std::function<LSTATUS(Operation&)>& body) noexcept
{
    return run(Transaction::Kind::Read, body);
}

LSTATUS Operation::write(const std::function<LSTATUS(Operation&)>& body) noexcept
{
    return run(Transaction::Kind::Write, body);
}

OpenKey Operation::keyOf(HKEY handle, REGSAM rights)
{
    const OpenKey* stored = storedKeyOf(handle);
    OpenKey key = stored ? *stored : openAt(*locationOfRoot(handle), MAXIMUM_ALLOWED);
    std::optional<Key> present = hive_.find(key.key.id);
    if (!present)
        throw Failure(ERROR_KEY_DELETED);
    require(rights, key.granted);
    key.key = std::move(*present);
    return key;
}

Path Operation::physicalPathOf(HKEY handle)
{
    const OpenKey* stored = storedKeyOf(handle);
    return stored ? stored->physicalPath : physicalPathOf(*locationOfRoot(handle));
}

Location Operation::locate(HKEY handle, std::string_view subKey, REGSAM access)
{
    return below(keyOf(handle, 0).location, subKey, access);
}

/// A class is the user's when it exists there. A new one is the user's only when its parent exists there alone.
Path Operation::physicalPathOf(const Location& location)
{
    if (!location.isClass)
        return location.path;
    const Path user = userClassPath(location.path);
    const Path machine = machineClassPath(location.path);
    const size_t missingForUser = user.size() - hive_.walk(user).size();
    const size_t missingForMachine = machine.size() - hive_.walk(machine).size();
    const bool isUsers = (missingForUser == 0 && !location.path.empty()) || missingForUser < missingForMachine;
    return isUsers ? user : machine;
}

OpenKey Operation::openAt(const Location& location, REGSAM access)
{
    Path path = physicalPathOf(location);
    const std::vector<Key> keys = hive_.walk(path);
    if (keys.size() < path.size())
        throw Failure(ERROR_FILE_NOT_FOUND);
    for (size_t i = 0; i < keys.size(); ++i)
        path[i] = keys[i].name;

    const REGSAM allowed = allowedOn(keys.back());
    require(access & ~kNoRights, allowed);
    return {keys.back(), std::move(path), location, access & MAXIMUM_ALLOWED ? allowed : access & ~kNoRights};
}

OpenKey Operation::open(HKEY handle, std::string_view subKey, REGSAM access)
{
    return openAt(locate(handle, subKey, access), access);
}

OpenKey Operation::create(HKEY handle, std::string_view subKey, REGSAM access, DWORD* disposition)
{
    const Location location = locate(handle, subKey, access);
    const Path path = physicalPathOf(location);
    if (path.size() > Hive::kMaxDepth)
        throw Failure(ERROR_INVALID_PARAMETER);

    std::vector<Key> keys = hive_.walk(path);
    const bool isNew = keys.size() < path.size();
    if (isNew)
        require(KEY_CREATE_SUB_KEY, keys.empty() ? 0 : allowedOn(keys.back()));
    while (keys.size() < path.size())
        keys.push_back(hive_.addKey(keys.back().id, path[keys.size()], keys.back().descriptor));

    OpenKey key = openAt(location, access);
    if (disposition)
        *disposition = isNew ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return key;
}

std::vector<Key> Operation::subKeysOf(const OpenKey& key)
{
    if (!key.location.isClass)
        return hive_.children(key.key.id);

    std::map<std::string, Key, LessIgnoringCase> byName;
    for (const Path& side : {userClassPath(key.location.path), machineClassPath(key.location.path)}) {
        const std::vector<Key> keys = hive_.walk(side);
        if (keys.size() < side.size())
            continue;
        for (const Key& child : hive_.children(keys.back().id))
            byName.try_emplace(child.name, child);
    }
    std::vector<Key> merged;
    for (auto& [name, child] : byName)
        merged.push_back(std::move(child));
    return merged;
}

void Operation::handOut(OpenKey key, HKEY* result)
{
    if (!result)
        throw Failure(ERROR_INVALID_PARAMETER);
    handedOut_ = std::move(key);
    result_ = result;
}

void Operation::close(HKEY handle)
{
    if (!locationOfRoot(handle) && !process().handles.remove(handle))
        throw Failure(ERROR_INVALID_HANDLE);
}

void Operation::overrideRoot(HKEY root, HKEY replacement)
{
    if (!locationOfRoot(root))
        throw Failure(ERROR_INVALID_HANDLE);
    if (replacement == 0)
        process().overriddenRoots.erase(root);
    else
        process().overriddenRoots.insert_or_assign(root, keyOf(replacement, 0));
}

} // namespace host::registry
