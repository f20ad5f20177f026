#include "setup/actions/comp/component_setup_ui.h"
#include "setup/actions/util/system_values.h"

#include "host/files.h"
#include "host/registry/registry.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

namespace {

using namespace setup;
namespace fs = std::filesystem;

class ComponentSetupUISeq : public testing::Test {
protected:
    void SetUp() override { component.SetupLog.SetLogFile(installer::windowsPath(logFile), 12); }

    std::string logText() const { return host::readFile(logFile).value_or(""); }

    static void setText(const Text& key, const Text& name, const Text& value, REGSAM view)
    {
        HKEY opened = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr,
                                  &opened, nullptr),
                  0);
        RegSetValueExW(opened, name.c_str(), 0, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
        RegCloseKey(opened);
    }

    static Text value64(const Text& key, const Text& name)
    {
        Text value;
        return GetRegValue64(HKEY_LOCAL_MACHINE, key, name, value) == 0 ? value : u"<none>";
    }

    fs::path logFile = test::scratchFolder() / "setup.log";
    CComponentSetupUISeq component;
};

TEST_F(ComponentSetupUISeq, TheExchangeKeyLiesInThe64BitView)
{
    EXPECT_FALSE(component.OverwriteSameRel);
    const Text key(kCompSetupKey);
    // Before the key exists nothing is written.
    component.CompSetClient(u"RVT_{A}");
    EXPECT_NE(logText().find("    Regkey opening failed: SOFTWARE\\Vandrell\\Shared Tools\\CompSetup"),
              std::string::npos);
    EXPECT_EQ(component.CompCleanOutputParam(), 2);
    component.CompSetClient(u"RVT_{A}");
    component.CompSetLang(u"B");
    for (const char16_t* name : {u"MsiReturn", u"Restart", u"ComponentEntry", u"LogFile", u"SetupSucceeded"})
        setText(key, name, u"1", KEY_WOW64_64KEY);
    EXPECT_EQ(component.CompReadReboot(), u"1");
    EXPECT_EQ(component.CompReadSuccess(), u"1");

    EXPECT_EQ(component.CompCleanOutputParam(), 0);
    EXPECT_EQ(value64(key, u"SetupSucceeded"), u"0");
    for (const char16_t* name : {u"MsiReturn", u"Restart", u"ComponentEntry", u"LogFile"})
        EXPECT_EQ(value64(key, name), u"<none>") << installer::utf8(name);
    EXPECT_EQ(value64(key, u"Client"), u"RVT_{A}");
    EXPECT_EQ(value64(key, u"SetupLanguage"), u"B");
    EXPECT_EQ(component.CompReadReboot(), u"0");
    // The 32-bit key was only reset at construction.
    Text value;
    EXPECT_EQ(GetRegValue32(HKEY_LOCAL_MACHINE, key, u"Client", value), -2);

    setText(key, u"Restart", Text(128, u'1'), KEY_WOW64_64KEY);
    EXPECT_EQ(component.CompReadReboot(), u"0");
    setText(key, u"SetupSucceeded", Text(128, u'1'), KEY_WOW64_64KEY);
    EXPECT_EQ(component.CompReadSuccess(), u"");
    EXPECT_NE(logText().find("    RegValue 'SetupSucceeded' not found"), std::string::npos);
}

TEST_F(ComponentSetupUISeq, ClientsAndTheSharedPath)
{
    component.RegKey = u"Comp64";
    unsigned count = 7;
    bool isClient = true;
    EXPECT_EQ(component.CompGetClientCount(count, u"A", isClient), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(isClient);

    setText(component.clientsKey(), u"A", u"", KEY_WOW64_64KEY);
    setText(component.clientsKey(), u"B", u"", KEY_WOW64_64KEY);
    component.CompGetClientCount(count, u"A", isClient);
    EXPECT_EQ(count, 2u);
    EXPECT_TRUE(isClient);
    component.ClientName = u"A";
    EXPECT_EQ(component.CompDeleteClient(), 0);
    EXPECT_NE(component.CompDeleteClient(u"A"), 0);
    EXPECT_EQ(component.CompDeleteClient(u"B"), 0);
    component.CompGetClientCount(count, u"A", isClient);
    EXPECT_EQ(count, 0u);

    EXPECT_EQ(component.GetRegistrySharedPath(), u"");
    component.SetRegistrySharedPath(u"C:\\Shared\\");
    EXPECT_EQ(component.GetRegistrySharedPath(), u"C:\\Shared\\");
    EXPECT_EQ(value64(u"SOFTWARE\\Vandrell\\RIZOZ\\Global", u"SharedPath"), u"C:\\Shared\\");
}

TEST_F(ComponentSetupUISeq, TheProductOfAClientName)
{
    const Text uninstall = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{P}";
    setText(uninstall, u"InstallSource", u"D:\\Medium\\", 0);
    EXPECT_EQ(CComponentSetupUISeq::productCodeOfClient(u"RVT_{P}"), u"{P}");
    EXPECT_EQ(CComponentSetupUISeq::productCodeOfClient(u"RV_{P}"), u"");
    EXPECT_EQ(component.GetRegistryInstallSource(u"RVT_{P}"), u"D:\\Medium\\");
    EXPECT_EQ(component.GetRegistryInstallSource(u"RV_{P}"), u"");

    component.ClientName = u"RV_{P}";
    component.SetRegNoRemoveProduct();
    component.ClientName = u"RVT_{P}";
    component.SetRegNoRemoveProduct();
    HKEY opened = 0;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, uninstall.c_str(), 0, KEY_READ, &opened), 0);
    DWORD flag = 0;
    DWORD size = sizeof(flag);
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(opened, u"NoRemove", nullptr, &type, &flag, &size), 0);
    RegCloseKey(opened);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(flag, 1u);
    const std::string text = logText();
    EXPECT_NE(text.find("    Product GUID not fond"), std::string::npos);
    EXPECT_NE(text.find("    Product Key not fond"), std::string::npos);
}

} // namespace
