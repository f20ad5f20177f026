/*
 * Builds a package from the SQL text of its name, with its source files in a folder beside it, and
 * opens sessions on such packages for the tests. Failures to find the SQL or to open a session are
 * thrown.
 */
#include "test_package.h"

#include "host/files.h"

#include <stdexcept>

namespace test {

namespace fs = std::filesystem;

fs::path makeTestPackage(const std::string& name, const fs::path& folder)
{
    const std::optional<std::string> sql = host::readFile(fs::path(MRV_TEST_PACKAGES) / (name + ".sql"));
    if (!sql)
        throw std::runtime_error("no package " + name);
    fs::create_directories(folder / "files");
    for (const char* file : {"tool.txt", "extra.txt"})
        host::replaceFile(folder / "files" / file, std::string("content of ") + file);
    const fs::path package = folder / (name + ".msi");
    installer::buildPackage(*sql, {}, package);
    return package;
}

TestSession::TestSession(const fs::path& package, installer::RunRequest request)
{
    // The package replaces whatever target the caller's request names.
    request.target = installer::windowsPath(package);
    handle_ = installer::openSession(request);
    if (!handle_)
        throw std::runtime_error("no session on " + package.string());
}

std::u16string TestSession::property(const char16_t* name) const
{
    char16_t value[1024];
    DWORD size = 1024;
    MsiGetPropertyW(handle_, name, value, &size);
    // `size` now holds the length without the terminator.
    return std::u16string(value, size);
}

} // namespace test
