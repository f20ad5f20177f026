// From a handle to the name of its key, and to the place of its copy in the store. Nothing is cached, so every answer
// is the registry's at that moment. A name that cannot be resolved gives nothing.
#pragma once

#include "host/registry/types.h"
#include "regstore/environment.h"

namespace regstore {

/// The store's key below HKEY_CURRENT_USER.
inline constexpr std::string_view kStoreKey = "TARVO Virtual Store";

struct RootedPath {
    HKEY root;
    std::string path;
};

class KeyNames {
public:
    explicit KeyNames(const Environment& environment) : environment_(environment) {}

    /// "[HKEY_LOCAL_MACHINE\SOFTWARE\A]"
    std::optional<std::string> GetKeyPath(HKEY key) const;

    /// "HKLM\SOFTWARE\A"
    std::optional<std::string> GetShortKeyPath(HKEY key) const;

    /// "MACHINE\SOFTWARE\A\subKey", by which an access list is asked for.
    std::optional<std::string> GetObjectName(HKEY key, std::string_view subKey) const;

    std::optional<RootedPath> SplitKeyPath(HKEY key, std::string_view subKey) const;

    /// "TARVO Virtual Store\HKLM\SOFTWARE\A\subKey". Only machine keys have a place in the store.
    std::optional<std::string> GetVirtualKeyPath(HKEY key, std::string_view subKey) const;

    /// The other way: for a key inside the store, the path below HKEY_LOCAL_MACHINE that it mirrors.
    std::optional<std::string> GetMirroredKeyPath(HKEY key, std::string_view subKey) const;

    bool IsMachineKey(HKEY key) const;

private:
    std::optional<RootedPath> resolve(HKEY key) const;
    RootedPath resolveUserKey(std::string_view path) const;

    const Environment& environment_;
};

/// The position of the pattern, ignoring case, or npos.
size_t FindNoCase(std::string_view text, std::string_view pattern);

} // namespace regstore
