// The setup log: one line per call, appended to a text file that is opened and closed for every line.
//
//   10:15:01|           |_DeinstOldCompSetupVersion          |CA: DeinstOldCompSetupVersion  Begin...
//
// Levels 0 to 7 are always written, higher ones up to the log's level. Each character is stored as one byte; one
// above U+00FF becomes "?". Lines end with CR LF, also those inside a message.
#pragma once

#include "setup/actions/log/format.h"

namespace setup {

inline constexpr int kDefaultLogLevel = 11;
inline constexpr int kLastAlwaysWrittenLevel = 7;
inline constexpr size_t kFunctionColumnWidth = 35;

class CLogFile {
public:
    CLogFile() = default;
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;
    virtual ~CLogFile() = default;

    /// Neither opens nor makes the file.
    virtual void SetLogFile(const Text& path, int level);

    template <typename... Arguments>
    void WriteLog(int level, TextView function, TextView format, const Arguments&... arguments)
    {
        const FormatArgument list[] = {formatArgument(arguments)..., FormatArgument()};
        writeLog(level, function, format, std::span(list, sizeof...(Arguments)));
    }

    template <typename... Arguments>
    void WriteLogPlain(int level, TextView format, const Arguments&... arguments)
    {
        const FormatArgument list[] = {formatArgument(arguments)..., FormatArgument()};
        writeLogPlain(level, format, std::span(list, sizeof...(Arguments)));
    }

    virtual void writeLog(int level, TextView function, TextView format, std::span<const FormatArgument> arguments);
    virtual void writeLogPlain(int level, TextView format, std::span<const FormatArgument> arguments);

    static Text LevelLabel(int level);
    int GetLevel() const { return level_; }
    const Text& GetFilePath() const { return path_; }

    /// A line end alone, without time, label or column.
    void AppendNewLine();

protected:
    bool passes(int level) const { return level <= kLastAlwaysWrittenLevel || level <= level_; }

    /// Writes a formatted message as a file line, when the level passes.
    void writeFileLine(int level, TextView function, TextView message);

    static Text functionColumn(TextView function);

    /// "%H:%M:%S" of the local time, with the given text around it.
    static Text timeText();

private:
    void append(std::string_view bytes) const;

    Text path_;
    int level_ = kDefaultLogLevel;
};

} // namespace setup
