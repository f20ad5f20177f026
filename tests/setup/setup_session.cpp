/*
 * Builds an installer package from its SQL text and opens a session on it in the test's process,
 * through which properties are then read and written. The constructor's order is fixed: read the
 * SQL, write the .msi into the scratch folder, open the session with its log beside it. A missing
 * SQL file or a session that does not open throws, so a constructed object holds an open handle.
 */
#include "setup_session.h"

#include "host/files.h"
#include "support/test_home.h"

#include <sstream>
#include <stdexcept>

namespace test {

namespace fs = std::filesystem;

SetupSession::SetupSession(const std::string& package, const std::map<std::u16string, std::u16string>& properties,
                           const std::map<std::string, fs::path>& binaries)
{
    const std::optional<std::string> sql = host::readFile(fs::path(MRV_SETUP_PACKAGES) / (package + ".sql"));
    if (!sql)
        throw std::runtime_error("no package " + package);
    const fs::path file = scratchFolder() / (package + ".msi");
    installer::buildPackage(*sql, binaries, file);
    log_ = scratchFolder() / (package + ".installer.log");
    installer::RunRequest request{.target = installer::windowsPath(file), .logFile = installer::windowsPath(log_)};
    request.properties = properties;
    handle_ = installer::openSession(request);
    if (!handle_)
        throw std::runtime_error("no session");
}

std::u16string SetupSession::property(const std::u16string& name) const
{
    // With a size of 0 the first call only reports the length, without the terminating null. For
    // "abc" that is 3, so the buffer gets 4 characters, and the second call sets size back to 3
    // for the final resize.
    DWORD size = 0;
    char16_t none[1];
    MsiGetPropertyW(handle_, name.c_str(), none, &size);
    std::u16string value(size + 1, u'\0');
    size += 1;
    MsiGetPropertyW(handle_, name.c_str(), value.data(), &size);
    value.resize(size);
    return value;
}

void SetupSession::set(const std::u16string& name, const std::u16string& value) const
{
    MsiSetPropertyW(handle_, name.c_str(), value.c_str());
}

std::string SetupSession::installerLog() const
{
    return host::readFile(log_).value_or("");
}

std::vector<std::string> linesOf(const fs::path& file)
{
    std::vector<std::string> lines;
    std::istringstream in(host::readFile(file).value_or(""));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace test
