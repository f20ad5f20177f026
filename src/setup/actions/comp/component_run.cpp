#include "setup/actions/comp/component_run.h"

#include "host/registry/registry.h"
#include "installer/machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <vector>

namespace setup {
namespace {

Text localTime(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32];
    if (!localtime_r(&now, &local) || !std::strftime(text, sizeof text, format, &local))
        return {};
    return Text(text, text + std::char_traits<char>::length(text));
}

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

} // namespace

LSTATUS writeTextValue(HKEY key, const char16_t* name, const Text& value)
{
    return RegSetValueExW(key, name, 0, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
}

std::optional<Text> readTextValue(HKEY root, const Text& key, const char16_t* name, DWORD characters, REGSAM access)
{
    HKEY opened = 0;
    if (RegOpenKeyExW(root, key.c_str(), 0, access, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<char16_t> buffer(characters + 1, 0);
    DWORD size = characters * 2;
    const LSTATUS read = RegQueryValueExW(opened, name, nullptr, nullptr, buffer.data(), &size);
    RegCloseKey(opened);
    if (read != ERROR_SUCCESS)
        return std::nullopt;
    return Text(buffer.data());
}

TextView viewNote(bool setup64)
{
    return setup64 ? u"" : u"  (32bit)";
}

Text clockText()
{
    return localTime("%H:%M:%S|");
}

Text dateText()
{
    return localTime("%Y-%m-%d");
}

bool appendToFile(const Text& windowsPath, TextView text)
{
    const int descriptor =
        ::open(installer::hostPath(windowsPath).c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    std::string bytes;
    for (char c : latin1(text)) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    const bool written = ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(descriptor) == 0 && written;
}

Text noteFrame()
{
    return clockText() + u"\n" + Text(100, u'=');
}

Text withoutExtension(const Text& fileName)
{
    const size_t dot = fileName.rfind(u'.');
    return dot == Text::npos ? fileName : fileName.substr(0, dot);
}

bool isGuid(TextView text)
{
    constexpr size_t kLength = 38;
    if (text.size() != kLength || text.front() != u'{' || text.back() != u'}')
        return false;
    for (size_t at = 1; at + 1 < kLength; ++at) {
        const bool dash = at == 9 || at == 14 || at == 19 || at == 24;
        if (dash ? text[at] != u'-' : !isHexDigit(text[at]))
            return false;
    }
    return true;
}

} // namespace setup
