// A thin layer over SQLite: owned connections, cached statements with bound parameters, transactions that roll back.
// Every failure is thrown as SqliteError. A connection and its queries belong to one thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace host {

/// What a failure's text says of a disk that takes no more.
inline constexpr std::string_view kFullDiskWords = "disk is full";

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}

    /// The primary result code, such as SQLITE_READONLY.
    int code() const { return code_; }
    /// Whether the file is damaged, or no database at all.
    bool isDamage() const;

private:
    int code_;
};

/// A statement in execution. Texts and blobs of a row are valid until the next step. Columns count from 0.
class Query {
public:
    Query(Query&& other) noexcept;
    ~Query();

    /// Moves to the next row; false behind the last.
    bool step();

    bool isNull(int column) const;
    int64_t integer(int column) const;
    std::string_view text(int column) const;
    std::span<const uint8_t> blob(int column) const;

    int columnCount() const;
    sqlite3_stmt* handle() const { return statement_; }

private:
    friend class Database;
    using Pool = std::vector<sqlite3_stmt*>;

    Query(sqlite3_stmt* statement, Pool& pool) : statement_(statement), pool_(&pool) {}

    void bind(int index, int64_t value);
    void bind(int index, std::string_view text);
    void bind(int index, std::span<const uint8_t> blob);
    void bind(int index, std::nullptr_t);

    sqlite3_stmt* statement_;
    Pool* pool_;
};

/// Called in the thread that waits, once a statement has waited a quarter of a second for another process's
/// transaction and every half second after, with that process as "process 4242 (python3)", or empty when it is not
/// seen.
using LockWaitNotice = std::function<void(const std::string& holder)>;
/// Null for none. Returns the previous one.
LockWaitNotice setLockWaitNotice(LockWaitNotice notice);

class Database {
public:
    enum class Access {
        Create,    ///< reads and writes, and makes a missing file
        ReadWrite, ///< reads only when the file is write-protected
        ReadOnly,
        Immutable, ///< reads a file that nobody changes, without locks or side files
    };

    /// A statement waits up to ten seconds for another process's transaction. The name ":memory:" is no file.
    Database(const std::filesystem::path& file, Access access);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    /// Runs statements that have no parameters.
    void executeScript(const char* sql);

    /// Binds copies of integers, texts, byte spans and nullptr to the parameters, in order.
    template <typename... Parameters>
    [[nodiscard]] Query query(std::string_view sql, const Parameters&... parameters)
    {
        Query query = prepare(sql);
        [[maybe_unused]] int index = 0;
        (query.bind(++index, parameters), ...);
        return query;
    }

    /// Runs one statement to its end and gives the number of rows that it changed.
    template <typename... Parameters>
    int execute(std::string_view sql, const Parameters&... parameters)
    {
        return finish(query(sql, parameters...));
    }

    /// Switches to the write-ahead log, also while another process is doing the same.
    void useWriteAheadLog();

    /// Copies the write-ahead log into the file and empties it, as far as other connections let it at once.
    void foldLog() noexcept;

    /// Copies the whole write-ahead log into the file and empties it, or throws why it could not, as on a full disk.
    void foldWholeLog();

    /// Closing leaves the write-ahead log as it is, where the last connection would copy it into the file.
    void keepLogOnClose() noexcept;

    /// Throws a SqliteError of SQLITE_CORRUPT, which tells the first fault found, unless every page of the file is
    /// sound. It reads the whole file.
    void checkSound();

    int64_t lastInsertedRow() const;
    sqlite3* handle() const { return connection_; }

private:
    void waitForOthers(bool waits) noexcept;
    Query prepare(std::string_view sql);
    int finish(Query query);

    sqlite3* connection_ = nullptr;
    std::map<std::string, Query::Pool, std::less<>> idleStatements_;
};

/// Rolls back unless it is committed.
class [[nodiscard]] Transaction {
public:
    enum class Kind { Read, Write };

    explicit Transaction(Database& database, Kind kind = Kind::Write);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();

private:
    Database& database_;
    bool committed_ = false;
};

} // namespace host
