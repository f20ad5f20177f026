#include "setup/uninstall/launcher.h"

#include <fmt/format.h>

#include <filesystem>

namespace setup {
namespace {

constexpr DWORD kRebootInitiated = 1641;
constexpr DWORD kRebootRequired = 3010;
constexpr DWORD kRebootRequiredToContinue = 3011;

installer::Text installerProgram()
{
    return installer::systemFolder() + u"msiexec.exe";
}

} // namespace

std::optional<DWORD> RunMsiexec(const installer::Text& commandLine)
{
    // The system folder's installer by its full path: nothing of that name in the current folder can stand in.
    const installer::Text program = u"\"" + installerProgram() + u"\"";
    const installer::StartResult started = installer::startProcess(program + u" " + commandLine);
    if (!started.process)
        return std::nullopt;
    installer::waitForProcess(started.process, installer::kInfinite);
    const DWORD code = installer::exitCodeOf(started.process);
    installer::closeProcess(started.process);
    return code;
}

std::string whyNotStarted()
{
    namespace fs = std::filesystem;
    const fs::path program = installer::hostPath(installerProgram());
    const std::string named =
        fmt::format("the installer {} ({})", installer::utf8(installerProgram()), program.string());
    std::error_code error;
    // The installer that the system folder names is a link into the build or installation that registered it.
    if (const fs::path target = fs::read_symlink(program, error); !error && !fs::exists(program, error))
        return fmt::format("{} leads to {}, which is missing", named, target.string());
    if (!fs::exists(program, error))
        return named + " is missing";
    return named + " may not be run";
}

int launcherExitCode(std::optional<DWORD> code)
{
    const bool succeeded = code && (*code == 0 || *code == kRebootInitiated || *code == kRebootRequired ||
                                    *code == kRebootRequiredToContinue);
    return succeeded ? 0 : 1;
}

} // namespace setup
