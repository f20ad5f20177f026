// Folders of the machine, INI and registry values, file versions and packed GUIDs. Every folder ends with one
// backslash.
#pragma once

#include "host/registry/types.h"
#include "setup/actions/log/log_file.h"

namespace setup {

/// The shared folder of the maker's automation software: SharedPath of HKLM "SOFTWARE\Vandrell\RIZOZ\Global".
bool GetCommonFolder(Text& folder, CLogFile* log);
bool GetSystemFolder(Text& folder, CLogFile* log);
bool GetWinFolder(Text& folder, CLogFile* log);

/// The folder of a usable msiexec.exe: InstallerLocation, else the system folder, whose installer is then registered
/// again.
bool GetMSIFolder(Text& folder, CLogFile* log);

/// "major.minor.build.revision", "-1" without version information, "-2" for a missing file.
Text GetFileVers(const Text& file, CLogFile* log);

/// The number of characters read; -1 for an empty or missing value; -2 for one that did not fit.
int GetProfString(const Text& file, const Text& section, const Text& key, Text& value);

/// 0 read, 1 a value of size 0, -2 not read, -3 no such key. The data are taken as text up to the first NUL.
int GetRegValue(HKEY root, const Text& key, const Text& name, Text& value);
int GetRegValue32(HKEY root, const Text& key, const Text& name, Text& value);
int GetRegValue64(HKEY root, const Text& key, const Text& name, Text& value);

/// A key with all below it, in the default view; the Windows error, 1010 for an empty path.
LSTATUS DeleteRegKeyTree(HKEY root, const Text& key);

/// The 32-character form of a GUID, with or without braces; empty for anything shorter than a GUID.
Text PackGuid(const Text& guid);

} // namespace setup
