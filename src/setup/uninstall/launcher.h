// The de-installer: msiexec.exe of the system folder with the de-installer's own arguments, waited for.
#pragma once

#include "installer/machine.h"

#include <optional>
#include <string>

namespace setup {

/// The installer's exit code; nothing when it could not be started.
std::optional<DWORD> RunMsiexec(const installer::Text& commandLine);

/// Why the installer of the system folder could not be started, for a person to read.
std::string whyNotStarted();

/// 0 for success and for the restarts that success may ask for; 1 for everything else, a failed start included.
int launcherExitCode(std::optional<DWORD> installerCode);

} // namespace setup
