// One call of the registry: it holds the process's lock and one transaction, finds keys by handle and name, and
// enforces the rights. Everything here fails by throwing Failure.
#pragma once

#include "host/registry/locations.h"

#include <functional>

namespace host::registry {

struct OpenKey {
    Key key;
    Path physicalPath;
    Location location;
    REGSAM granted;
};

class Operation {
public:
    /// Runs the body, commits unless it throws, and gives its result or that of its failure.
    static LSTATUS read(const std::function<LSTATUS(Operation&)>& body) noexcept;
    static LSTATUS write(const std::function<LSTATUS(Operation&)>& body) noexcept;

    Hive& hive() { return hive_; }
    static constexpr const char* kFileName = "registry.db";
    /// Refuses a file that is not the user's alone.
    static std::filesystem::path file();
    /// Why the latest call of this thread that failed with ERROR_REGISTRY_IO_FAILED failed, naming the file, unless
    /// it has been taken since; else empty.
    static std::string takeFailure();
    /// Why the registry cannot be used at all, in the same form; empty when it can. A damage that it finds is left to
    /// the caller to tell.
    static std::string problem();

    /// The key of a handle that has these rights, as it is now.
    OpenKey keyOf(HKEY handle, REGSAM rights);

    /// Also of a handle whose key was deleted.
    Path physicalPathOf(HKEY handle);

    OpenKey open(HKEY handle, std::string_view subKey, REGSAM access);
    OpenKey create(HKEY handle, std::string_view subKey, REGSAM access, DWORD* disposition = nullptr);

    /// In the order of their names. Those of a class are the user's and the machine's together.
    std::vector<Key> subKeysOf(const OpenKey& key);

    /// Stores a new handle, once the transaction has been committed.
    void handOut(OpenKey key, HKEY* result);
    void close(HKEY handle);
    void overrideRoot(HKEY root, HKEY replacement);

private:
    explicit Operation(Hive& hive) : hive_(hive) {}
    static LSTATUS run(Transaction::Kind kind, const std::function<LSTATUS(Operation&)>& body) noexcept;

    Location locate(HKEY handle, std::string_view subKey, REGSAM access);
    Path physicalPathOf(const Location& location);
    OpenKey openAt(const Location& location, REGSAM access);

    Hive& hive_;
    std::optional<OpenKey> handedOut_;
    HKEY* result_ = nullptr;
};

} // namespace host::registry
