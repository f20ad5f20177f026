// The user's profile: sections of numbers and texts below the application's key.
#include "regstore/regstore.h"
#include "workbench/app/application.h"

using workbench::ServiceKey;

std::string workbench::applicationKeyPath()
{
    // Both the application's own settings and its sections hang below this path, so a change here
    // leaves values stored earlier out of reach.
    return std::string("SOFTWARE\\") + kApplicationsKey + '\\' + kProfileName;
}

ServiceKey CMrvApp::GetAppRegistryKey() const
{
    return ServiceKey::create(HKEY_CURRENT_USER, workbench::applicationKeyPath());
}

ServiceKey CMrvApp::GetSectionKey(const std::string& section) const
{
    // The temporary application key lives to the end of this statement, so its handle is still
    // open while the section is created below it. Because the section is created and not just
    // opened, even reading a profile entry leaves an empty section behind where there was none.
    return ServiceKey::create(GetAppRegistryKey().handle(), section);
}

int32_t CMrvApp::GetProfileInt(const std::string& section, const std::string& entry, int32_t fallback) const
{
    return GetSectionKey(section).number(entry).value_or(fallback);
}

std::string CMrvApp::GetProfileString(const std::string& section, const std::string& entry,
                                      const std::string& fallback) const
{
    // An entry stored as empty text comes back empty; the fallback is for one that cannot be read.
    return GetSectionKey(section).text(entry).value_or(fallback);
}

bool CMrvApp::WriteProfileInt(const std::string& section, const std::string& entry, int32_t value) const
{
    return GetSectionKey(section).setNumber(entry, value);
}

bool CMrvApp::WriteProfileString(const std::string& section, const char* entry, const char* text) const
{
    // No entry means the whole section. It is deleted by way of the application's key, since
    // GetSectionKey would first create it. With an entry but no text, just that value goes.
    if (!entry)
        return _KXRegDeleteKey(GetAppRegistryKey().handle(), section.c_str()) == ERROR_SUCCESS;
    const ServiceKey key = GetSectionKey(section);
    return text ? key.setText(entry, text) : key.deleteValue(entry);
}
