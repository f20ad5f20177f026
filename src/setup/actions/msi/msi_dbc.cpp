#include "setup/actions/msi/msi_dbc.h"

#include "host/scope_guard.h"

#include <cstdio>
#include <vector>

namespace setup {
namespace {

constexpr TextView kGetLabel = u"CMSI_dbc::GetProperty";
constexpr TextView kSetLabel = u"CMSI_dbc::SetProperty";
constexpr TextView kStreamLabel = u"CMSI_dbc::StreamFromBinary";
constexpr DWORD kFirstBuffer = 1024;
constexpr size_t kAnsiPathRoom = 260;

bool isWide(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

Text trimmedValue(Text value)
{
    while (!value.empty() && isWide(value.back()))
        value.pop_back();
    size_t start = 0;
    while (start < value.size() && isWide(value[start]))
        ++start;
    return value.substr(start);
}

Text readPrefix(UINT result, bool twoBlanks)
{
    const Text blank = twoBlanks ? u"  " : u" ";
    if (result == ERROR_INVALID_PARAMETER)
        return blank + u"ERROR_INVALID_PARAMETER";
    if (result == ERROR_INVALID_HANDLE)
        return blank + u"ERROR_INVALID_HANDLE";
    return blank + u"UNKNOWN_ERROR";
}

} // namespace

CMSI_dbc::~CMSI_dbc()
{
    if (m_hDatabase)
        MsiCloseHandle(m_hDatabase);
}

int CMSI_dbc::Init(MSIHANDLE session, CLogFile* log)
{
    m_hInstall = session;
    m_pLog = log;
    m_hDatabase = MsiGetActiveDatabase(session);
    return 0;
}

UINT CMSI_dbc::read(const Text& name, Text& value)
{
    value.clear();
    std::vector<char16_t> buffer(kFirstBuffer);
    DWORD size = kFirstBuffer;
    UINT result = MsiGetPropertyW(m_hInstall, name.c_str(), buffer.data(), &size);
    value = buffer.data();
    if (result == static_cast<UINT>(ERROR_MORE_DATA)) {
        m_pLog->WriteLog(9, kGetLabel, u"    Read Property %s again with a larger buffer.   (new buffer size= %d)",
                         name, size);
        DWORD enlarged = size + 2;
        buffer.assign(enlarged, 0);
        result = MsiGetPropertyW(m_hInstall, name.c_str(), buffer.data(), &enlarged);
        value = buffer.data();
    }
    value = trimmedValue(std::move(value));
    if (result != ERROR_SUCCESS)
        value.clear();
    return result;
}

UINT CMSI_dbc::GetProperty(const Text& name, Text& value)
{
    const UINT result = read(name, value);
    if (result != ERROR_SUCCESS) {
        m_pLog->WriteLog(0, kGetLabel, u"%s", readPrefix(result, false) + u" - Cannot read property: " + name);
        return result;
    }
    if (value.empty())
        m_pLog->WriteLog(10, kGetLabel, u"      read Property  %s=  is empty!", name);
    else
        m_pLog->WriteLog(10, kGetLabel, u"      read Property  %s= %s", name, value);
    return result;
}

UINT CMSI_dbc::GetPropertyNoLog(const Text& name, Text& value)
{
    const UINT result = read(name, value);
    if (result != ERROR_SUCCESS)
        m_pLog->WriteLog(0, kGetLabel, u"%s", readPrefix(result, true) + u" - Cannot read property: " + name);
    return result;
}

UINT CMSI_dbc::SetProperty(const Text& name, const Text& value)
{
    const UINT result = MsiSetPropertyW(m_hInstall, name.c_str(), value.c_str());
    if (result == ERROR_SUCCESS) {
        if (!value.empty())
            m_pLog->WriteLog(9, kSetLabel, u"      set  Property  %s  to %s", name, value);
        return result;
    }
    Text prefix;
    if (result == static_cast<UINT>(ERROR_MORE_DATA))
        prefix = u"  ERROR_MORE_DATA";
    else if (result == ERROR_INVALID_PARAMETER)
        prefix = u"  ERROR_INVALID_PARAMETER";
    else if (result == ERROR_INVALID_HANDLE)
        prefix = u"  ERROR_INVALID_HANDLE";
    else
        prefix = u" UNKNOWN_ERROR";
    m_pLog->WriteLog(0, kSetLabel, u"%s", prefix + u" - Cannot set property: " + name);
    return result;
}

int CMSI_dbc::StreamFromBinary(const Text& rowName, const Text& destination)
{
    m_pLog->WriteLog(10, kStreamLabel, u"      StreamOut file: %s  desdination: %s", rowName, destination);
    const Text query = u"SELECT * FROM Binary WHERE Name='" + rowName + u"'";
    MSIHANDLE view = 0;
    MSIHANDLE record = 0;
    const host::ScopeGuard closeAll([&] {
        if (view) {
            MsiViewClose(view);
            MsiCloseHandle(view);
        }
        if (record)
            MsiCloseHandle(record);
    });
    UINT code = 0;
    int result = 0;
    const auto failed = [&](const char16_t* line, int value) {
        m_pLog->WriteLog(9, kStreamLabel, line, code);
        result = value;
    };
    if ((code = MsiDatabaseOpenViewW(m_hDatabase, query.c_str(), &view)) != ERROR_SUCCESS) {
        view = 0;
        failed(u"      MsiDatabaseOpenView  ReturnValue=%d", -6);
    } else if ((code = MsiViewExecute(view, 0)) != ERROR_SUCCESS) {
        failed(u"      MsiViewExecute  ReturnValue=%d", -5);
    } else if ((code = MsiViewFetch(view, &record)) != ERROR_SUCCESS) {
        record = 0;
        failed(u"      MsiViewFetch  ReturnValue=%d", -4);
    } else {
        DWORD size = 0;
        if ((code = MsiRecordReadStream(record, 2, nullptr, &size)) != ERROR_SUCCESS) {
            failed(u"      MsiRecordReadStream  ReturnValue=%d", -3);
        } else {
            std::vector<char> bytes(size + 1);
            if ((code = MsiRecordReadStream(record, 2, bytes.data(), &size)) != ERROR_SUCCESS) {
                failed(u"      MsiRecordReadStream  ReturnValue=%d", -2);
            } else {
                const std::string path = installer::hostPath(destination).string();
                FILE* file = latin1(destination).size() < kAnsiPathRoom ? std::fopen(path.c_str(), "w+b") : nullptr;
                if (!file)
                    return -1;
                // A short write or a failed close would leave a short list that reads as a valid one.
                const bool written = std::fwrite(bytes.data(), 1, size, file) == size;
                if (std::fclose(file) != 0 || !written)
                    return -1;
                return 0;
            }
        }
    }
    m_pLog->WriteLog(9, kStreamLabel, u"      Stream out failed:  FileName=%s;   ReturnValue=%d  (%d)", rowName, code,
                     result);
    return result;
}

} // namespace setup
