// A tree of keys and values in an SQLite file. It knows nothing of views, handles or rights.
#pragma once

#include "host/registry/types.h"
#include "host/sqlite.h"

#include <optional>

namespace host::registry {

/// How an operation fails inside the registry. The flat functions turn it into their result.
struct Failure : std::exception {
    explicit Failure(LSTATUS status) : status(status) {}
    LSTATUS status;
};

/// Never reused, so a handle cannot come to name another key.
using KeyId = int64_t;

/// Names from the top of the tree down. All names are UTF-8.
using Path = std::vector<std::string>;

Path splitPath(std::string_view text);

struct Key {
    KeyId id;
    std::string name;
    int64_t written;        ///< UnixMilliseconds
    std::string descriptor; ///< the access list
    bool isLoaded;          ///< came from a file and can be unloaded
};

struct Value {
    std::string name;
    DWORD type;
    std::string data; ///< text is wide

    bool operator==(const Value&) const = default;
};

/// A key with all that lies below it.
struct Subtree {
    std::string name;
    std::string descriptor;
    std::vector<Value> values;
    std::vector<Subtree> children;

    bool operator==(const Subtree&) const = default;
};

class Hive {
public:
    /// The parent of the topmost keys.
    static constexpr KeyId kTop = 0;
    static constexpr size_t kMaxDepth = 512;

    /// With Access::Create a missing file is made, for its owner alone.
    Hive(const std::filesystem::path& file, Database::Access access);

    Database& database() { return database_; }
    void createTables();
    bool hasTables();

    std::optional<Key> find(KeyId id);

    /// The keys along a path, as far as they exist.
    std::vector<Key> walk(const Path& path);
    std::vector<Key> children(KeyId parent);

    Key addKey(KeyId parent, const std::string& name, const std::string& descriptor);
    void setDescriptor(KeyId key, const std::string& descriptor);
    void markLoaded(KeyId key);

    /// With all that lies below it.
    void removeKey(KeyId key);

    std::optional<Value> value(KeyId key, const std::string& name);
    std::vector<Value> values(KeyId key);
    void setValue(KeyId key, const Value& value);
    bool removeValue(KeyId key, const std::string& name);

    /// With `levels` levels of sub-keys.
    Subtree read(const Key& key, size_t levels = kMaxDepth);

    /// Replaces the key's access list, values and sub-keys. It keeps its name.
    void write(KeyId key, const Subtree& content);

private:
    void touch(KeyId key);

    Database database_;
};

} // namespace host::registry
