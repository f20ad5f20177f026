// A shared component's own setup: what its program (setup.exe, Setup64.exe, comp_engine64.exe) and the built-in
// actions of its package do to the machine.
//
// A component lives under HKLM "Software\Vandrell\Shared Tools\<RegKey>" in its own registry view, the 64-bit one
// for a 64-bit component: Release, PackageCode, LogFile, UninstallString and the subkey Clients, one value per
// product that uses it. The run that starts the component hands over the client and the language through the
// exchange key "Shared Tools\CompSetup" of that view, and reads SetupSucceeded back: "1" installed, "2" the same
// release was already there, "0" removed.
#pragma once

#include "installer/machine.h"

#include "host/registry/registry.h"

#include <optional>

namespace installer::component {

inline constexpr char16_t kSharedToolsKey[] = u"Software\\Vandrell\\Shared Tools\\";
inline constexpr char16_t kExchangeKey[] = u"Software\\Vandrell\\Shared Tools\\CompSetup";
inline constexpr char16_t kInternalClient[] = u"__INTERNAL_CLIENT";

/// The section IDENTIFICATION of a component's Version.ini.
struct Identification {
    Text name;
    Text release;
    Text regKey;
    Text productCode;
    Text logFileName;
    bool setup64 = false;
};

/// Whether a name can be a component's key: not empty, one level, and not the exchange key.
bool isComponentKeyName(TextView regKey);

/// Nothing when the file is missing, describes no component, or lacks its Release, RegKey or ProductCode.
std::optional<Identification> readVersionIni(TextView file);

/// KEY_WOW64_64KEY for a 64-bit component, else KEY_WOW64_32KEY.
REGSAM viewOf(const Identification& component);

/// Where the component's own log lies: the Windows folder followed by its LogFileName; empty without one.
Text logFileOf(const Identification& component);

struct Installation {
    Identification component;
    /// What a removal of this component starts: the program's command line, or the installer's.
    Text uninstallCommand;
    /// An installed equal release stays as it is; only the client is added (-NOT_OVER_SAMEVERSION).
    bool keepSameRelease = false;
};

/// Registers the component and the exchange value Client as one of its clients (not the internal client), and
/// reports "1", or "2" when an equal release stayed. False, with SetupSucceeded left as it was, when a key cannot
/// be written.
bool install(const Installation& installation);

/// Deletes the component's key with its clients and reports "0". False when the key is still there or the name
/// is no component's.
bool remove(TextView regKey, REGSAM view);

/// The end of a setup program's run, which the starter waits for: the exchange value Client is emptied, not
/// deleted.
void emptyClient(REGSAM view);

} // namespace installer::component
