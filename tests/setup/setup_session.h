// An installer session in the test's own process, on a package made from packages/NAME.sql.
#pragma once

#include "installer/installer.h"

#include <filesystem>
#include <map>
#include <string>

namespace test {

class SetupSession {
public:
    /// Binary rows come from files given by name.
    explicit SetupSession(const std::string& package, const std::map<std::u16string, std::u16string>& properties = {},
                          const std::map<std::string, std::filesystem::path>& binaries = {});
    SetupSession(const SetupSession&) = delete;
    SetupSession& operator=(const SetupSession&) = delete;
    ~SetupSession() { MsiCloseHandle(handle_); }

    MSIHANDLE handle() const { return handle_; }
    std::u16string property(const std::u16string& name) const;
    void set(const std::u16string& name, const std::u16string& value) const;

    /// What the installer's own log received.
    std::string installerLog() const;

private:
    MSIHANDLE handle_ = 0;
    std::filesystem::path log_;
};

/// The file's lines without their CR LF, each cut after the time and the level label when asked.
std::vector<std::string> linesOf(const std::filesystem::path& file);

} // namespace test
