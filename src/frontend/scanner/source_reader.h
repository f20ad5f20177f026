// Hands out the source text character by character and counts lines and columns.
// The text comes in chunks and is held one line at a time; no token is longer than its line.
#pragma once

#include "frontend/messages/diagnostics.h"

#include <array>
#include <functional>
#include <span>
#include <string>

namespace frontend {

class SourceReader {
public:
    static constexpr int kEndOfSource = -1;

    // Fills the buffer with the next piece of the text. Returns its length: 0 at the end, negative on failure.
    using ReadChunk = std::function<int32_t(std::span<char>)>;

    SourceReader(ReadChunk read, int32_t startLine, Diagnostics& diagnostics);

    // A character of this line as 0..255. Behind the last comes '\n', whichever way the line ends, or kEndOfSource.
    int peek(size_t ahead = 0) const
    {
        const size_t index = offset_ + ahead;
        return index < line_.size() ? static_cast<unsigned char>(line_[index]) : lineEnd_;
    }

    // Takes the character that peek() gives, but never leaves the line.
    int rcNextChar()
    {
        const int c = peek();
        skip(1);
        return c;
    }

    // Goes to the start of the next line. A form feed starts one too.
    void rcNewLine();

    std::string_view restOfLine() const { return std::string_view(line_).substr(offset_); }
    void skip(size_t count) { offset_ = std::min(offset_ + count, line_.size()); }
    bool accept(std::string_view text)
    {
        if (!restOfLine().starts_with(text))
            return false;
        skip(text.size());
        return true;
    }

    template <typename Predicate>
    std::string_view takeWhile(Predicate matches)
    {
        const size_t start = offset_;
        while (offset_ < line_.size() && matches(peek()))
            ++offset_;
        return std::string_view(line_).substr(start, offset_ - start);
    }

    SourcePosition position() const { return {lineNumber_, static_cast<uint16_t>(offset_ - lineStart_ + 1)}; }

private:
    void loadLine();
    bool rcFillSourceBuffer();

    ReadChunk read_;
    Diagnostics& diagnostics_;
    std::array<char, 10'000> buffer_;
    std::string_view unread_;

    std::string line_;
    size_t offset_ = 0;
    size_t lineStart_ = 0; // behind the last form feed
    int lineEnd_ = '\n';
    int32_t lineNumber_;
};

} // namespace frontend
