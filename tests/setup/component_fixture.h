// A product with one shared component, Comp, whose package does what the test asks of it when it runs nested; and
// an older setup program for the same component.
#pragma once

#include "setup/actions/comp/component_setup.h"
#include "setup/actions/util/system_values.h"

#include "host/files.h"
#include "host/modules.h"
#include "host/registry/registry.h"
#include "installer/installer.h"
#include "setup_session.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

namespace test {

using setup::CComponentSetup;
using setup::kCompSetupKey;
using setup::kSharedToolsKey;
using setup::PackGuid;
using setup::Text;
using setup::TextView;
namespace fs = std::filesystem;

inline constexpr char16_t kProductCode[] = u"{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}";
inline constexpr char16_t kComponentCode[] = u"{2A4B6C8D-1E3F-4A5B-8C7D-9E0F1A2B3C4D}";
// Ends in the product code above, so the two must change together.
inline constexpr char16_t kClient[] = u"Pro_{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}";

// Creates the key if needed. The registry counts bytes, so the length is (characters + 1) * 2,
// which is 8 for "2.0". A failed ASSERT leaves only this function, and the caller goes on.
inline void setText(const Text& key, const Text& name, const Text& value, REGSAM view = KEY_WOW64_32KEY)
{
    HKEY opened = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &opened,
                              nullptr),
              0);
    RegSetValueExW(opened, name.c_str(), 0, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
    RegCloseKey(opened);
}

inline Text value(const Text& key, const Text& name, REGSAM view = KEY_WOW64_32KEY)
{
    Text read;
    const int found = view == KEY_WOW64_64KEY ? setup::GetRegValue64(HKEY_LOCAL_MACHINE, key, name, read)
                                              : setup::GetRegValue32(HKEY_LOCAL_MACHINE, key, name, read);
    return found == 0 || found == 1 ? read : u"<none>";
}

// Reads the key over which the setup and its nested package talk: the package finds Client,
// SetupLanguage and UpdateMode there and leaves SetupSucceeded.
inline Text exchange(const Text& name, REGSAM view = KEY_WOW64_32KEY)
{
    return value(Text(kCompSetupKey), name, view);
}

/// What the component's own package does when it runs nested, in the view of its component.
struct ComponentWork {
    // Written to SetupSucceeded by an installing run; a removing run writes `removed` instead.
    // Both are independent of `result`, so a test can make them disagree.
    Text succeeded = u"1";
    bool takesClient = true;
    bool emptiesClient = false;
    UINT result = 0;
    std::optional<Text> transforms;
    REGSAM view = KEY_WOW64_32KEY;
    // This and the next two fields are filled by doWork with what the package found during its
    // latest run.
    Text languageSeen;
    Text updateModeSeen;
    Text removalSeen;
    Text removed = u"0";
    Text release = u"2.0";
    int runs = 0;
};

class ComponentFixture : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(source / "Comp");
        installer::buildPackage(host::readFile(fs::path(MRV_SETUP_PACKAGES) / "comp.sql").value(), {},
                                source / "Comp" / "comp.msi");
        // The action captures this fixture, so TearDown has to unregister it before the fixture is
        // gone.
        installer::registerBuiltInAction(u"ComponentWork", [this](MSIHANDLE session) { return doWork(session); });
        installer::seedInstaller();
        // Sleeping takes no time and only adds up the milliseconds.
        previousSleep = installer::replaceSleep([this](DWORD ms) { slept += ms; });
        previousBox = installer::replaceMessageBox([this](TextView text, TextView) {
            // The prompt is stored before it is counted: with yesAnswers at 2 the first two
            // prompts get Yes and the third No; with 0 the first already gets No.
            prompts.emplace_back(text);
            return prompts.size() < yesAnswers + 1 ? installer::kIdYes : installer::kIdNo;
        });
        component.SetupLog.SetLogFile(installer::windowsPath(logFile), 12);
        component.ComponentLog.SetLogFile(installer::windowsPath(componentLogFile), 12);
        describe(component);
    }

    void TearDown() override
    {
        installer::registerBuiltInAction(u"ComponentWork", nullptr);
        installer::replaceSleep(previousSleep);
        installer::replaceMessageBox(previousBox);
    }

    void describe(CComponentSetup& setup) const
    {
        setup.Name = u"Comp";
        setup.ComponentName = u"Comp";
        setup.RegKey = u"Comp";
        setup.ProductCode = kComponentCode;
        setup.Release = u"2.0";
        // Parsed from Release, so a test that changes Release has to parse it again.
        setup.NewRelease.Parse(setup.Release);
        setup.SetupFile = u"comp.msi";
        setup.IsMsi = true;
        setup.ComponentFolder = installer::windowsPath(source / "Comp") + u"\\";
        setup.ClientName = kClient;
        setup.LanguageLetter = u"B";
        setup.LogFileName = u"Comp.log";
    }

    // Plays the component's package. It records what it was given before it writes anything, then
    // either deletes its key, when REMOVE is ALL, or registers release, log file and client.
    // Client has to be copied to the Clients key before emptiesClient clears it.
    UINT doWork(MSIHANDLE session)
    {
        ++work.runs;
        const Text key = Text(kSharedToolsKey) + u"Comp";
        work.languageSeen = exchange(u"SetupLanguage", work.view);
        work.updateModeSeen = exchange(u"UpdateMode", work.view);
        char16_t reason[64] = {};
        DWORD size = 64;
        MsiGetPropertyW(session, u"RVT_DEINST", reason, &size);
        work.removalSeen = reason;
        // MsiGetPropertyW overwrites size with the length it found, so the full 64 characters are
        // set again; after an empty RVT_DEINST there would be no room for REMOVE.
        size = 64;
        MsiGetPropertyW(session, u"REMOVE", reason, &size);
        if (Text(reason) == u"ALL") {
            setup::DeleteRegKeyTree(HKEY_LOCAL_MACHINE, key);
            setText(Text(kCompSetupKey), u"SetupSucceeded", work.removed, work.view);
            return work.result;
        }
        setText(key, u"Release", work.release, work.view);
        setText(key, u"LogFile", installer::windowsPath(componentLogFile), work.view);
        if (work.takesClient)
            setText(key + u"\\Clients", exchange(u"Client", work.view), u"", work.view);
        if (work.emptiesClient)
            setText(Text(kCompSetupKey), u"Client", u"", work.view);
        setText(Text(kCompSetupKey), u"SetupSucceeded", work.succeeded, work.view);
        // The Installer files products under the packed form of their code. This key is written
        // without a view flag.
        if (work.transforms)
            setText(u"Software\\Classes\\Installer\\Products\\" + PackGuid(kComponentCode), u"Transforms",
                    *work.transforms, 0);
        return work.result;
    }

    // A log that has not been written yet reads as empty.
    std::string logText() const { return host::readFile(logFile).value_or(""); }
    bool logHas(const std::string& line) const { return logText().find(line) != std::string::npos; }

    /// An older setup program, with its behaviour, in a folder whose name holds a blank.
    void useProgram(const std::string& behaviour)
    {
        const fs::path folder = source / "My Comp";
        fs::create_directories(folder);
        std::error_code ignored;
        // The error is ignored so that a second call, which finds the link in place, can still
        // replace the behaviour.
        fs::create_symlink(host::productFolder() / "setup_test_program", folder / "setup.exe", ignored);
        host::replaceFile(folder / "behaviour.txt", behaviour);
        component.ComponentFolder = installer::windowsPath(folder) + u"\\";
        component.SetupFile = u"setup.exe";
        component.IsMsi = false;
    }

    fs::path source = test::scratchFolder();
    fs::path logFile = test::scratchFolder() / "setup.log";
    fs::path componentLogFile = test::scratchFolder() / "comp.log";
    ComponentWork work;
    DWORD slept = 0;
    size_t yesAnswers = 0;
    std::vector<Text> prompts;
    installer::SleepFunction previousSleep;
    installer::MessageBoxFunction previousBox;
    CComponentSetup component;
};

} // namespace test
