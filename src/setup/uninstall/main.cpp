// uninstall_app: hands its arguments to msiexec.exe unchanged and ends when it ends, with 0 when it succeeded and 1
// otherwise. It writes nothing itself but the line that says why msiexec.exe could not be started; msiexec.exe takes
// the rights it needs.
#include "setup/uninstall/launcher.h"

#include "host/home.h"

#include <iostream>
#include <vector>

int main(int argc, char** argv)
{
    if (!host::acceptHome("uninstall_app"))
        return 1;
    std::vector<installer::Text> words;
    for (int at = 1; at < argc; ++at)
        words.push_back(installer::wide(argv[at]));
    const std::optional<DWORD> code = setup::RunMsiexec(installer::joinCommandLine(words));
    if (!code)
        std::cerr << "uninstall_app: " << setup::whyNotStarted() << "\n";
    return setup::launcherExitCode(code);
}
