// Cuts the chunks of the source text into lines.
#include "frontend/scanner/source_reader.h"

namespace frontend {

namespace {

constexpr size_t kMaxLineLength = 257;

// Enough to tell a line that is too long from one of full length that ends in CR LF.
constexpr size_t kKeptLength = kMaxLineLength + 2;

} // namespace

// The reader starts at the end of an empty line before the first, so that making it neither reads nor reports.
SourceReader::SourceReader(ReadChunk read, int32_t startLine, Diagnostics& diagnostics)
    : read_(std::move(read)), diagnostics_(diagnostics), lineNumber_(startLine - 1)
{
}

void SourceReader::rcNewLine()
{
    ++lineNumber_;
    if (peek() == '\f')
        lineStart_ = ++offset_;
    else
        loadLine();
}

void SourceReader::loadLine()
{
    line_.clear();
    offset_ = lineStart_ = 0;
    lineEnd_ = kEndOfSource;
    while (lineEnd_ != '\n' && (!unread_.empty() || rcFillSourceBuffer())) {
        const std::string_view piece = unread_.substr(0, unread_.find('\n'));
        line_.append(piece.substr(0, kKeptLength - line_.size()));
        unread_.remove_prefix(piece.size());
        if (!unread_.empty()) {
            unread_.remove_prefix(1);
            lineEnd_ = '\n';
        }
    }

    if (lineEnd_ == '\n' && line_.ends_with('\r'))
        line_.pop_back();
    if (line_.size() > kMaxLineLength) {
        line_.resize(kMaxLineLength);
        diagnostics_.error(Message::LineTooLong, SourcePosition{lineNumber_, kMaxLineLength + 1});
    }
}

bool SourceReader::rcFillSourceBuffer()
{
    const int32_t length = read_(buffer_);
    if (length < 0)
        diagnostics_.fatal(Message::InternalError, position());
    unread_ = std::string_view(buffer_.data(), static_cast<size_t>(length));
    return length > 0;
}

} // namespace frontend
