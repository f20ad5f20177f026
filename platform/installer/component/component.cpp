#include "installer/component/component.h"

#include "installer/registry_tree.h"

#include "host/ascii.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <cstdio>
#include <ctime>

namespace installer::component {
namespace {

constexpr char16_t kSection[] = u"IDENTIFICATION";
constexpr DWORD kValueRoom = 2048;

Text iniText(TextView file, const char16_t* key)
{
    char16_t buffer[kValueRoom];
    GetPrivateProfileStringW(kSection, key, u"", buffer, kValueRoom, Text(file).c_str());
    return buffer;
}

bool isYes(TextView text)
{
    return host::equalsIgnoringCase(utf8(text), "YES");
}

Text componentKey(TextView regKey)
{
    return Text(kSharedToolsKey) + Text(regKey);
}

/// Appends one line with the time to the component's own log; a log that cannot be written is no failure.
void note(const Identification& component, std::string_view line)
{
    const Text file = logFileOf(component);
    if (file.empty())
        return;
    std::FILE* log = std::fopen(hostPath(file).c_str(), "a");
    if (!log)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    fmt::print(log, "{:%H:%M:%S}| {}\n", local, line);
    std::fclose(log);
}

bool addClient(const Identification& component, TextView client)
{
    if (client.empty() || host::equalsIgnoringCase(utf8(client), utf8(kInternalClient)))
        return true;
    return setRegistryText(HKEY_LOCAL_MACHINE, componentKey(component.regKey) + u"\\Clients", client, u"",
                           viewOf(component));
}

bool writeRegistration(const Installation& installation)
{
    const Identification& component = installation.component;
    const Text key = componentKey(component.regKey);
    const REGSAM view = viewOf(component);
    return setRegistryText(HKEY_LOCAL_MACHINE, key, u"Name", component.name, view) &&
           setRegistryText(HKEY_LOCAL_MACHINE, key, u"Release", component.release, view) &&
           setRegistryText(HKEY_LOCAL_MACHINE, key, u"PackageCode", component.productCode, view) &&
           setRegistryText(HKEY_LOCAL_MACHINE, key, u"LogFile", logFileOf(component), view) &&
           setRegistryText(HKEY_LOCAL_MACHINE, key, u"UninstallString", installation.uninstallCommand, view);
}

} // namespace

bool isComponentKeyName(TextView regKey)
{
    return !regKey.empty() && regKey.find(u'\\') == TextView::npos &&
           !host::equalsIgnoringCase(utf8(regKey), "CompSetup");
}

std::optional<Identification> readVersionIni(TextView file)
{
    if (!host::equalsIgnoringCase(utf8(iniText(file, u"SetupClass")), "COMPONENT"))
        return std::nullopt;
    Identification component{
        .name = iniText(file, u"Name"),
        .release = iniText(file, u"Release"),
        .regKey = iniText(file, u"RegKey"),
        .productCode = iniText(file, u"ProductCode"),
        .logFileName = iniText(file, u"LogFileName"),
        .setup64 = isYes(iniText(file, u"Setup64")),
    };
    if (component.release.empty() || !isComponentKeyName(component.regKey) || component.productCode.empty())
        return std::nullopt;
    return component;
}

REGSAM viewOf(const Identification& component)
{
    return component.setup64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

Text logFileOf(const Identification& component)
{
    return component.logFileName.empty() ? Text() : windowsFolder() + component.logFileName;
}

bool install(const Installation& installation)
{
    const Identification& component = installation.component;
    if (!isComponentKeyName(component.regKey))
        return false;
    const REGSAM view = viewOf(component);
    const Text client = readRegistryText(HKEY_LOCAL_MACHINE, kExchangeKey, u"Client", view).value_or(u"");
    const Text language = readRegistryText(HKEY_LOCAL_MACHINE, kExchangeKey, u"SetupLanguage", view).value_or(u"");
    const std::optional<Text> installed =
        readRegistryText(HKEY_LOCAL_MACHINE, componentKey(component.regKey), u"Release", view);
    const bool keep = installation.keepSameRelease && installed == component.release;
    note(component,
         fmt::format("Install {} release {} for client {}, language {}{}", utf8(component.name),
                     utf8(component.release), utf8(client), utf8(language), keep ? ": the same release stays" : ""));
    if (!(keep || writeRegistration(installation)) || !addClient(component, client)) {
        note(component, "The registration could not be written");
        return false;
    }
    return setRegistryText(HKEY_LOCAL_MACHINE, kExchangeKey, u"SetupSucceeded", keep ? u"2" : u"1", view);
}

bool remove(TextView regKey, REGSAM view)
{
    if (!isComponentKeyName(regKey))
        return false;
    const Text key = componentKey(regKey);
    Identification component{.regKey = Text(regKey)};
    component.setup64 = view == KEY_WOW64_64KEY;
    if (const std::optional<Text> log = readRegistryText(HKEY_LOCAL_MACHINE, key, u"LogFile", view);
        log && log->starts_with(windowsFolder()))
        component.logFileName = log->substr(windowsFolder().size());
    note(component, fmt::format("Remove {}", utf8(regKey)));
    deleteRegistryTree(HKEY_LOCAL_MACHINE, key, view);
    HKEY left = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &left) == ERROR_SUCCESS) {
        RegCloseKey(left);
        return false;
    }
    return setRegistryText(HKEY_LOCAL_MACHINE, kExchangeKey, u"SetupSucceeded", u"0", view);
}

void emptyClient(REGSAM view)
{
    setRegistryText(HKEY_LOCAL_MACHINE, kExchangeKey, u"Client", u"", view);
}

} // namespace installer::component
