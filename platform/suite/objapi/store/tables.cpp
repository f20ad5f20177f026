/*
 * Stores records in SQLite, with one row in objects for an object and one in keys for each index
 * entry that leads to it. The position of the object's row is repeated in its keys, which puts the
 * results of find in order of creation. A change goes through replace, which writes the object's
 * row first, because a new object has no position before that, and then only the keys that differ.
 * No function here begins a transaction, so keeping a row and its keys together is up to the
 * caller.
 */
#include "suite/objapi/store/tables.h"

#include "suite/objapi/project.h"
#include "suite/objapi/store/call.h"

#include <fmt/core.h>
#include <sqlite3.h>

#include <algorithm>

namespace objapi::tables {
namespace {

constexpr int64_t kApplicationId = 0x54525650; // "TRVP"
constexpr int64_t kFormatVersion = 1;

// Names and key texts are in the application code page, so they are blobs. `position` is the order of creation.
constexpr const char* kSchema = R"(
    CREATE TABLE objects (
        position INTEGER PRIMARY KEY,
        id       INTEGER NOT NULL UNIQUE,
        type     INTEGER NOT NULL,
        parent   INTEGER NOT NULL,
        name     BLOB NOT NULL,
        content  BLOB NOT NULL);
    CREATE TABLE keys (
        owner    INTEGER NOT NULL,
        type     INTEGER NOT NULL,
        text     BLOB NOT NULL,
        position INTEGER NOT NULL,
        object   INTEGER NOT NULL,
        PRIMARY KEY (owner, type, text, position)) WITHOUT ROWID;
)";

std::span<const uint8_t> asBlob(std::string_view bytes)
{
    // The span does not own the bytes. Values encoded within a call to execute live until that
    // call has returned.
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

std::string_view asBytes(std::span<const uint8_t> blob)
{
    return {reinterpret_cast<const char*>(blob.data()), blob.size()};
}

template <typename... Parameters>
int64_t singleInteger(host::Database& database, std::string_view sql, const Parameters&... parameters)
{
    host::Query query = database.query(sql, parameters...);
    // No row reads as 0, just like a stored 0.
    return query.step() ? query.integer(0) : 0;
}

std::vector<Key> keysOrNone(const Record* record)
{
    // An object that does not exist has no keys, so creation and deletion need no case of their
    // own in the comparison of keys.
    return record ? keysOf(*record) : std::vector<Key>();
}

void replaceKeys(host::Database& database, ObjectId id, int64_t position, const Record* stored, const Record* record)
{
    // The links of a damaged record are lost with its values: all keys of its position go.
    if (stored && stored->isDamaged) {
        database.execute("DELETE FROM keys WHERE position = ?", position);
        // With no old keys to compare, each key of the new record is inserted again below.
        stored = nullptr;
    }
    const std::vector<Key> before = keysOrNone(stored);
    const std::vector<Key> after = keysOrNone(record);
    // Keys in both lists are left alone: going from A and B to A and C costs one DELETE for B and
    // one INSERT for C.
    for (const Key& key : before) {
        if (std::ranges::find(after, key) == after.end())
            database.execute("DELETE FROM keys WHERE owner = ? AND type = ? AND text = ? AND position = ?", key.owner,
                             key.type, asBlob(key.text), position);
    }
    // OR IGNORE lets a key that occurs twice in the list through, which would otherwise break the
    // primary key.
    for (const Key& key : after) {
        if (std::ranges::find(before, key) == before.end())
            database.execute("INSERT OR IGNORE INTO keys VALUES (?, ?, ?, ?, ?)", key.owner, key.type, asBlob(key.text),
                             position, id);
    }
}

/// Returns the object's position.
int64_t replaceRow(host::Database& database, ObjectId id, const Record* stored, const Record* record)
{
    // Without a stored record the new one must not be null; replace makes sure of that.
    if (!stored) {
        database.execute("INSERT INTO objects (id, type, parent, name, content) VALUES (?, ?, ?, ?, ?)", id,
                         record->type, record->parent, asBlob(record->name), asBlob(encodeValues(record->values)));
        // The INSERT leaves position out, so SQLite assigns it, normally one above the largest in
        // the table, and the new object comes last.
        return database.lastInsertedRow();
    }
    // The position is needed even for a deletion, since the object's keys are removed by it
    // afterwards. An update writes only name and content: type and parent stay as they were at
    // creation.
    const int64_t position = singleInteger(database, "SELECT position FROM objects WHERE id = ?", id);
    if (record)
        database.execute("UPDATE objects SET name = ?, content = ? WHERE position = ?", asBlob(record->name),
                         asBlob(encodeValues(record->values)), position);
    else
        database.execute("DELETE FROM objects WHERE position = ?", position);
    return position;
}

} // namespace

void create(host::Database& database)
{
    database.executeScript(kSchema);
    database.executeScript(
        fmt::format("PRAGMA application_id = {}; PRAGMA user_version = {}", kApplicationId, kFormatVersion).c_str());
}

void checkFormat(host::Database& database)
{
    // The application id comes first, so that a foreign database is not reported as a project of
    // an unknown format. SQLite gives 0 for a database that never set one.
    if (singleInteger(database, "PRAGMA application_id") != kApplicationId)
        throw Failure(std::string(kNotAProjectWords));
    if (singleInteger(database, "PRAGMA user_version") != kFormatVersion)
        throw Failure("the project has a format that this version does not know");
}

int64_t dataVersion(host::Database& database)
{
    // The number means something only when compared with an earlier one from the same connection.
    return singleInteger(database, "PRAGMA data_version");
}

std::optional<Record> read(host::Database& database, ObjectId id)
{
    host::Query row = database.query("SELECT type, parent, name, content FROM objects WHERE id = ?", id);
    if (!row.step())
        return std::nullopt;
    // Undecodable content does not fail the read: the record comes back with its other columns and
    // is marked as damaged.
    std::optional<Values> values = decodeValues(asBytes(row.blob(3)));
    Record record{static_cast<ObjectType>(row.integer(0)), row.integer(1), std::string(asBytes(row.blob(2))), {}};
    if (values)
        record.values = std::move(*values);
    else
        record.isDamaged = true;
    return record;
}

std::vector<ObjectId> find(host::Database& database, const Key& key)
{
    std::vector<ObjectId> ids;
    // The oldest object comes first, which callers that take the first hit rely on.
    host::Query rows =
        database.query("SELECT object FROM keys WHERE owner = ? AND type = ? AND text = ? ORDER BY position", key.owner,
                       key.type, asBlob(key.text));
    while (rows.step())
        ids.push_back(rows.integer(0));
    return ids;
}

void replace(host::Database& database, ObjectId id, const Record* stored, const Record* record)
{
    // The call to replaceRow is an argument, so the row is written before replaceKeys starts. Two
    // nulls change nothing.
    if (stored || record)
        replaceKeys(database, id, replaceRow(database, id, stored, record), stored, record);
}

} // namespace objapi::tables
