#include "compile/seeding.h"

#include "compile/interfaces.h"
#include "host/com/activation.h"
#include "host/home.h"
#include "host/modules.h"
#include "suite/objapi/project.h"

#include <fmt/core.h>

#include <cerrno>
#include <cstdio>

namespace compile {
namespace {

namespace fs = std::filesystem;

/// Another installation's library, where the home names one; this process then uses its own all the same.
fs::path seedStandardLibrary()
{
    const objapi::ScopedSet set(objapi::set_mode::kRead);
    const fs::path own = host::productFolder() / kStandardLibraryFolder;
    const auto named = [] { return objapi::findNamed(objapi::type::kLibrary, 0, kStandardLibraryName); };
    host::runSeedingStep(
        "standard_library", [&] { return !named(); }, [&] { objapi::openProject(own); });

    const fs::path other = objapi::folderOf(named());
    std::error_code missing;
    if (other.empty() || fs::equivalent(other, own, missing) || !objapi::preferProject(own))
        return {};
    return other;
}

/// One line, once for each home in a process, so that nobody wonders why the other one is not used.
void sayWhatIsAnothers(const fs::path& server, const fs::path& library)
{
    static fs::path homeTold;
    const fs::path home = host::homeFolder();
    if ((server.empty() && library.empty()) || home == homeTold)
        return;
    homeTold = home;
    const std::string others =
        !library.empty() && !server.empty()
            ? fmt::format("the compiler {} and the standard library {}", server.string(), library.string())
        : server.empty() ? fmt::format("the standard library {}", library.string())
                         : fmt::format("the compiler {}", server.string());
    const std::string line = fmt::format("{}: the home {} names {} of another installation; this one uses its own\n",
                                         program_invocation_short_name, home.string(), others);
    std::fputs(line.c_str(), stderr);
}

} // namespace

void seedHome()
{
    const fs::path server = com::seedServer(CLSID_CoMrvCompile, "compile_server");
    const fs::path library = seedStandardLibrary();
    sayWhatIsAnothers(server, library);
}

} // namespace compile
