// Where a key that a caller names lies in the tree: the predefined roots, the two views, the classes.
#pragma once

#include "host/registry/hive.h"

namespace host::registry {

enum class View { Bits32, Bits64 };

struct Location {
    /// Physical, after redirection; or, for a class, the path below HKEY_CLASSES_ROOT.
    Path path;
    View view = View::Bits32;
    bool isClass = false;
};

View defaultView();

/// Nothing for a handle that is no predefined root.
std::optional<Location> locationOfRoot(HKEY root);

/// The root that a security object's name begins with, such as "MACHINE", or 0.
HKEY rootNamed(std::string_view name);

/// A sub-key inherits the view, unless the access mask forces one.
Location below(Location parent, std::string_view subKey, REGSAM access);

// HKEY_CLASSES_ROOT shows the first over the second.
Path userClassPath(const Path& classPath);
Path machineClassPath(const Path& classPath);

/// Whether this is the key of a predefined root, which cannot be deleted.
bool isRootPath(const Path& path);

/// "\REGISTRY\MACHINE\...".
std::string physicalName(const Path& path);

} // namespace host::registry
