// Collects what is logged while it lives.
#pragma once

#include "suite/objapi/trace.h"

#include <string>
#include <vector>

namespace test {

struct LoggedMessage {
    int32_t number;
    bool isError;
    uint32_t line;
    uint16_t column;
    std::string text;
};

std::vector<LoggedMessage> messagesOf(HTraceBuffer buffer);

class MessageLog {
public:
    MessageLog();
    ~MessageLog();

    HTraceBuffer buffer() const { return buffer_.handle(); }
    std::vector<LoggedMessage> messages() const { return messagesOf(buffer()); }
    std::vector<int32_t> numbers() const;

    /// One message a line, to explain a failure.
    std::string text() const;

    /// What the user was shown, each as "title: text".
    const std::vector<std::string>& shown() const { return shown_; }

private:
    objapi::ScopedTraceBuffer buffer_{1000, objapi::kTraceBufferNormal};
    objapi::MessageHook previousHook_;
    std::vector<std::string> shown_;
};

} // namespace test
