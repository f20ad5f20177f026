/*
 * Keeps the tree in two SQLite tables: a key's row holds its parent's id, a value's row the id of
 * its key, and the topmost keys have parent 0. Rows become Key and Value through keyOf and
 * valueOf. Adding or removing a key stamps its parent with the current time, and changing a value
 * stamps its key. Whole subtrees are copied out by read and replaced by write, which works
 * together with removeKey to clear what was there.
 */
#include "host/registry/hive.h"

#include "host/files.h"
#include "host/time_stamp.h"

#include <sys/stat.h>

#include <algorithm>

namespace host::registry {
namespace {

// A key's id is above its parent's, so not even a forged file holds a cycle that `children` would follow.
constexpr const char* kTables = R"(
    CREATE TABLE IF NOT EXISTS registry_key (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        name TEXT NOT NULL COLLATE NOCASE,
        written INTEGER NOT NULL,
        descriptor TEXT NOT NULL,
        loaded INTEGER NOT NULL DEFAULT 0,
        parent INTEGER NOT NULL,
        UNIQUE (parent, name));
    CREATE TABLE IF NOT EXISTS registry_value (
        name TEXT NOT NULL COLLATE NOCASE,
        type INTEGER NOT NULL,
        data BLOB NOT NULL,
        key INTEGER NOT NULL,
        UNIQUE (key, name));
)";

/// SQLite gives its side files the permissions of the database.
const std::filesystem::path& madePrivate(const std::filesystem::path& file, Database::Access access)
{
    if (access == Database::Access::Create)
        makePrivateFile(file);
    return file;
}

Key keyOf(const Query& row)
{
    // Columns are taken by position from SELECT *, so this and valueOf must follow the column
    // order in kTables. CREATE TABLE IF NOT EXISTS leaves the layout of an existing file as it
    // was.
    return {row.integer(0), std::string(row.text(1)), row.integer(2), std::string(row.text(3)), row.integer(4) != 0};
}

Value valueOf(const Query& row)
{
    const std::span<const uint8_t> data = row.blob(2);
    return {std::string(row.text(0)), static_cast<DWORD>(row.integer(1)), {data.begin(), data.end()}};
}

template <typename Row>
std::optional<Row> firstRow(Query query, Row (*convert)(const Query&))
{
    return query.step() ? std::optional(convert(query)) : std::nullopt;
}

// Reads all rows before returning, so callers such as write can change the tables while they loop
// over the result.
template <typename Row>
std::vector<Row> allRows(Query query, Row (*convert)(const Query&))
{
    std::vector<Row> rows;
    while (query.step())
        rows.push_back(convert(query));
    return rows;
}

} // namespace

Path splitPath(std::string_view text)
{
    Path path;
    while (!text.empty()) {
        // Empty parts vanish: "\A\\B\" gives "A" and "B". Without a further backslash find returns
        // npos, and the two min calls keep the last part and the cut within the text.
        const size_t length = std::min(text.find('\\'), text.size());
        if (length > 0)
            path.emplace_back(text.substr(0, length));
        text.remove_prefix(std::min(length + 1, text.size()));
    }
    return path;
}

// madePrivate runs while the argument is evaluated, so the file has its permissions before the
// database opens it.
Hive::Hive(const std::filesystem::path& file, Database::Access access) : database_(madePrivate(file, access), access) {}

void Hive::createTables()
{
    database_.executeScript(kTables);
}

bool Hive::hasTables()
{
    // registry_value is the last table that kTables creates, so finding it means that registry_key
    // was made too.
    return database_.query("SELECT 1 FROM sqlite_schema WHERE name = 'registry_value'").step();
}

std::optional<Key> Hive::find(KeyId id)
{
    return firstRow(database_.query("SELECT * FROM registry_key WHERE id = ?", id), keyOf);
}

std::vector<Key> Hive::walk(const Path& path)
{
    std::vector<Key> keys;
    for (const std::string& name : path) {
        const KeyId parent = keys.empty() ? kTop : keys.back().id;
        std::optional<Key> key =
            firstRow(database_.query("SELECT * FROM registry_key WHERE parent = ? AND name = ?", parent, name), keyOf);
        // The result is shorter than the path when a key is missing, so comparing the sizes tells
        // whether the whole path exists. An empty path gives an empty result.
        if (!key)
            break;
        keys.push_back(std::move(*key));
    }
    return keys;
}

std::vector<Key> Hive::children(KeyId parent)
{
    // Rows whose id is not above their parent's are skipped, so a descent meets only rising ids
    // and must end. The plus sign keeps SQLite from using the id's index for that test, leaving
    // the index on parent and name to serve the search.
    return allRows(
        database_.query("SELECT * FROM registry_key WHERE parent = ? AND +id > parent ORDER BY name", parent), keyOf);
}

Key Hive::addKey(KeyId parent, const std::string& name, const std::string& descriptor)
{
    // For a topmost key the parent is kTop, which has no row, so this changes nothing.
    touch(parent);
    const int64_t time = now();
    database_.execute("INSERT INTO registry_key (name, written, descriptor, parent) VALUES (?, ?, ?, ?)", name, time,
                      descriptor, parent);
    return {database_.lastInsertedRow(), name, time, descriptor, false};
}

void Hive::setDescriptor(KeyId key, const std::string& descriptor)
{
    database_.execute("UPDATE registry_key SET descriptor = ? WHERE id = ?", descriptor, key);
}

void Hive::markLoaded(KeyId key)
{
    database_.execute("UPDATE registry_key SET loaded = 1 WHERE id = ?", key);
}

void Hive::removeKey(KeyId key)
{
    // Writing an empty subtree clears the values and, through removeKey for each child, all keys
    // below. The key's own row must go last, because the next statement still reads the parent
    // from it.
    write(key, {});
    database_.execute("UPDATE registry_key SET written = ? WHERE id = (SELECT parent FROM registry_key WHERE id = ?)",
                      now(), key);
    database_.execute("DELETE FROM registry_key WHERE id = ?", key);
}

std::optional<Value> Hive::value(KeyId key, const std::string& name)
{
    return firstRow(database_.query("SELECT * FROM registry_value WHERE key = ? AND name = ?", key, name), valueOf);
}

std::vector<Value> Hive::values(KeyId key)
{
    // A table's rowids normally rise with each insert, so values come in the order in which they
    // were first set.
    return allRows(database_.query("SELECT * FROM registry_value WHERE key = ? ORDER BY rowid", key), valueOf);
}

void Hive::setValue(KeyId key, const Value& value)
{
    const std::span data(reinterpret_cast<const uint8_t*>(value.data.data()), value.data.size());
    // Names are compared without regard to ASCII case, so setting "PATH" over "Path" replaces type
    // and data but keeps the stored spelling and the place in the order.
    database_.execute("INSERT INTO registry_value VALUES (?, ?, ?, ?) "
                      "ON CONFLICT DO UPDATE SET type = excluded.type, data = excluded.data",
                      value.name, value.type, data, key);
    touch(key);
}

bool Hive::removeValue(KeyId key, const std::string& name)
{
    // When no row was deleted, the key keeps its old time.
    if (database_.execute("DELETE FROM registry_value WHERE key = ? AND name = ?", key, name) == 0)
        return false;
    touch(key);
    return true;
}

// With 0 levels the sub-keys are left out, with 1 the direct ones come without their own. Times
// and the loaded mark are not part of a Subtree.
Subtree Hive::read(const Key& key, size_t levels)
{
    Subtree tree{key.name, key.descriptor, values(key.id), {}};
    if (levels > 0) {
        for (const Key& child : children(key.id))
            tree.children.push_back(read(child, levels - 1));
    }
    return tree;
}

void Hive::write(KeyId key, const Subtree& content)
{
    // The old sub-keys must go first, or a new one of the same name would violate UNIQUE (parent,
    // name).
    for (const Key& child : children(key))
        removeKey(child.id);
    database_.execute("DELETE FROM registry_value WHERE key = ?", key);

    setDescriptor(key, content.descriptor);
    for (const Value& value : content.values)
        setValue(key, value);
    for (const Subtree& child : content.children)
        write(addKey(key, child.name, child.descriptor).id, child);
    // Neither setDescriptor nor the deletion of values above stamps the key, so content without
    // values or sub-keys would otherwise leave the old time.
    touch(key);
}

void Hive::touch(KeyId key)
{
    database_.execute("UPDATE registry_key SET written = ? WHERE id = ?", now(), key);
}

} // namespace host::registry
