// Programs started on behalf of a custom action and awaited without a limit: before Windows 6 by a plain start, from
// 6 on by the elevated one, which the machine makes a plain start too.
#pragma once

#include "setup/actions/log/log_file.h"

namespace setup {

/// The program's exit code; 1 when the Windows version is unknown or an elevated start failed; the error of a
/// plain start that failed; 0 for a program not awaited that still runs.
int LaunchAppGetExitCode(const Text& command, const Text& parameters, const Text& startFolder,
                         const Text& environmentPath, bool wait, bool silent, CLogFile* log);
int LaunchAppGetExitCodeC(const Text& command, const Text& parameters, const Text& startFolder,
                          const Text& environmentPath, bool wait, bool silent, CLogFile* log);
int LaunchAppGetExitCodeS(const Text& command, const Text& parameters, const Text& startFolder,
                          const Text& environmentPath, bool wait, bool silent, CLogFile* log);

/// The machine's message for an error, in that language where it has it; the number when there is none.
Text SystemErrorText(DWORD code, int language);

} // namespace setup
