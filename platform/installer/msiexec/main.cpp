// msiexec.exe: installs and removes packages, in the administrator's name.
#include "host/home.h"
#include "host/registry/registry_key.h"
#include "host/registry/security.h"
#include "installer/installer.h"

#include <iostream>

namespace {

constexpr const char* kUsage =
    "Usage: msiexec.exe /i PACKAGE|PRODUCTCODE | /x PACKAGE|PRODUCTCODE [/qn] [/L*v LOGFILE] [NAME=value ...]\n"
    "       msiexec.exe /REGSERVER\n";

} // namespace

int main(int argc, char** argv)
{
    using namespace installer;
    host::replaceIdentity(host::identityOf(host::Account::Administrator));
    std::vector<Text> words;
    for (int at = 1; at < argc; ++at)
        words.push_back(wide(argv[at]));
    const std::optional<ParsedCommand> parsed = parseCommandLine(words);
    if (!parsed || parsed->command == Command::Usage) {
        std::cerr << kUsage;
        exitWithCode(ERROR_INVALID_COMMAND_LINE);
    }
    if (!host::acceptHome("msiexec"))
        exitWithCode(ERROR_INSTALL_FAILURE);
    // What a run reads there decides what it does, and what it writes there would spread the damage.
    if (const std::string problem = host::registryProblem(); !problem.empty()) {
        std::cerr << "msiexec: " << problem << "\n";
        exitWithCode(ERROR_INSTALL_FAILURE);
    }
    keepMachinePrivate();
    if (parsed->command == Command::RegisterServer) {
        seedInstaller();
        exitWithCode(ERROR_SUCCESS);
    }
    exitWithCode(runPackage(parsed->request));
}
