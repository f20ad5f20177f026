#include "host/sqlite.h"

#include <fmt/core.h>
#include <sqlite3.h>

#include <utility>

namespace host {
namespace {

constexpr int kBusyTimeoutMs = 10'000;
constexpr int kRetryPauseMs = 5;

SqliteError errorOf(sqlite3* connection)
{
    return {sqlite3_errcode(connection) & 0xFF, sqlite3_errmsg(connection)};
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
    const int flags = openFlags(access) | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(uriOf(file, access).c_str(), &connection_, flags, nullptr) != SQLITE_OK) {
        const SqliteError error = errorOf(connection_);
        sqlite3_close(connection_);
        throw error;
    }
    sqlite3_busy_timeout(connection_, kBusyTimeoutMs);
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
