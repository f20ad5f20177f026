#include "setup/uninstall/launcher.h"

namespace setup {
namespace {

constexpr DWORD kRebootInitiated = 1641;
constexpr DWORD kRebootRequired = 3010;
constexpr DWORD kRebootRequiredToContinue = 3011;

} // namespace

std::optional<DWORD> RunMsiexec(const installer::Text& commandLine)
{
    // The system folder's installer by its full path: nothing of that name in the current folder can stand in.
    const installer::Text program = u"\"" + installer::systemFolder() + u"msiexec.exe\"";
    const installer::StartResult started = installer::startProcess(program + u" " + commandLine);
    if (!started.process)
        return std::nullopt;
    installer::waitForProcess(started.process, installer::kInfinite);
    const DWORD code = installer::exitCodeOf(started.process);
    installer::closeProcess(started.process);
    return code;
}

int launcherExitCode(std::optional<DWORD> code)
{
    const bool succeeded = code && (*code == 0 || *code == kRebootInitiated || *code == kRebootRequired ||
                                    *code == kRebootRequiredToContinue);
    return succeeded ? 0 : 1;
}

} // namespace setup
