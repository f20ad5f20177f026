// A session of the product package "components" with a component list and the components' Version.ini files in its
// source folder, its sleeps recorded instead of slept, and its setup log read back.
#pragma once

#include "host/registry/types.h"
#include "setup_session.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {

class ProductRun : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Opens the session with the list as its Binary row CompSetups.ini.
    void open(const std::string& list, const std::map<std::u16string, std::u16string>& properties = {});

    /// A component's Version.ini below the source folder; "Name", "Release", "RegKey" and "ProductCode" are
    /// required, the others are added as given.
    void writeVersionIni(const std::string& component, const std::string& identification) const;

    /// Calls an action with a handle of its own to the session, as the installer does, and gives its raw result.
    UINT call(UINT (*action)(MSIHANDLE));

    /// The setup log's messages, without time, label and function column.
    std::vector<std::string> messages() const;
    /// What follows the marker in each message that begins with it.
    std::vector<std::string> after(const std::string& marker) const;
    bool logged(const std::string& message) const;

    MSIHANDLE handle() const { return session->handle(); }
    std::u16string property(const std::u16string& name) const { return session->property(name); }

    std::filesystem::path source = scratchFolder();
    std::unique_ptr<SetupSession> session;
    std::vector<DWORD> sleeps;
};

/// A text value in HKLM in the given view.
void setRegistryText(const std::u16string& key, const std::u16string& name, const std::u16string& value, REGSAM view);
void deleteRegistryValue(const std::u16string& key, const std::u16string& name, REGSAM view);
/// The value, or "<none>".
std::u16string registryText(const std::u16string& key, const std::u16string& name, REGSAM view);

} // namespace test
