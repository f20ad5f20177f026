#include "product_run.h"

#include "host/files.h"
#include "host/registry/registry.h"
#include "installer/machine.h"
#include "support/test_home.h"

namespace test {

namespace fs = std::filesystem;

void ProductRun::SetUp()
{
    installer::replaceSleep([this](DWORD milliseconds) { sleeps.push_back(milliseconds); });
}

void ProductRun::TearDown()
{
    installer::replaceSleep(nullptr);
    installer::registerBuiltInAction(u"TestCall", nullptr);
}

void ProductRun::open(const std::string& list, const std::map<std::u16string, std::u16string>& properties)
{
    const fs::path file = scratchFolder() / "CompSetups.ini";
    host::replaceFile(file, list);
    session = std::make_unique<SetupSession>("components", properties,
                                             std::map<std::string, fs::path>{{"CompSetups.ini", file}});
}

void ProductRun::writeVersionIni(const std::string& component, const std::string& identification) const
{
    fs::create_directories(source / component);
    host::replaceFile(source / component / "Version.ini",
                      "[IDENTIFICATION]\r\nSetupClass=COMPONENT\r\n" + identification);
}

UINT ProductRun::call(UINT (*action)(MSIHANDLE))
{
    installer::registerBuiltInAction(u"TestCall", action);
    return MsiDoActionW(handle(), u"TestCall");
}

std::vector<std::string> ProductRun::messages() const
{
    const fs::path log = installer::hostPath(session->property(u"LOGFILENAME"));
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(log)) {
        // 10:15:01|RVT_WARNING|function column                    |message
        const size_t bar = line.find('|', line.find('|', line.find('|') + 1) + 1);
        lines.push_back(bar == std::string::npos ? line : line.substr(bar + 1));
    }
    return lines;
}

std::vector<std::string> ProductRun::after(const std::string& marker) const
{
    std::vector<std::string> found;
    for (const std::string& message : messages()) {
        if (message.starts_with(marker))
            found.push_back(message.substr(marker.size()));
    }
    return found;
}

bool ProductRun::logged(const std::string& message) const
{
    const std::vector<std::string> lines = messages();
    return std::find(lines.begin(), lines.end(), message) != lines.end();
}

void setRegistryText(const std::u16string& key, const std::u16string& name, const std::u16string& value, REGSAM view)
{
    HKEY opened = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &opened,
                              nullptr),
              0);
    RegSetValueExW(opened, name.c_str(), 0, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
    RegCloseKey(opened);
}

void deleteRegistryValue(const std::u16string& key, const std::u16string& name, REGSAM view)
{
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | view, &opened) != 0)
        return;
    RegDeleteValueW(opened, name.c_str());
    RegCloseKey(opened);
}

std::u16string registryText(const std::u16string& key, const std::u16string& name, REGSAM view)
{
    HKEY opened = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &opened) != 0)
        return u"<none>";
    char16_t value[512] = {};
    DWORD size = sizeof value - 2;
    const LSTATUS status = RegQueryValueExW(opened, name.c_str(), nullptr, nullptr, value, &size);
    RegCloseKey(opened);
    return status == 0 ? std::u16string(value) : u"<none>";
}

} // namespace test
