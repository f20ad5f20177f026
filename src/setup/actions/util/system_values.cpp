#include "setup/actions/util/system_values.h"

#include "host/registry/registry.h"
#include "setup/actions/program_start.h"
#include "setup/actions/util/file_operations.h"

#include <filesystem>
#include <vector>

namespace setup {
namespace {

constexpr DWORD kFolderValueBytes = 2048;
constexpr DWORD kProfileRoom = 2048;
constexpr LSTATUS kBadKey = 1010;

/// A text value of at most the given size with its NUL; nothing when it is missing or longer.
std::optional<Text> limitedText(HKEY root, const Text& key, const Text& name, DWORD limit)
{
    HKEY opened = 0;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<char16_t> buffer(limit / sizeof(char16_t) + 1, 0);
    DWORD size = limit;
    const LSTATUS status = RegQueryValueExW(opened, name.c_str(), nullptr, nullptr, buffer.data(), &size);
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return Text(buffer.data());
}

bool passesFolderTest(const Text& folder, CLogFile* log)
{
    return !folder.empty() && GetFileVers(folder + u"msiexec.exe", log) > Text(u"1.0");
}

int readRegistryText(HKEY root, const Text& key, const Text& name, Text& value, REGSAM view)
{
    value.clear();
    HKEY opened = 0;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | view, &opened) != ERROR_SUCCESS)
        return -3;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(opened, name.c_str(), nullptr, nullptr, nullptr, &size);
    std::vector<char16_t> buffer(size / sizeof(char16_t) + 2, 0);
    if (status == ERROR_SUCCESS && size > 0)
        status = RegQueryValueExW(opened, name.c_str(), nullptr, nullptr, buffer.data(), &size);
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS)
        return -2;
    if (size == 0)
        return 1;
    value = buffer.data();
    return 0;
}

} // namespace

bool GetCommonFolder(Text& folder, CLogFile* log)
{
    folder = limitedText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vandrell\\RIZOZ\\Global", u"SharedPath", kFolderValueBytes)
                 .value_or(Text());
    if (!folder.empty() && folder.back() != u'\\')
        folder += u'\\';
    if (folder.size() < 2) {
        log->WriteLog(2, u"  GetCommonFolder", u"    Common path not found in registry !");
        folder.clear();
        return false;
    }
    return true;
}

bool GetSystemFolder(Text& folder, CLogFile*)
{
    folder = withOneTrailingBackslash(installer::systemFolder());
    return true;
}

bool GetWinFolder(Text& folder, CLogFile*)
{
    folder = withOneTrailingBackslash(installer::windowsFolder());
    return true;
}

bool GetMSIFolder(Text& folder, CLogFile* log)
{
    constexpr TextView kColumn = u"  GetMSIFolder";
    folder.clear();
    bool isDefault = false;
    const std::optional<Text> location =
        limitedText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer",
                    u"InstallerLocation", kFolderValueBytes);
    if (location) {
        folder = *location;
        if (folder.empty() || folder.back() != u'\\')
            folder += u'\\';
        if (!passesFolderTest(folder, log)) {
            log->WriteLog(1, kColumn, u"    MSI-Folder is wrong specified in registry! Taking default..");
            GetSystemFolder(folder, log);
            isDefault = true;
        }
    } else {
        log->WriteLog(1, kColumn, u"    MSI-Folder not specified in registry (probably no MSI V2.0). Taking default..");
        GetSystemFolder(folder, log);
        isDefault = true;
    }
    const bool usable = passesFolderTest(folder, log);
    if (!usable && !folder.empty())
        log->WriteLogPlain(0, u"    Msiexec was not found at all!");
    if (isDefault)
        Call_exe(u"\"" + folder + u"msiexec.exe\" /REGSERVER", Text(), log);
    return usable;
}

Text GetFileVers(const Text& file, CLogFile* log)
{
    std::error_code error;
    if (!std::filesystem::exists(installer::hostPath(file), error)) {
        log->WriteLog(12, u"  GetFileVers", u"    GetFileVers: File not found: %s", file);
        return u"-2";
    }
    const Text marker = installer::fileVersion(file);
    if (marker.empty()) {
        log->WriteLog(1, u"  GetFileVers", u"    File version couldn\u00B4t be determined: %s", file);
        return u"-1";
    }
    int parts[4] = {};
    size_t at = 0;
    for (int& part : parts) {
        while (at < marker.size() && (marker[at] < u'0' || marker[at] > u'9'))
            ++at;
        size_t end = at;
        while (end < marker.size() && marker[end] >= u'0' && marker[end] <= u'9')
            ++end;
        part = toInt(marker.substr(at, end - at)) & 0xFFFF;
        at = end;
    }
    return decimal(parts[0]) + u"." + decimal(parts[1]) + u"." + decimal(parts[2]) + u"." + decimal(parts[3]);
}

int GetProfString(const Text& file, const Text& section, const Text& key, Text& value)
{
    std::vector<char16_t> buffer(kProfileRoom, 0);
    const DWORD length = installer::GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", buffer.data(),
                                                             kProfileRoom, file.c_str());
    value.assign(buffer.data(), length);
    if (length == kProfileRoom - 1 || length == kProfileRoom - 2)
        return -2;
    return value.empty() ? -1 : static_cast<int>(length);
}

int GetRegValue(HKEY root, const Text& key, const Text& name, Text& value)
{
    return readRegistryText(root, key, name, value, 0);
}

int GetRegValue32(HKEY root, const Text& key, const Text& name, Text& value)
{
    return readRegistryText(root, key, name, value, KEY_WOW64_32KEY);
}

int GetRegValue64(HKEY root, const Text& key, const Text& name, Text& value)
{
    return readRegistryText(root, key, name, value, KEY_WOW64_64KEY);
}

LSTATUS DeleteRegKeyTree(HKEY root, const Text& key)
{
    if (key.empty())
        return kBadKey;
    HKEY opened = 0;
    if (const LSTATUS status = RegOpenKeyExW(root, key.c_str(), 0, KEY_DELETE | KEY_ENUMERATE_SUB_KEYS, &opened))
        return status;
    for (;;) {
        char16_t child[261];
        DWORD length = 261;
        const LSTATUS status = RegEnumKeyExW(opened, 0, child, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
            if (const LSTATUS inner = DeleteRegKeyTree(root, key + u"\\" + Text(child, length))) {
                RegCloseKey(opened);
                return inner;
            }
            continue;
        }
        if (status == ERROR_NO_MORE_ITEMS) {
            const LSTATUS deleted = RegDeleteKeyW(root, key.c_str());
            RegCloseKey(opened);
            return deleted;
        }
        RegCloseKey(opened);
        return status;
    }
}

Text PackGuid(const Text& guid)
{
    const size_t start = !guid.empty() && guid[0] == u'{' ? 1 : 0;
    constexpr size_t kGuidLength = 36;
    if (guid.size() < start + kGuidLength)
        return {};
    const Text digits = guid.substr(start, kGuidLength);
    Text packed;
    const auto reversed = [&](size_t from, size_t count) {
        for (size_t at = from + count; at > from; --at)
            packed += digits[at - 1];
    };
    const auto swappedPairs = [&](size_t from, size_t count) {
        for (size_t at = from; at < from + count; at += 2) {
            packed += digits[at + 1];
            packed += digits[at];
        }
    };
    reversed(0, 8);
    reversed(9, 4);
    reversed(14, 4);
    swappedPairs(19, 4);
    swappedPairs(24, 12);
    return packed;
}

} // namespace setup
