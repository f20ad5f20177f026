#include "installer/registry_tree.h"

#include <algorithm>
#include <vector>

namespace installer {

bool setRegistryText(HKEY root, TextView key, TextView name, TextView value, REGSAM view)
{
    HKEY opened = 0;
    if (RegCreateKeyExW(root, Text(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &opened, nullptr))
        return false;
    const Text data(value);
    const LSTATUS status = RegSetValueExW(opened, Text(name).c_str(), 0, REG_SZ, data.c_str(),
                                          static_cast<DWORD>((data.size() + 1) * sizeof(char16_t)));
    RegCloseKey(opened);
    return status == ERROR_SUCCESS;
}

std::optional<Text> readRegistryText(HKEY root, TextView key, TextView name, REGSAM view)
{
    HKEY opened = 0;
    if (RegOpenKeyExW(root, Text(key).c_str(), 0, KEY_READ | view, &opened))
        return std::nullopt;
    DWORD size = 0;
    DWORD type = 0;
    std::optional<Text> result;
    if (RegQueryValueExW(opened, Text(name).c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        Text value(size / sizeof(char16_t) + 1, u'\0');
        if (RegQueryValueExW(opened, Text(name).c_str(), nullptr, &type, value.data(), &size) == ERROR_SUCCESS) {
            value.resize(value.find(u'\0'));
            result = std::move(value);
        }
    }
    RegCloseKey(opened);
    return result;
}

void deleteRegistryTree(HKEY root, TextView key, REGSAM view)
{
    HKEY opened = 0;
    if (RegOpenKeyExW(root, Text(key).c_str(), 0, KEY_ALL_ACCESS | view, &opened))
        return;
    std::vector<Text> children;
    char16_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(opened, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        children.emplace_back(name, length);
    }
    RegCloseKey(opened);
    for (const Text& child : children)
        deleteRegistryTree(root, Text(key) + u'\\' + child, view);
    HKEY parent = 0;
    const size_t slash = key.rfind(u'\\');
    const Text parentKey(slash == TextView::npos ? TextView() : key.substr(0, slash));
    if (RegOpenKeyExW(root, parentKey.c_str(), 0, KEY_ALL_ACCESS | view, &parent) == ERROR_SUCCESS) {
        RegDeleteKeyW(parent, Text(slash == TextView::npos ? key : key.substr(slash + 1)).c_str());
        RegCloseKey(parent);
    }
}

void deleteIfEmpty(HKEY root, Text key, REGSAM view)
{
    while (std::count(key.begin(), key.end(), u'\\') >= 1) {
        HKEY opened = 0;
        if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | view, &opened))
            return;
        DWORD subKeys = 0, values = 0;
        RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, nullptr);
        RegCloseKey(opened);
        if (subKeys || values)
            return;
        deleteRegistryTree(root, key, view);
        key.resize(key.rfind(u'\\'));
    }
}

} // namespace installer
