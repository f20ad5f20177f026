#include "setup/actions/util/launch.h"

#include "host/registry/registry.h"

#include <cstring>
#include <utility>
#include <vector>

extern char** environ;

namespace setup {
namespace {

constexpr TextView kColumn = u"  LaunchAppGetExitCode";
constexpr TextView kColumnC = u"  LaunchAppGetExitCodeC";
constexpr TextView kColumnS = u"  LaunchAppGetExitCodeS";
constexpr char16_t kAppPaths[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr int kFirstElevatingVersion = 6;

Text commandLineOf(const Text& command, const Text& parameters)
{
    return u"\"" + command + u"\" " + parameters;
}

constexpr TextView kPathName = u"PATH=";

bool isPathVariable(const Text& variable)
{
    return variable.size() >= kPathName.size() && equalsNoCase(variable.substr(0, kPathName.size()), kPathName);
}

/// The caller's environment with the path extended; unchanged without a PATH variable.
std::vector<Text> mergedEnvironment(const Text& environmentPath, CLogFile* log)
{
    std::error_code ignored;
    const Text current = installer::windowsPath(std::filesystem::current_path(ignored));
    if (current.size() >= 2 && current[1] == u':')
        log->WriteLog(10, kColumnC, u"  CreateProcess;  Environment begin: %s;", current.substr(0, 2) + u"=" + current);
    else
        log->WriteLog(1, kColumnC, u"  Actual Directory not on a local drive: %s;", current);
    log->WriteLog(10, kColumnC, u"  CreateProcess;  Environment end:   %s", u"PATH=" + environmentPath);
    // Names match without regard to case, as the environment of a Windows program does: the first variable named
    // PATH in any case holds the old value, and is the only one that the program gets.
    std::vector<Text> block;
    bool hasPath = false;
    for (char** entry = environ; *entry; ++entry) {
        Text variable = installer::wide(*entry);
        log->WriteLog(10, kColumnC, u"    Environment= %s;", variable);
        if (isPathVariable(variable)) {
            if (std::exchange(hasPath, true))
                continue;
            variable = u"PATH=" + variable.substr(kPathName.size()) + u";" + environmentPath;
            log->WriteLog(10, kColumnC, u"    new Environment %s;", variable);
        }
        block.push_back(std::move(variable));
    }
    return block;
}

/// The program's App Paths entry while it runs, and what was there before.
class AppPathsEntry {
public:
    AppPathsEntry(const Text& command, const Text& environmentPath, CLogFile* log)
        : log_(log), program_(command.substr(command.rfind(u'\\') == Text::npos ? 0 : command.rfind(u'\\') + 1)),
          active_(!environmentPath.empty())
    {
        if (!active_)
            return;
        const Text key = Text(kAppPaths) + program_ + u"\\";
        HKEY opened = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY,
                          &opened) != ERROR_SUCCESS) {
            log->WriteLog(9, kColumnS, u"    Create Key for App Path= %s;", key);
            const LSTATUS status =
                RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr);
            created_ = status == ERROR_SUCCESS;
            if (!created_)
                log->WriteLog(10, kColumnS, u"    Can not create App Paths for %s: %s;  ReturnValue=%d", program_,
                              environmentPath, status);
        } else {
            previous_ = readPath(opened);
            log->WriteLog(10, kColumnS, u"    Store old Path Value= %s;", previous_);
        }
        // A key that could neither be opened nor made takes no value either, and the trace says so.
        log->WriteLog(9, kColumnS, u"    Set Path Value= %s;", environmentPath);
        const LSTATUS status = opened ? writePath(opened, environmentPath) : ERROR_INVALID_HANDLE;
        if (status == ERROR_SUCCESS)
            log->WriteLog(10, kColumnS, u"    Set App Paths for %s= %s;", program_, environmentPath);
        else
            log->WriteLog(10, kColumnS, u"    Can not set App Paths for %s: %s;  ReturnValue=%d", program_,
                          environmentPath, status);
        if (opened)
            RegCloseKey(opened);
    }

    void undo()
    {
        if (!active_)
            return;
        active_ = false;
        log_->WriteLog(10, kColumnS, u"    Restore App Paths Registry");
        HKEY opened = 0;
        if (created_) {
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppPaths, 0, KEY_ALL_ACCESS, &opened) == ERROR_SUCCESS) {
                log_->WriteLog(10, kColumnS, u"    Remove App Paths Registry= %s;  Subkey= %s;", Text(kAppPaths),
                               program_);
                RegDeleteKeyW(opened, program_.c_str());
                RegCloseKey(opened);
            }
        } else if (!previous_.empty() && RegOpenKeyExW(HKEY_LOCAL_MACHINE, (Text(kAppPaths) + program_).c_str(), 0,
                                                       KEY_SET_VALUE, &opened) == ERROR_SUCCESS) {
            log_->WriteLog(10, kColumnS, u"    Restore old App Paths= %s;  value= %s;", Text(kAppPaths) + program_,
                           previous_);
            writePath(opened, previous_);
            RegCloseKey(opened);
        }
    }

private:
    /// The whole value, however long.
    static Text readPath(HKEY key)
    {
        DWORD size = 0;
        if (RegQueryValueExW(key, u"Path", nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size == 0)
            return {};
        std::vector<char16_t> value(size / sizeof(char16_t) + 1, 0);
        if (RegQueryValueExW(key, u"Path", nullptr, nullptr, value.data(), &size) != ERROR_SUCCESS)
            return {};
        return Text(value.data());
    }

    static LSTATUS writePath(HKEY key, const Text& value)
    {
        return RegSetValueExW(key, u"Path", 0, REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    }

    CLogFile* log_;
    Text program_;
    bool active_;
    bool created_ = false;
    Text previous_;
};

/// Waits without a limit and gives the exit code.
DWORD awaited(installer::ProcessHandle process)
{
    installer::waitForProcess(process, installer::kInfinite);
    return installer::exitCodeOf(process);
}

int notAwaited(installer::ProcessHandle process)
{
    const DWORD code = installer::exitCodeOf(process);
    return code == installer::kStillActive ? 0 : static_cast<int>(code);
}

} // namespace

Text SystemErrorText(DWORD code, int language)
{
    return installer::systemErrorMessage(code, language).value_or(decimal(static_cast<int32_t>(code)));
}

int LaunchAppGetExitCode(const Text& command, const Text& parameters, const Text& startFolder,
                         const Text& environmentPath, bool wait, bool silent, CLogFile* log)
{
    log->WriteLog(10, kColumn, u"  LaunchAppGetExitCode Start");
    log->WriteLog(10, kColumn, u"    Command         = %s;", command);
    log->WriteLog(10, kColumn, u"    Parameters      = %s;", parameters);
    log->WriteLog(10, kColumn, u"    StartDir        = %s;", startFolder);
    log->WriteLog(10, kColumn, u"    EnvironmentPath = %s;", environmentPath);
    log->WriteLog(10, kColumn, u"    Wait= %d;  Silent= %d;", wait ? 1 : 0, silent ? 1 : 0);
    const DWORD version = installer::windowsVersion();
    // Without a version nothing is started, which is a failure and no success.
    int result = 1;
    if (version != 0)
        result = static_cast<int>(version >> 8) < kFirstElevatingVersion
                     ? LaunchAppGetExitCodeC(command, parameters, startFolder, environmentPath, wait, silent, log)
                     : LaunchAppGetExitCodeS(command, parameters, startFolder, environmentPath, wait, silent, log);
    log->WriteLog(10, kColumn, u"  LaunchAppGetExitCode End;  ReturnValue=%d", result);
    return result;
}

int LaunchAppGetExitCodeC(const Text& command, const Text& parameters, const Text& startFolder,
                          const Text& environmentPath, bool wait, bool, CLogFile* log)
{
    std::optional<std::vector<Text>> environment;
    if (!environmentPath.empty())
        environment = mergedEnvironment(environmentPath, log);
    const installer::StartResult started =
        installer::startProcess(commandLineOf(command, parameters), startFolder, environment);
    if (!started.process)
        return static_cast<int>(started.error);
    int result;
    if (wait) {
        log->WriteLog(9, kColumnC, u"    wait...\n...");
        result = static_cast<int>(awaited(started.process));
        log->WriteLog(10, kColumnC, u"    Write StdOut and StdErr from RegisterProcess");
    } else {
        log->WriteLog(9, kColumnC, u"    no Wait ");
        result = notAwaited(started.process);
    }
    installer::closeProcess(started.process);
    return result;
}

int LaunchAppGetExitCodeS(const Text& command, const Text& parameters, const Text& startFolder,
                          const Text& environmentPath, bool wait, bool, CLogFile* log)
{
    log->WriteLog(9, kColumnS, u"  LaunchAppGetExitCodeS...");
    int result = 1;
    AppPathsEntry appPaths(command, environmentPath, log);
    log->WriteLog(9, kColumnS, u"    Start: %s  with parameter: %s;  WorkingDir= %s;", command, parameters,
                  startFolder);
    const installer::StartResult started = installer::startProcess(commandLineOf(command, parameters), startFolder);
    if (!started.process)
        log->WriteLog(10, kColumnS, u"    ShellExecuteEx failed;  GetLastError=%d;  description= %s;", started.error,
                      SystemErrorText(started.error, installer::kSystemLanguage));
    if (wait) {
        log->WriteLog(9, kColumnS, u"    wait...\n...");
        if (started.process)
            result = static_cast<int>(awaited(started.process));
        log->WriteLog(9, kColumnS, u"    ReturnValue=%d  from %s", result, command);
        appPaths.undo();
    } else {
        if (started.process)
            result = notAwaited(started.process);
        appPaths.undo();
        log->WriteLog(9, kColumnS, u"    ReturnValue=%d  from %s", result, command);
    }
    if (started.process)
        installer::closeProcess(started.process);
    return result;
}

} // namespace setup
