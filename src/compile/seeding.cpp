#include "compile/seeding.h"

#include "compile/interfaces.h"
#include "host/com/activation.h"
#include "host/home.h"
#include "host/modules.h"
#include "suite/objapi/project.h"

namespace compile {
namespace {

void seedStandardLibrary()
{
    const objapi::ScopedSet set(objapi::set_mode::kRead);
    const std::filesystem::path folder = host::productFolder() / kStandardLibraryFolder;
    const auto isMissing = [] { return !objapi::findNamed(objapi::type::kLibrary, 0, kStandardLibraryName); };
    host::runSeedingStep("standard_library", isMissing, [&] { objapi::openProject(folder); });
}

} // namespace

void seedHome()
{
    com::seedServer(CLSID_CoMrvCompile, "compile_server");
    seedStandardLibrary();
}

} // namespace compile
