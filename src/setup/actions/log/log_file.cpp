#include "setup/actions/log/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

namespace setup {

void CLogFile::SetLogFile(const Text& path, int level)
{
    path_ = path;
    level_ = level;
}

Text CLogFile::LevelLabel(int level)
{
    switch (level) {
    case 0: return u"RVT_ERROR  ";
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: return u"RVT_WARNING";
    case 10: return u".          ";
    case 11: return u".           ";
    default: return u"           ";
    }
}

Text CLogFile::functionColumn(TextView function)
{
    Text column(function.substr(0, kFunctionColumnWidth));
    column.resize(kFunctionColumnWidth, u' ');
    return column;
}

Text CLogFile::timeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16];
    if (!localtime_r(&now, &local) || !std::strftime(text, sizeof text, "%H:%M:%S", &local))
        return {};
    return Text(text, text + std::char_traits<char>::length(text));
}

void CLogFile::append(std::string_view bytes) const
{
    if (path_.empty())
        return;
    const int descriptor = ::open(installer::hostPath(path_).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return;
    std::string lines;
    for (char c : bytes) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    (void)!::write(descriptor, lines.data(), lines.size());
    ::close(descriptor);
}

void CLogFile::writeFileLine(int level, TextView function, TextView message)
{
    if (!passes(level))
        return;
    append(latin1(timeText() + u"|" + LevelLabel(level) + u"|" + functionColumn(function) + u" |" + Text(message) +
                  u"\n"));
}

void CLogFile::writeLog(int level, TextView function, TextView format, std::span<const FormatArgument> arguments)
{
    if (!passes(level))
        return;
    Text message;
    try {
        message = formatText(format, arguments);
    } catch (const FormatError&) {
        message = u"Error in Format String";
    }
    writeFileLine(level, function, message);
}

void CLogFile::writeLogPlain(int level, TextView format, std::span<const FormatArgument> arguments)
{
    writeLog(level, u" ", format, arguments);
}

void CLogFile::AppendNewLine()
{
    append("\n");
}

} // namespace setup
