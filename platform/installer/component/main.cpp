// The setup program of a shared component, driven by the Version.ini beside it. Copied as setup.exe, Setup64.exe
// (a 64-bit component, whatever its Version.ini says) and comp_engine64.exe, the copy that an installation leaves in
// the Windows folder so that the component can be removed without its medium.
//
//   setup.exe [-NOT_OVER_SAMEVERSION] [-silent] [-errorsilent]
//   setup.exe -uninstall [--silent] [-RegKey KEY]
//
// Switches are read in any case. Whatever the outcome, the exchange value Client is emptied at the end: that is
// what the starter waits for. The result is 0, 1603 when the work failed, or 1639 for words it does not know.
#include "installer/component/component.h"

#include "host/ascii.h"
#include "host/home.h"
#include "host/modules.h"
#include "host/registry/registry_key.h"
#include "host/registry/security.h"

#include <filesystem>
#include <iostream>
#include <sys/stat.h>

namespace {

using namespace installer;
namespace fs = std::filesystem;

constexpr DWORD kFailed = 1603;
constexpr DWORD kWrongUsage = 1639;

struct Request {
    bool uninstall = false;
    bool keepSameRelease = false;
    Text regKey;
};

std::optional<Request> parse(int argc, char** argv)
{
    Request request;
    for (int at = 1; at < argc; ++at) {
        const std::string word = host::toLower(argv[at]);
        if (word == "-uninstall")
            request.uninstall = true;
        else if (word == "-not_over_sameversion")
            request.keepSameRelease = true;
        else if (word == "-silent" || word == "--silent" || word == "-errorsilent")
            continue;
        else if (word == "-regkey" && at + 1 < argc)
            request.regKey = wide(argv[++at]);
        else
            return std::nullopt;
    }
    return request;
}

fs::path programFile()
{
    std::error_code ignored;
    return fs::read_symlink("/proc/self/exe", ignored);
}

bool is64Bit()
{
    return host::toLower(programFile().filename().string()).find("64") != std::string::npos;
}

/// The copy of this program that stays in the Windows folder's "setup\"; empty when it cannot be made.
Text leaveEngine(bool is64)
{
    const Text engine = windowsFolder() + (is64 ? u"setup\\comp_engine64.exe" : u"setup\\comp_engine.exe");
    const fs::path target = hostPath(engine);
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    const fs::path self = programFile();
    if (fs::equivalent(self, target, error))
        return engine;
    // A copy beside the target, renamed over it, never meets a running engine half written.
    const fs::path partial = target.string() + ".partial";
    fs::copy_file(self, partial, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(partial, target, error);
    if (error) {
        std::cerr << "The engine could not be left at " << target.string() << ": " << error.message() << "\n";
        return {};
    }
    return engine;
}

DWORD installComponent(std::optional<component::Identification> identification, const Request& request)
{
    if (!identification)
        return kFailed;
    const Text engine = leaveEngine(identification->setup64);
    if (engine.empty())
        return kFailed;
    const component::Installation installation{
        .component = *identification,
        .uninstallCommand =
            u"\"" + engine + u"\" -uninstall --silent -RegKey " + joinCommandLine({identification->regKey}),
        .keepSameRelease = request.keepSameRelease,
    };
    return component::install(installation) ? 0 : kFailed;
}

DWORD removeComponent(const std::optional<component::Identification>& identification, const Request& request,
                      REGSAM view)
{
    const Text regKey = request.regKey.empty() && identification ? identification->regKey : request.regKey;
    if (regKey.empty())
        return kFailed;
    return component::remove(regKey, view) ? 0 : kFailed;
}

} // namespace

int main(int argc, char** argv)
{
    host::replaceIdentity(host::identityOf(host::Account::Administrator));
    const std::optional<Request> request = parse(argc, argv);
    if (!request) {
        std::cerr << "Usage: setup.exe [-NOT_OVER_SAMEVERSION] [-silent] [-errorsilent]\n"
                     "       setup.exe -uninstall [--silent] [-RegKey KEY]\n";
        exitWithCode(kWrongUsage);
    }
    if (!host::acceptHome(programFile().filename().string()))
        exitWithCode(kFailed);
    if (const std::string problem = host::registryProblem(); !problem.empty()) {
        std::cerr << programFile().filename().string() << ": " << problem << "\n";
        exitWithCode(kFailed);
    }
    keepMachinePrivate();
    const Text versionIni = windowsPath(programFile().parent_path()) + u"\\Version.ini";
    std::optional<component::Identification> identification = component::readVersionIni(versionIni);
    if (identification)
        identification->setup64 = identification->setup64 || is64Bit();
    else if (!request->uninstall || request->regKey.empty())
        std::cerr << utf8(versionIni) << " describes no component\n";
    const REGSAM view =
        identification ? component::viewOf(*identification) : (is64Bit() ? KEY_WOW64_64KEY : KEY_WOW64_32KEY);
    const DWORD result = request->uninstall ? removeComponent(identification, *request, view)
                                            : installComponent(identification, *request);
    component::emptyClient(view);
    exitWithCode(result);
}
