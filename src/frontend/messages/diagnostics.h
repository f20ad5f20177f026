// Reports the messages of one compile, counts its errors and ends it at the error limit.
#pragma once

#include "frontend/messages/message.h"
#include "frontend/messages/source_position.h"

#include <source_location>
#include <string_view>

// Ends the compile of the current block. Only rc_main catches it.
struct RCTerminateCompileBlock {
    const char* module = "RCYNMAIN";
    int line = 0;
};

namespace frontend {

[[noreturn]] void rcTerminateBlock(std::source_location where = std::source_location::current());

// A message stands at the current position unless it is given one. The token stream moves the current position to
// each token that it hands out.
class Diagnostics {
public:
    // errorCount is the counter of the compile context, which starts again at 0. A limit of 0 is no limit.
    Diagnostics(uint16_t& errorCount, uint16_t errorLimit);

    void error(Message message, std::string_view first = {}, std::string_view second = {});
    void error(Message message, SourcePosition position, std::string_view first = {}, std::string_view second = {});
    void warning(Message message, std::string_view text = {});
    void warning(Message message, SourcePosition position, std::string_view text = {});

    // Reports an error and ends the compile.
    [[noreturn]] void fatal(Message message, std::string_view text = {});
    [[noreturn]] void fatal(Message message, SourcePosition position, std::string_view text = {});
    // Ends the compile for want of memory. The block has failed even when the message finds no room either.
    [[noreturn]] void noStorage();

    SourcePosition position() const { return position_; }
    void setPosition(SourcePosition position) { position_ = position; }

    uint16_t errorCount() const { return errorCount_; }
    bool hasErrors() const { return errorCount_ != 0; }
    bool limitReached() const { return errorLimit_ != 0 && errorCount_ >= errorLimit_; }

private:
    void countError(SourcePosition position);

    uint16_t& errorCount_;
    uint16_t errorLimit_;
    SourcePosition position_;
};

} // namespace frontend
