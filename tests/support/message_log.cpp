/*
 * Turns the entries of a trace buffer into plain records, and gathers the texts handed to the
 * message hook while a MessageLog lives. The records are read from the buffer anew at each call,
 * whereas the shown texts accumulate as the hook runs.
 */
#include "support/message_log.h"

#include "base/logging.h"
#include "suite/catalogue/catalogue.h"

#include <fmt/core.h>

namespace test {

std::vector<LoggedMessage> messagesOf(HTraceBuffer buffer)
{
    std::vector<LoggedMessage> messages;
    // The first null entry ends the walk; an empty buffer gives an empty list.
    for (int32_t index = 0; const HTraceEntry entry = AUTGetTraceEntry(buffer, index); ++index) {
        host::SystemString text;
        AUTGetTraceText(entry, text.out());
        const uint32_t position = AUTGetTraceAdditionalInfo(entry);
        const bool isError = catalogue::Group{AUTGetTraceErrGroup(entry)} == catalogue::Group::Error;
        messages.push_back(
            {AUTGetTraceErrorID(entry), isError, rgLineOf(position), rgColumnOf(position), std::string(text.bytes())});
    }
    return messages;
}

MessageLog::MessageLog()
    : previousHook_(objapi::setMessageHook([this](std::string_view title, std::string_view text) {
          shown_.push_back(fmt::format("{}: {}", title, text));
      }))
{
}

MessageLog::~MessageLog()
{
    // The hook holds this object's address, so it must not outlive it. Nested logs must end in
    // reverse order.
    objapi::setMessageHook(previousHook_);
}

std::vector<int32_t> MessageLog::numbers() const
{
    std::vector<int32_t> numbers;
    for (const LoggedMessage& message : messages())
        numbers.push_back(message.number);
    return numbers;
}

std::string MessageLog::text() const
{
    std::string text;
    for (const LoggedMessage& message : messages())
        text += fmt::format("{}: {}\n", message.number, message.text);
    return text;
}

} // namespace test
