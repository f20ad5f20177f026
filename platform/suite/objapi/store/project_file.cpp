#include "suite/objapi/store/project_file.h"

#include "host/ascii.h"
#include "host/code_page.h"
#include "host/files.h"
#include "host/home.h"
#include "host/scope_guard.h"
#include "suite/objapi/project.h"
#include "suite/objapi/store/call.h"
#include "suite/objapi/store/object_types.h"
#include "suite/objapi/store/source_files.h"
#include "suite/objapi/store/tables.h"

#include <fmt/core.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace objapi {
namespace {

namespace fs = std::filesystem;
using Access = host::Database::Access;

constexpr const char* kFileName = "project.db";
constexpr const char* kSourcesFolder = "sources";
constexpr const char* kGone = "the project has been moved or deleted";
constexpr const char* kReplaced = "the project file was replaced meanwhile";
constexpr const char* kSideFileSuffixes[] = {"-wal", "-shm", "-journal"};

/// The words for a damaged project file, with the ways on that work: the damage never goes by itself, and the sources
/// are files of their own. The database's words, where there are any, end it for a developer.
std::string damagedFileWords(const fs::path& file, std::string_view detail)
{
    std::string words =
        fmt::format("{}: {}, and nothing is written to it; close the project's windows and put its "
                    "folder back from a copy, or make a new project in another folder and import into "
                    "it the sources in {}, which are files of their own",
                    file.string(), kDamagedProjectWords, (file.parent_path() / kSourcesFolder).string());
    if (!detail.empty())
        words += fmt::format(" ({})", detail);
    return words;
}

/// Handles keep their project for the life of the process, but not its descriptors.
constexpr size_t kMaxConnections = 16;

/// The oldest first.
std::vector<ProjectFile*>& connectedFiles()
{
    static auto& files = *new std::vector<ProjectFile*>;
    return files;
}

/// The last connection to close folds the write-ahead log into the file.
struct DisconnectAtExit {
    ~DisconnectAtExit()
    {
        while (!connectedFiles().empty())
            connectedFiles().back()->disconnect();
    }
} disconnectAtExit;

/// Write protection also binds the superuser, whom the system would let through.
bool mayWrite(const fs::path& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           access(path.c_str(), W_OK) == 0;
}

bool mayWriteDatabase(const fs::path& file)
{
    return mayWrite(file) && mayWrite(file.parent_path());
}

/// 0 for a missing file.
uint64_t inodeOf(const fs::path& file)
{
    struct stat status;
    return stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

/// Changes when the file is replaced or written, also in place by another program; zero for a missing file.
std::array<int64_t, 3> stampOf(const fs::path& file)
{
    constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
    struct stat status;
    if (stat(file.c_str(), &status) != 0)
        return {};
    return {static_cast<int64_t>(status.st_ino), status.st_mtim.tv_sec * kNanosecondsPerSecond + status.st_mtim.tv_nsec,
            status.st_size};
}

fs::path logOf(const fs::path& file)
{
    return file.string() + "-wal";
}

/// The file, its log and the log's index.
std::array<fs::path, 3> withSideFiles(const fs::path& file)
{
    return {file, logOf(file), file.string() + "-shm"};
}

/// By inode, as the folder holds them now; without allocating, since each call looks.
std::array<uint64_t, 3> inodesOf(const std::array<fs::path, 3>& files)
{
    return {inodeOf(files[0]), inodeOf(files[1]), inodeOf(files[2])};
}

bool isDamage(const host::SqliteError& error)
{
    return error.code() == SQLITE_CORRUPT || error.code() == SQLITE_NOTADB;
}

bool isFullDisk(const host::SqliteError& error)
{
    return error.code() == SQLITE_FULL ||
           std::string_view(error.what()).find(host::kFullDiskWords) != std::string_view::npos;
}

/// The last connection to close would copy the saves of the log into the damaged file; an empty log it removes, with
/// the other side file that opening made.
void keepLogOfDamagedFile(host::Database& database, const fs::path& file)
{
    std::error_code missing;
    if (fs::file_size(logOf(file), missing) > 0 && !missing)
        database.keepLogOnClose();
}

/// The folders and links on the way to it, and not what it is.
void checkWayIsUsersOwn(const fs::path& path)
{
    try {
        host::trustedWayTo(path);
    } catch (const host::UnsafeHomeError& refusal) {
        throw Failure(refusal.what());
    }
}

/// The project must be the user's as the home is: whoever may change its folder, its file, a side file, which is
/// played back into the file, its sources folder or a source in it decides what the user compiles and downloads. The
/// way to it is judged where the folder was given.
void checkProjectIsUsersOwn(const fs::path& folder)
{
    checkWayIsUsersOwn(folder);
    checkIsUsersOwn(folder);
    const std::string file = (folder / kFileName).string();
    checkIsUsersOwn(file);
    for (const char* suffix : kSideFileSuffixes)
        checkIsUsersOwn(file + suffix);
    const fs::path sources = folder / kSourcesFolder;
    checkIsUsersOwn(sources);
    // Each source is compiled and downloaded as its file holds it, or where its link leads once it is read. What is no
    // regular file is never read as a source, and is refused as such where it would be; but another user's link on the
    // way to it is refused even while it leads nowhere, since its owner may make what it leads to meanwhile.
    std::error_code error;
    for (fs::directory_iterator source(sources, error), end; !error && source != end; source.increment(error)) {
        std::error_code unknown;
        if (source->is_regular_file(unknown))
            checkIsUsersOwn(source->path());
        else if (source->is_symlink(unknown))
            checkWayIsUsersOwn(source->path());
    }
}

/// The folders that a new project needs, which others may not write whatever the folder above hands down.
void makeFolders(const fs::path& folder, std::error_code& error)
{
    fs::path made = folder.root_path();
    for (const fs::path& part : folder.relative_path()) {
        made /= part;
        if (struct stat status; lstat(made.c_str(), &status) == 0)
            continue;
        if (mkdir(made.c_str(), ACCESSPERMS) != 0 && errno != EEXIST) {
            error = {errno, std::generic_category()};
            return;
        }
        host::keepOthersFromWriting(made);
    }
}

/// Without a log there is nothing to share, and no side files need to be made in a protected folder.
Access accessFor(const fs::path& file)
{
    if (mayWriteDatabase(file))
        return Access::ReadWrite;
    return inodeOf(logOf(file)) ? Access::ReadOnly : Access::Immutable;
}

void initialize(host::Database& database, ObjectId id, const Record& record)
{
    host::Transaction transaction(database);
    tables::create(database);
    tables::replace(database, id, nullptr, &record);
    transaction.commit();
}

void applyUpdate(host::Database& database, const ProjectFile::Update& update)
{
    const std::optional<Record> stored = tables::read(database, update.id);
    if (update.isPatch) {
        if (!stored)
            return;
        if (stored->isDamaged)
            throw Failure("an object of the project is damaged");
        Record patched = *stored;
        for (const auto& [slot, value] : update.record->values)
            patched.values[slot] = value;
        return tables::replace(database, update.id, &*stored, &patched);
    }
    const Record* record = update.record;
    const bool takesName = record && (!stored || host::toLower(stored->name) != host::toLower(record->name));
    if (takesName && hasUniqueName(record->type) &&
        !tables::find(database, Key::uniqueName(record->type, record->name)).empty())
        throw Failure(fmt::format("the name '{}' has been taken meanwhile", host::toUtf8(record->name)));
    tables::replace(database, update.id, stored ? &*stored : nullptr, record);
}

/// The file with the side files that SQLite may have left beside it.
void removeDatabase(const fs::path& file)
{
    std::error_code ignored;
    fs::remove(file, ignored);
    for (const char* suffix : kSideFileSuffixes)
        fs::remove(file.string() + suffix, ignored);
}

/// fs::remove takes a folder only while it is empty, so nothing that somebody put there meanwhile is lost.
void removeMadeFolders(const fs::path& folder, const ProjectFile::Created& created)
{
    std::error_code ignored;
    if (created.sources)
        fs::remove(folder / kSourcesFolder, ignored);
    if (created.folder)
        fs::remove(folder, ignored);
}

} // namespace

ProjectFile::Created ProjectFile::create(const fs::path& givenFolder, const Record& root)
{
    std::error_code error;
    // Nothing is made on a way that another user may change, nor in a folder of his.
    const fs::path folder = fs::absolute(givenFolder, error);
    checkProjectIsUsersOwn(folder);
    const fs::path file = folder / kFileName;
    if (inodeOf(file))
        throw Failure(fmt::format("{} already holds a project", folder.string()));

    const Created created{.folder = !fs::exists(folder, error), .sources = !fs::exists(folder / kSourcesFolder, error)};
    makeFolders(folder / kSourcesFolder, error);
    host::ScopeGuard removeFolders([&] { removeMadeFolders(folder, created); });
    if (error || !mayWrite(folder))
        throw Failure(fmt::format("{}: {}", folder.string(), error ? error.message() : "the folder is read-only"));

    const fs::path unfinished = fmt::format("{}.{}.new", file.string(), getpid());
    const host::ScopeGuard cleanUp([&] { removeDatabase(unfinished); });
    try {
        host::Database database(unfinished, Access::Create);
        database.useWriteAheadLog();
        database.executeScript("PRAGMA synchronous = NORMAL");
        initialize(database, kRootId, root);
        // Closing would fold the log into the file without a word when the disk is full, and the log goes below.
        database.foldWholeLog();
    } catch (const host::SqliteError& failure) {
        throw Failure(fmt::format("{}: {}", file.string(), failure.what()));
    }
    // A log that a deleted project has left behind must not be applied to the new one.
    fs::remove(logOf(file), error);
    fs::remove(file.string() + "-shm", error);
    fs::rename(unfinished, file, error);
    if (error)
        throw Failure(fmt::format("{}: {}", file.string(), error.message()));
    removeFolders.dismiss();
    return created;
}

void ProjectFile::discard(const fs::path& folder, const Created& created)
{
    removeDatabase(folder / kFileName);
    removeMadeFolders(folder, created);
}

ProjectFile::ProjectFile(fs::path folder)
    : folder_(std::move(folder)), file_(folder_ / kFileName), withSideFiles_(withSideFiles(file_))
{
    if (!inodeOf(file()))
        throw Failure(fmt::format("{} is not a project", folder_.string()));
    host::ScopeGuard onFailure([this] { disconnect(); });
    const Record* root = record(kRootId);
    if (!root || root->isDamaged || !isEnvironment(root->type))
        throw DamagedProject(damagedFileWords(file(), {}));
    environmentType = root->type;
    onFailure.dismiss();
}

ProjectFile::ProjectFile(ObjectId id, const Record& record)
    : database_(std::make_unique<host::Database>(":memory:", Access::Create))
{
    initialize(*database_, id, record);
}

ProjectFile::~ProjectFile()
{
    disconnect();
}

fs::path ProjectFile::file() const
{
    return folder_ / kFileName;
}

fs::path ProjectFile::fileOf(const Record& source) const
{
    return folder_ / kSourcesFolder / sourceFileName(source.type, source.name);
}

/// As the folder and the file allow now: a connection made for reading is made anew for the next write.
bool ProjectFile::isWritable() const
{
    return folder_.empty() || mayWriteDatabase(file());
}

std::string ProjectFile::absence() const
{
    return folder_.empty() ? std::string() : absenceFrom(folder_);
}

std::string ProjectFile::absenceFrom(const fs::path& folder)
{
    const fs::path file = folder / kFileName;
    return inodeOf(file) ? std::string() : fmt::format("{}: {}", file.string(), kGone);
}

bool ProjectFile::isOutdated() const
{
    return inodeOf(file()) != inode_ || mayWriteDatabase(file()) != connectedForWriting_;
}

std::unique_ptr<host::Database> ProjectFile::openChecked(Access access)
{
    auto database = std::make_unique<host::Database>(file(), access);
    try {
        tables::checkFormat(*database);
        // A damage in the middle of the file shows only when its page is read, perhaps after other pages were written.
        if (const auto stamp = stampOf(file()); stamp != checkedStamp_) {
            database->checkSound();
            checkedStamp_ = stamp;
        }
    } catch (const host::SqliteError& error) {
        if (isDamage(error))
            keepLogOfDamagedFile(*database, file());
        throw;
    }
    return database;
}

void ProjectFile::connect()
{
    Access access = accessFor(file());
    std::unique_ptr<host::Database> database;
    try {
        database = openChecked(access);
    } catch (const host::SqliteError& error) {
        // On a full disk the side files that a writer shares cannot be made, though the project can still be read: as
        // it stands when its log holds nothing, else through the log. Every later call tries to write again.
        if (access != Access::ReadWrite || !isFullDisk(error))
            throw;
        std::error_code missing;
        const bool logHoldsSaves = fs::file_size(logOf(file()), missing) > 0 && !missing;
        access = logHoldsSaves ? Access::ReadOnly : Access::Immutable;
        try {
            database = openChecked(access);
        } catch (const host::SqliteError&) {
            throw error;
        }
        fullDisk_ = error.what();
    }
    if (access == Access::ReadWrite)
        fullDisk_.clear();
    // With a write-ahead log this cannot damage the file: a power cut loses the latest saves, each as a whole.
    database->executeScript("PRAGMA synchronous = NORMAL");

    if (connectedFiles().size() == kMaxConnections)
        connectedFiles().front()->disconnect();
    connectedFiles().push_back(this);
    database_ = std::move(database);
    connectedForWriting_ = access == Access::ReadWrite;
    inode_ = inodeOf(file());
    // Reading the file has opened its log and the index, which the connection keeps for its life.
    connectedInodes_ = inodesOf(withSideFiles_);
    hasSaved_ = false;
}

void ProjectFile::disconnect()
{
    // The last connection to close would copy its log into whatever file now has the name.
    if (database_ && isConnectedToAnotherFile())
        database_->keepLogOnClose();
    std::erase(connectedFiles(), this);
    database_.reset();
    dataVersion_.reset();
}

/// A file that is written in place while it is open, by a disk or by another program, is checked again in a connection
/// of its own: the open one may still hold the pages as they were. A check that finds no memory is made by a later
/// call, and the call that wanted it goes on as before the file changed.
void ProjectFile::checkSoundIfChanged()
{
    if (folder_.empty() || stampOf(file_) == checkedStamp_)
        return;
    try {
        const auto stamp = stampOf(file_);
        host::Database(file_, accessFor(file_)).checkSound();
        checkedStamp_ = stamp;
    } catch (const std::bad_alloc&) {
    }
}

void ProjectFile::forgetDamageOfReplacedFile()
{
    if (damage_.empty())
        return;
    if (const auto stamp = stampOf(file_); stamp != damagedStamp_ && stamp != decltype(stamp){})
        damage_.clear();
}

/// A project file is never empty: a new one takes its place only once its log is folded into it.
bool ProjectFile::isConnectedToAnotherFile() const
{
    if (folder_.empty() || !database_)
        return false;
    struct stat status;
    const bool isEmpty = stat(file_.c_str(), &status) == 0 && status.st_size == 0;
    return inodesOf(withSideFiles_) != connectedInodes_ || isEmpty;
}

/// A file put back from a copy, into the old one or in its place, or emptied, holds none of the pages that the
/// connection has in its log and its cache: were they written into it, by a save, a checkpoint or the close at exit,
/// the file would be undone or destroyed.
void ProjectFile::leaveReplacedFile()
{
    if (!isConnectedToAnotherFile())
        return;
    database_->keepLogOnClose();
    // A file moved away keeps its saves, and one deleted is named as gone.
    if (hasSaved_ && inodeOf(file_)) {
        lost_ = kLostSavesWords;
        isLossTold_ = false;
    }
    disconnect();
    dropCache();
    checkedStamp_ = {};
}

template <typename Action>
decltype(auto) ProjectFile::withDatabase(Action&& action)
{
    if (lookedAtFileInCall_ != CallFrame::currentCall()) {
        lookedAtFileInCall_ = CallFrame::currentCall();
        leaveReplacedFile();
    }
    try {
        return reachDatabase(action);
    } catch (const NameRefused&) {
        throw;
    } catch (const Failure& failure) {
        // Each failure says it until a save has gone on: which of them is shown is the caller's choice.
        if (lost_.empty())
            throw;
        isLossTold_ = true;
        const std::string said = fmt::format("{}; {}", failure.what(), lost_);
        if (dynamic_cast<const DamagedProject*>(&failure))
            throw DamagedProject(said);
        throw Failure(said);
    }
}

template <typename Action>
decltype(auto) ProjectFile::reachDatabase(Action&& action)
{
    forgetDamageOfReplacedFile();
    if (!database_ && damage_.empty())
        checkProjectIsUsersOwn(folder_);
    try {
        if (!damage_.empty())
            throw DamagedProject(damage_);
        // A user who has made a read-only project writable again goes on in it without a restart.
        if (database_ && !connectedForWriting_ && mayWriteDatabase(file()))
            disconnect();
        if (!database_)
            connect();
        return action(*database_);
    } catch (const host::SqliteError& error) {
        if (isDamage(error)) {
            damage_ = damagedFileWords(file(), error.what());
            damagedStamp_ = stampOf(file_);
            if (database_)
                keepLogOfDamagedFile(*database_, file());
            disconnect();
            throw DamagedProject(damage_);
        }
        // A write through a connection that a full disk left for reading fails for the full disk.
        if (error.code() == SQLITE_READONLY && !connectedForWriting_ && !fullDisk_.empty())
            throw Failure(fmt::format("{}: {}", file().string(), fullDisk_));
        // SQLite calls a file that is not there one it cannot open.
        throw Failure(fmt::format("{}: {}", file().string(), inodeOf(file()) ? error.what() : kGone));
    } catch (const DamagedProject&) {
        throw;
    } catch (const std::runtime_error& error) {
        throw Failure(fmt::format("{}: {}", file().string(), error.what()));
    }
}

void ProjectFile::checkSound()
{
    withDatabase([this](host::Database&) { checkSoundIfChanged(); });
}

void ProjectFile::dropCache()
{
    records_.clear();
    searches_.clear();
}

void ProjectFile::dropCacheIfStale()
{
    if (checkedInCall_ == CallFrame::currentCall())
        return;
    const int64_t version = withDatabase([this](host::Database& database) {
        checkSoundIfChanged();
        return tables::dataVersion(database);
    });
    if (version != dataVersion_)
        dropCache();
    dataVersion_ = version;
    checkedInCall_ = CallFrame::currentCall();
}

const Record* ProjectFile::record(ObjectId id)
{
    dropCacheIfStale();
    auto cached = records_.find(id);
    if (cached == records_.end())
        cached = records_.emplace(id, withDatabase([&](auto& database) { return tables::read(database, id); })).first;
    return cached->second ? &*cached->second : nullptr;
}

std::string ProjectFile::damageOf(const Record& record) const
{
    const std::string project = folder_.filename().string();
    const std::string name = host::toUtf8(record.name);
    if (isBlockType(record.type))
        return fmt::format("the stored block {} of {} is damaged; compiling its source again replaces it, or put the "
                           "project folder back from a copy",
                           name, project);
    return fmt::format("the stored object '{}' of {} is damaged; put the project folder back from a copy", name,
                       project);
}

const std::vector<ObjectId>& ProjectFile::find(const Key& key)
{
    dropCacheIfStale();
    auto cached = searches_.find(key);
    if (cached == searches_.end())
        cached =
            searches_.emplace(key, withDatabase([&](auto& database) { return tables::find(database, key); })).first;
    return cached->second;
}

void ProjectFile::apply(const std::vector<Update>& updates)
{
    // A save looks at the file even when the call has looked already: a checkpoint in it would write the log.
    lookedAtFileInCall_ = 0;
    withDatabase([&](host::Database& database) {
        if (!isWritable())
            throw Failure(inodeOf(file()) ? "the project is read-only" : kGone);
        checkSoundIfChanged();
        // A save that went on as if nothing were lost would pass a part of the work off as the whole.
        if (!std::exchange(isLossTold_, false) && !lost_.empty())
            throw Failure(fmt::format("{}, and {}", kReplaced, std::exchange(lost_, {})));
        lost_.clear();
        host::Transaction transaction(database);
        for (const Update& update : updates)
            applyUpdate(database, update);
        transaction.commit();
        hasSaved_ = true;
    });
    dropCache();
}

} // namespace objapi
