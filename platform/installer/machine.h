// The Windows machine that setup runs on: drive C: in the home, INI files, programs and their exit codes.
//
// Paths stay in Windows form until a call here translates them. "C:\" is the folder drive_c of the home, and "Z:\" is
// the host's root, so that a package can lie anywhere. Lookup ignores case, component by component; a part that does
// not exist yet keeps the case it was given. A relative path is relative to the current folder.
#pragma once

#include "host/types.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

using Text = std::u16string;
using TextView = std::u16string_view;

inline constexpr DWORD kStillActive = 259;
inline constexpr DWORD kWaitObject0 = 0;
inline constexpr DWORD kWaitTimeout = 258;
inline constexpr DWORD kWaitFailed = 0xFFFFFFFF;
inline constexpr DWORD kInfinite = 0xFFFFFFFF;

// The answers of a message box.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

/// The host folder of drive C:, with Windows, System32, ProgramData, Temp and Windows\Installer in it.
std::filesystem::path driveFolder();

std::filesystem::path hostPath(TextView windowsPath);

/// For the installer's programs: what the process makes from now on is its user's alone, whatever the umask, since
/// the machine lies in the home.
void keepMachinePrivate();

/// "C:\..." below the drive, "Z:\..." elsewhere. A folder gets no trailing backslash.
Text windowsPath(const std::filesystem::path& hostPath);

/// "C:\Windows\", "C:\Windows\System32\" and "C:\Temp\", each with its trailing backslash.
Text windowsFolder();
Text systemFolder();
Text tempFolder();
Text commonAppDataFolder();

// Wide text and the UTF-8 of file names and terminals.
std::string utf8(TextView text);
Text wide(std::string_view utf8Text);

/// Whether the drive holds the path, with every "." and ".." resolved and no symbolic link followed.
bool isBelow(TextView windowsPath, TextView windowsFolder);

// INI files: sections and keys match without regard to case; a missing file, section or key gives the default. A
// value is cut at size - 1 characters. The result is the number of characters written without the NUL. A null key
// removes the key, a null value the section.
DWORD GetPrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                               char16_t* buffer, DWORD size, const char16_t* file);
/// Every entry of a section, as key and value in the order of the file; the same key may come twice.
std::vector<std::pair<Text, Text>> readProfileSection(TextView section, TextView file);
BOOL WritePrivateProfileStringW(const char16_t* section, const char16_t* key, const char16_t* value,
                                const char16_t* file);

/// The words of a command line, split by the quoting rules of Windows programs.
std::vector<Text> splitCommandLine(TextView commandLine);

/// A command line whose words splitCommandLine gives back as they were.
Text joinCommandLine(const std::vector<Text>& words);

/// The Windows version that programs see, 0x0601 unless set. Version 6.0 and later start programs alike; before
/// that another variant is taken.
DWORD windowsVersion();
void setWindowsVersion(DWORD version);

/// A started program. A handle that is not one answers with failures.
using ProcessHandle = uint32_t;

struct StartResult {
    ProcessHandle process = 0; ///< 0 when nothing was started
    DWORD error = 0;           ///< 2 for a missing program
    int processId = 0;
};

/// Whether a program joins its starter's process group, or begins one of its own that the programs it starts join.
enum class ProcessGroup { Starters, Own };

/// Starts the first word of the command line, found as given, then in the current folder, System32 and Windows, with
/// all the words as its arguments and never through a shell. An empty folder keeps the current one.
/// An environment, as "NAME=value" entries, replaces the caller's.
StartResult startProcess(TextView commandLine, TextView folder = {},
                         const std::optional<std::vector<Text>>& environment = std::nullopt,
                         ProcessGroup group = ProcessGroup::Starters);

/// Whether anything of a program started with a group of its own still runs: the program itself, or a program that
/// it started and that stayed in its group.
bool isGroupRunning(int processId);

/// 259 while the program runs, then its exit code.
DWORD exitCodeOf(ProcessHandle process);

/// kWaitObject0 when the program has ended, kWaitTimeout, or kWaitFailed for a handle that is not one.
DWORD waitForProcess(ProcessHandle process, DWORD milliseconds);

void closeProcess(ProcessHandle process);

/// For our own programs: the code reaches the starter whole, although an exit status holds only its low byte. The
/// status is 0 only for the code 0. Never returns.
[[noreturn]] void exitWithCode(DWORD code);

/// Sleeps and the message box can be replaced, for tests that must not wait 90 seconds.
using SleepFunction = std::function<void(DWORD milliseconds)>;
void sleepFor(DWORD milliseconds);
SleepFunction replaceSleep(SleepFunction sleep);

/// Yes/No on a terminal; without one, or when replaced, the answer of the replacement or No.
using MessageBoxFunction = std::function<int(TextView text, TextView caption)>;
int askYesNo(TextView text, TextView caption);
MessageBoxFunction replaceMessageBox(MessageBoxFunction box);

/// The language of the machine's own messages, as a Windows language identifier.
inline constexpr int kSystemLanguage = 1033;

/// The machine's message for an error code, in the language asked for where it has that language (German, 1031) and
/// else in its own; nothing for a code that it has no message for.
std::optional<Text> systemErrorMessage(DWORD code, int language);

/// A file's version, from the marker file "<name>.version" beside it; empty without one.
Text fileVersion(TextView windowsPath);

} // namespace installer
