// Passes the front end's messages to the compiler's log, with line and column as their first two texts.
#include "frontend/messages/diagnostics.h"

#include "base/logging.h"
#include "base/no_heap.h"

#include <fmt/format.h>

namespace frontend {

namespace {

void rcLogMessage(Message message, SourcePosition position, std::string_view first, std::string_view second,
                  RG_MRV_COMPONENTS component = RG_MRV_COMPONENTS::FrontEnd)
{
    const auto number = static_cast<int32_t>(message);
    const auto line = static_cast<uint32_t>(position.line);
    const uint16_t column = std::max<uint16_t>(position.column, 1);
    const std::string lineText = fmt::format("{:05}", line);
    const std::string columnText = fmt::format("{:05}", column);
    const std::string firstText(first);
    const std::string secondText(second);

    if (!second.empty())
        rgLogMRVMessage(number, component, lineText.c_str(), columnText.c_str(), firstText.c_str(), secondText.c_str(),
                        line, column);
    else if (!first.empty())
        rgLogMRVMessage(number, component, lineText.c_str(), columnText.c_str(), firstText.c_str(), line, column);
    else
        rgLogMRVMessage(number, component, lineText.c_str(), columnText.c_str(), line, column);
}

} // namespace

void rcTerminateBlock(std::source_location where)
{
    throw RCTerminateCompileBlock{.line = static_cast<int>(where.line())};
}

Diagnostics::Diagnostics(uint16_t& errorCount, uint16_t errorLimit) : errorCount_(errorCount), errorLimit_(errorLimit)
{
    errorCount_ = 0;
}

void Diagnostics::error(Message message, std::string_view first, std::string_view second)
{
    error(message, position_, first, second);
}

void Diagnostics::error(Message message, SourcePosition position, std::string_view first, std::string_view second)
{
    rcLogMessage(message, position, first, second);
    countError(position);
}

void Diagnostics::warning(Message message, std::string_view text)
{
    warning(message, position_, text);
}

void Diagnostics::warning(Message message, SourcePosition position, std::string_view text)
{
    rcLogMessage(message, position, text, {});
}

void Diagnostics::fatal(Message message, std::string_view text)
{
    fatal(message, position_, text);
}

void Diagnostics::fatal(Message message, SourcePosition position, std::string_view text)
{
    error(message, position, text);
    rcTerminateBlock();
}

void Diagnostics::noStorage()
{
    onNoMemory([&] { rcLogMessage(Message::NoStorage, position_, {}, {}); }, [] {});
    // The count goes up before anything that could need memory.
    onNoMemory([&] { countError(position_); }, [] {});
    rcTerminateBlock();
}

void Diagnostics::countError(SourcePosition position)
{
    // Without a limit the count must not wrap to 0, which would mean success.
    if (errorCount_ < UINT16_MAX)
        ++errorCount_;
    if (errorCount_ != errorLimit_)
        return;
    rcLogMessage(Message::ErrorLimitReached, position, std::to_string(errorLimit_), {}, RG_MRV_COMPONENTS::Driver);
    rcTerminateBlock();
}

} // namespace frontend
