// Packages for the installer's tests, made from the SQL files of packages/.
#pragma once

#include "installer/installer.h"

#include <filesystem>
#include <string>

namespace test {

/// Builds packages/NAME.sql as FOLDER/NAME.msi, with the files that its File table names beside it.
std::filesystem::path makeTestPackage(const std::string& name, const std::filesystem::path& folder);

/// A session on a package, closed at the end of the scope.
class TestSession {
public:
    explicit TestSession(const std::filesystem::path& package, installer::RunRequest request = {});
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;
    ~TestSession() { MsiCloseHandle(handle_); }

    MSIHANDLE handle() const { return handle_; }
    std::u16string property(const char16_t* name) const;

private:
    MSIHANDLE handle_ = 0;
};

} // namespace test
