#include "host/sqlite.h"

#include <fmt/core.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace host {
namespace {

constexpr int kBusyTimeoutMs = 10'000;
constexpr int kRetryPauseMs = 5;
/// A wait this long is no longer one for a short transaction of another program, and is told of, and again each
/// interval while it lasts.
constexpr int kLockWaitNoticeMs = 250;
constexpr int kLockWaitNoticeIntervalMs = 500;

/// Set by the thread of the program's windows, and read by any thread that waits.
struct {
    std::mutex guard;
    LockWaitNotice notice;
} theLockWaitNotice;

LockWaitNotice lockWaitNotice()
{
    const std::lock_guard lock(theLockWaitNotice.guard);
    return theLockWaitNotice.notice;
}

struct FileIdentity {
    unsigned major, minor;
    unsigned long inode;
};

std::optional<FileIdentity> identityOf(const std::string& file)
{
    struct stat status;
    if (stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{major(status.st_dev), minor(status.st_dev), status.st_ino};
}

/// Whether the process has the file open. Read from its descriptors, as far as this process may see them.
bool holdsOpen(int pid, const FileIdentity& file)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", pid), error)) {
        const std::optional<FileIdentity> open = identityOf(entry.path().string());
        if (open && open->major == file.major && open->minor == file.minor && open->inode == file.inode)
            return true;
    }
    return false;
}

/// The writer's entry in one reading of the list. The list is read a page at a time, and entries of other files that
/// go meanwhile shift the rest, so that one reading may pass over the entry sought.
std::string writerInLocks(const std::vector<FileIdentity>& files)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        char kind[16], mode[16], access[16];
        int pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        if (std::sscanf(line.c_str(), "%*d: %15s %15s %15s %d %x:%x:%lu", kind, mode, access, &pid, &major, &minor,
                        &inode) != 7 ||
            std::string_view(access) != "WRITE" || pid == getpid())
            continue;
        const bool isOurs = std::ranges::any_of(files, [&](const FileIdentity& file) {
            return file.inode == inode && ((file.major == major && file.minor == minor) || holdsOpen(pid, file));
        });
        if (!isOurs)
            continue;
        std::string name;
        std::getline(std::ifstream(fmt::format("/proc/{}/comm", pid)), name);
        return name.empty() ? fmt::format("process {}", pid) : fmt::format("process {} ({})", pid, name);
    }
    return {};
}

/// Another process that holds a write lock on the database or on its shared-memory index, as "process 4242
/// (python3)"; empty when none is seen. It is read from /proc/locks, since opening the file to ask would drop the
/// locks that this process holds on it. The list names a file by the device of its file system, which on some (a
/// subvolume, a layered one) is not the device that stat gives; a lock on the same inode then counts when the
/// process has the file open.
std::string writerOf(const char* database)
{
    constexpr int kReadings = 3;
    if (!database || !*database)
        return {};
    std::vector<FileIdentity> files;
    for (const std::string& file : {std::string(database), std::string(database) + "-shm"}) {
        if (const std::optional<FileIdentity> identity = identityOf(file))
            files.push_back(*identity);
    }
    std::string writer;
    for (int reading = 0; reading < kReadings && writer.empty(); ++reading)
        writer = writerInLocks(files);
    return writer;
}

/// The pauses of SQLite's own busy handler, whose last one repeats until the timeout. Unlike that one, this tells of
/// a wait that lasts.
int waitForLock(void* connection, int attempt)
{
    constexpr int kPausesMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kPauses = static_cast<int>(std::size(kPausesMs));
    int waited = 0;
    for (int i = 0; i < std::min(attempt, kPauses); ++i)
        waited += kPausesMs[i];
    waited += std::max(attempt - kPauses, 0) * kPausesMs[kPauses - 1];
    if (waited >= kBusyTimeoutMs)
        return 0;
    const int pause = std::min(kPausesMs[std::min(attempt, kPauses - 1)], kBusyTimeoutMs - waited);
    const int nextNotice = waited < kLockWaitNoticeMs
                               ? kLockWaitNoticeMs
                               : kLockWaitNoticeMs + ((waited - kLockWaitNoticeMs) / kLockWaitNoticeIntervalMs + 1) *
                                                         kLockWaitNoticeIntervalMs;
    if (waited + pause >= nextNotice) {
        if (const LockWaitNotice notice = lockWaitNotice())
            notice(writerOf(sqlite3_db_filename(static_cast<sqlite3*>(connection), "main")));
    }
    sqlite3_sleep(pause);
    return 1;
}

SqliteError errorOf(sqlite3* connection)
{
    const int errorOfLastCall = errno;
    const int code = sqlite3_errcode(connection) & 0xFF;
    std::string text = sqlite3_errmsg(connection);
    if (code == SQLITE_BUSY) {
        if (const std::string writer = writerOf(sqlite3_db_filename(connection, "main")); !writer.empty())
            text += " by " + writer;
    }
    // A full disk often shows as an input or output error of the shared-memory index or the log; a file that may
    // grow no larger is as full. SQLite does not keep the system's error of every write that failed, as of a write
    // of the log past the largest file allowed; right after the call errno still holds it.
    const int kept = sqlite3_system_errno(connection);
    const int systemError = kept == 0 && code == SQLITE_IOERR ? errorOfLastCall : kept;
    if (code != SQLITE_FULL && (systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG))
        text += fmt::format(": the {}", kFullDiskWords);
    return {code, text};
}

void check(int result, sqlite3* connection)
{
    if (result != SQLITE_OK)
        throw errorOf(connection);
}

int openFlags(Database::Access access)
{
    switch (access) {
    case Database::Access::Create: return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    case Database::Access::ReadWrite: return SQLITE_OPEN_READWRITE;
    default: return SQLITE_OPEN_READONLY;
    }
}

std::string uriOf(const std::filesystem::path& file, Database::Access access)
{
    std::string uri = file.is_absolute() ? "file://" : "file:";
    for (char c : file.string())
        uri += c == '%' || c == '?' || c == '#' ? fmt::format("%{:02X}", static_cast<int>(c)) : std::string(1, c);
    return access == Database::Access::Immutable ? uri + "?immutable=1" : uri;
}

/// SQLite cannot open a file whose name, with the longest of the suffixes of its side files, exceeds its limit.
void checkPathLength(const std::filesystem::path& file)
{
    constexpr size_t kLongestSuffix = std::string_view("-journal").size();
    if (file == ":memory:" || file.empty())
        return;
    const size_t longest = sqlite3_vfs_find(nullptr)->mxPathname - kLongestSuffix;
    if (std::filesystem::absolute(file).native().size() > longest)
        throw SqliteError(SQLITE_CANTOPEN,
                          fmt::format("the path is too long: a database's may have at most {} bytes", longest));
}

} // namespace

Query::Query(Query&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)), pool_(other.pool_) {}

Query::~Query()
{
    if (!statement_)
        return;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    pool_->push_back(statement_);
}

bool Query::step()
{
    const int result = sqlite3_step(statement_);
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        throw errorOf(sqlite3_db_handle(statement_));
    return result == SQLITE_ROW;
}

bool Query::isNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

int64_t Query::integer(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

std::string_view Query::text(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return {text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement_, column))};
}

std::span<const uint8_t> Query::blob(int column) const
{
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
    return {bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))};
}

int Query::columnCount() const
{
    return sqlite3_column_count(statement_);
}

void Query::bind(int index, int64_t value)
{
    check(sqlite3_bind_int64(statement_, index, value), sqlite3_db_handle(statement_));
}

// A null pointer would bind NULL, and an empty view may have one.

void Query::bind(int index, std::string_view text)
{
    const char* data = text.empty() ? "" : text.data();
    check(sqlite3_bind_text64(statement_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          sqlite3_db_handle(statement_));
}

void Query::bind(int index, std::span<const uint8_t> blob)
{
    const void* data = blob.empty() ? static_cast<const void*>("") : blob.data();
    check(sqlite3_bind_blob64(statement_, index, data, blob.size(), SQLITE_TRANSIENT), sqlite3_db_handle(statement_));
}

void Query::bind(int index, std::nullptr_t)
{
    check(sqlite3_bind_null(statement_, index), sqlite3_db_handle(statement_));
}

Database::Database(const std::filesystem::path& file, Access access)
{
    checkPathLength(file);
    const int flags = openFlags(access) | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(uriOf(file, access).c_str(), &connection_, flags, nullptr) != SQLITE_OK) {
        const SqliteError error = errorOf(connection_);
        sqlite3_close(connection_);
        throw error;
    }
    waitForOthers(true);
}

void Database::waitForOthers(bool waits) noexcept
{
    sqlite3_busy_handler(connection_, waits ? waitForLock : nullptr, connection_);
}

LockWaitNotice setLockWaitNotice(LockWaitNotice notice)
{
    const std::lock_guard lock(theLockWaitNotice.guard);
    return std::exchange(theLockWaitNotice.notice, std::move(notice));
}

Database::~Database()
{
    for (const auto& [sql, pool] : idleStatements_) {
        for (sqlite3_stmt* statement : pool)
            sqlite3_finalize(statement);
    }
    sqlite3_close_v2(connection_);
}

void Database::executeScript(const char* sql)
{
    check(sqlite3_exec(connection_, sql, nullptr, nullptr, nullptr), connection_);
}

void Database::useWriteAheadLog()
{
    // The switch needs the file for itself and does not go through the busy handler.
    for (int waited = 0;; waited += sqlite3_sleep(kRetryPauseMs)) {
        const int result = sqlite3_exec(connection_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (result != SQLITE_BUSY || waited >= kBusyTimeoutMs)
            return check(result, connection_);
    }
}

void Database::foldLog() noexcept
{
    // What a reader of another process still needs stays in the log; the rest is folded without waiting for it.
    waitForOthers(false);
    sqlite3_wal_checkpoint_v2(connection_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    waitForOthers(true);
}

void Database::foldWholeLog()
{
    check(sqlite3_wal_checkpoint_v2(connection_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr), connection_);
}

void Database::keepLogOnClose() noexcept
{
    sqlite3_db_config(connection_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void Database::checkSound()
{
    // The first fault found is enough to say what is wrong.
    Query check = query("PRAGMA quick_check(1)");
    std::string verdict = check.step() ? std::string(check.text(0)) : std::string();
    if (verdict == "ok")
        return;
    constexpr std::string_view kSchemaName = "*** in database main ***\n";
    if (verdict.starts_with(kSchemaName))
        verdict.erase(0, kSchemaName.size());
    std::ranges::replace(verdict, '\n', ' ');
    throw SqliteError(SQLITE_CORRUPT, verdict);
}

bool SqliteError::isDamage() const
{
    return code_ == SQLITE_CORRUPT || code_ == SQLITE_NOTADB;
}

int64_t Database::lastInsertedRow() const
{
    return sqlite3_last_insert_rowid(connection_);
}

Query Database::prepare(std::string_view sql)
{
    auto entry = idleStatements_.find(sql);
    if (entry == idleStatements_.end())
        entry = idleStatements_.try_emplace(std::string(sql)).first;
    Query::Pool& pool = entry->second;

    sqlite3_stmt* statement = nullptr;
    if (pool.empty()) {
        check(sqlite3_prepare_v2(connection_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr),
              connection_);
    } else {
        statement = pool.back();
        pool.pop_back();
    }
    return {statement, pool};
}

int Database::finish(Query query)
{
    while (query.step()) {
    }
    return sqlite3_changes(connection_);
}

Transaction::Transaction(Database& database, Kind kind) : database_(database)
{
    database_.execute(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction()
{
    if (!committed_)
        sqlite3_exec(database_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    database_.execute("COMMIT");
    committed_ = true;
}

} // namespace host
