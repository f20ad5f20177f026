#include "setup/actions/log/runtime_log_file.h"

#include <filesystem>
#include <vector>

namespace setup {
namespace {

constexpr TextView kResultsSection = u"RESULTS";
constexpr TextView kEndMarker = u"--- end ---";

Text withoutTrailingBackslashes(Text folder)
{
    while (!folder.empty() && folder.back() == u'\\')
        folder.pop_back();
    return folder;
}

bool isWhite(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

Text trimmed(TextView text)
{
    while (!text.empty() && isWhite(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isWhite(text.back()))
        text.remove_suffix(1);
    return Text(text);
}

Text profileString(TextView file, TextView section, TextView key, DWORD size)
{
    std::vector<char16_t> buffer(size);
    const DWORD length = installer::GetPrivateProfileStringW(Text(section).c_str(), Text(key).c_str(), u"",
                                                             buffer.data(), size, Text(file).c_str());
    return Text(buffer.data(), length);
}

void setProperty(MSIHANDLE session, const Text& name, const Text& value)
{
    MsiSetPropertyW(session, name.c_str(), value.c_str());
}

} // namespace

std::optional<Text> readProperty(MSIHANDLE session, const Text& name, DWORD size)
{
    std::vector<char16_t> buffer(size);
    DWORD length = size;
    const UINT result = MsiGetPropertyW(session, name.c_str(), buffer.data(), &length);
    if (result != ERROR_SUCCESS && result != static_cast<UINT>(ERROR_MORE_DATA))
        return std::nullopt;
    return Text(buffer.data());
}

void CRuntimeLogFile::InitFromSession(MSIHANDLE session)
{
    session_ = session;
    const Text requested = readProperty(session, u"LOGGINGLEVEL", 10).value_or(Text());
    int level = requested.empty() ? kDefaultLogLevel : std::max(toInt(requested), kDefaultLogLevel);
    if (readProperty(session, u"LanguagePack", 10) == Text(u"YES")) {
        level = 12;
        setProperty(session, u"LOGGINGLEVEL", u"12");
    }
    Text file = readProperty(session, u"LOGFILENAME").value_or(Text());
    if (file.empty()) {
        const Text name = readProperty(session, u"LogFile").value_or(Text());
        const int version = toInt(readProperty(session, u"VersionNT").value_or(Text()));
        Text folder;
        if (static_cast<unsigned>(version) >= 600)
            folder = withoutTrailingBackslashes(readProperty(session, u"CommonAppDataFolder").value_or(Text())) +
                     u"\\Vandrell\\Automation\\Logfiles\\Setup\\";
        else
            folder = installer::windowsFolder();
        setProperty(session, u"VANDRELL_LOG", folder);
        std::error_code ignored;
        std::filesystem::create_directories(installer::hostPath(folder), ignored);
        file = folder + name;
        setProperty(session, u"LOGFILENAME", file);
        if (trimmed(readProperty(session, u"AUTINSTLOG").value_or(Text())).size() < 3) {
            setProperty(session, u"AUTINSTLOG", folder);
            setProperty(session, u"AUTINSTLOG_WOS", withoutTrailingBackslashes(folder));
        }
    }
    SetLogFile(file, level);
}

void CRuntimeLogFile::recordError(const Text& errorText)
{
    const Text file = readProperty(session_, u"OF_OPFILENAME").value_or(Text());
    if (file.empty())
        return;
    const Text count = profileString(file, kResultsSection, u"ErrorMessageCount", 10);
    const int entry = count.empty() || count == u"0" ? 1 : toInt(count) + 1;
    const auto write = [&](const Text& key, const Text& value) {
        installer::WritePrivateProfileStringW(Text(kResultsSection).c_str(), key.c_str(), value.c_str(), file.c_str());
    };
    write(u"ErrorMessageCount", decimal(entry));
    write(u"ErrorMessage" + decimal(entry), errorText);
    write(u"ErrorMessage" + decimal(entry + 1), Text(kEndMarker));
}

void CRuntimeLogFile::echo(const Text& text)
{
    Text braced = text;
    for (char16_t& c : braced) {
        if (c == u'[')
            c = u'{';
        else if (c == u']')
            c = u'}';
    }
    const MSIHANDLE record = MsiCreateRecord(1);
    MsiRecordSetStringW(record, 0, braced.c_str());
    MsiProcessMessage(session_, INSTALLMESSAGE_INFO, record);
    MsiCloseHandle(record);
}

void CRuntimeLogFile::write(int level, TextView function, std::optional<Text> column, TextView format,
                            std::span<const FormatArgument> arguments)
{
    Text message;
    bool formatted = true;
    try {
        message = formatText(format, arguments);
    } catch (const FormatError&) {
        message = u"Error in Format String";
        level = 0;
        formatted = false;
    }
    const Text errorText = formatted ? u"** ERROR: " + message : Text();
    const Text echoText =
        formatted ? u"RVT |" + timeText() + u"| " + (column ? *column + u" |" : Text()) + message : Text();
    Text counter;
    if (level == 0) {
        counter = u"RVT_ERRORCOUNT";
        recordError(errorText);
    } else if (level >= 1 && level <= 5) {
        counter = u"RVT_WARNINGCOUNT";
    }
    const bool isPlain = !column;
    const bool written = passes(level);
    writeFileLine(level, isPlain ? TextView(u" ") : function, message);
    if (!written && !isPlain)
        return;
    if (!counter.empty())
        MsiIncreaseProperty(counter);
    echo(echoText);
}

void CRuntimeLogFile::writeLog(int level, TextView function, TextView format, std::span<const FormatArgument> arguments)
{
    write(level, function, functionColumn(function), format, arguments);
}

void CRuntimeLogFile::writeLogPlain(int level, TextView format, std::span<const FormatArgument> arguments)
{
    write(level, u" ", std::nullopt, format, arguments);
}

void CRuntimeLogFile::MsiIncreaseProperty(const Text& name)
{
    const std::optional<Text> old = readProperty(session_, name);
    if (!old)
        return;
    const Text value = decimal((old->empty() ? 0 : toInt(*old)) + 1);
    if (MsiSetPropertyW(session_, name.c_str(), value.c_str()) != ERROR_SUCCESS)
        CPropertyMngrExt(session_).IncrementStoredNumber(name);
    WriteLog(9, u"", u"      MsiIncreaseProperty: %s= %s", name, value);
}

CPropertyMngrExt::CPropertyMngrExt(MSIHANDLE session) : session_(session)
{
    const Text code = readProperty(session, u"ProductCode", 4096).value_or(Text());
    storeFile_ = installer::tempFolder() + u"\\" + code + u"_TempProductSetupAttributes.tmp";
}

int CPropertyMngrExt::IncrementStoredNumber(const Text& name)
{
    if (name.empty())
        return 0;
    const Text stored = profileString(storeFile_, u"Properties", name, 256);
    const bool isCount =
        !stored.empty() && std::all_of(stored.begin(), stored.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (!isCount)
        return 0;
    const int count = toInt(stored) + 1;
    installer::WritePrivateProfileStringW(u"Properties", name.c_str(), decimal(count).c_str(), storeFile_.c_str());
    return count;
}

} // namespace setup
