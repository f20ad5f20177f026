// The log level of a component's own log, and programs started and waited for with a bounded patience.
#pragma once

#include "installer/msi.h"
#include "setup/actions/log/runtime_log_file.h"

namespace setup {

inline constexpr UINT kStillRunningAfterTimeout = 20101;
inline constexpr UINT kEndedWithoutCode = 20202;
inline constexpr UINT kNoInstallerFolder = 1000;
inline constexpr DWORD kWaitSlice = 2000;
inline constexpr DWORD kPatience = 90000;

/// The target writes into the source's file at the level that LOGGINGLEVEL asks for (11 when empty).
void ApplyLoggingLevel(MSIHANDLE session, CLogFile* target, CLogFile* source);

/// The program's exit code, the error of a failed start, 20101 after 90 seconds, or 20202.
UINT Call_exe(const Text& commandLine, const Text& unused, CLogFile* log);

/// Call_exe for a program that may leave programs of its own running after its end: it begins a process group of
/// its own, and the group's id is set (0 when nothing was started).
UINT callExeInOwnGroup(const Text& commandLine, CLogFile* log, int& processGroup);

/// A command line that begins with "msiexec.exe ", run by the installer program of the installer's own folder; 1000
/// when there is none.
UINT Call_msiexec(const Text& commandLine, const Text& unused, CLogFile* log);

} // namespace setup
