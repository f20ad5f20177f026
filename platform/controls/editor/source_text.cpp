// The document tells where it has changed, but not what was there, and often names more than has changed. So a copy of
// the text is kept, and the real edit is what differs from it.
#include "controls/editor/source_text.h"

#include "controls/editor/formats.h"
#include "host/scope_guard.h"

#include <QTextCursor>

#include <algorithm>

namespace editor {
namespace {

constexpr QChar kLineEnd = QChar::ParagraphSeparator;

QString firstLineEndOf(std::u16string_view text)
{
    const size_t at = text.find_first_of(u"\r\n");
    if (at == std::u16string_view::npos)
        return "\n";
    return toQString(text.substr(at, text.substr(at).starts_with(u"\r\n") ? 2 : 1));
}

int32_t lineEndsIn(QStringView text)
{
    return static_cast<int32_t>(std::ranges::count(text, kLineEnd));
}

} // namespace

qsizetype dropCommonEnds(QStringView& before, QStringView& after)
{
    const qsizetype start = std::ranges::mismatch(before, after).in1 - before.begin();
    before = before.sliced(start);
    after = after.sliced(start);
    const qsizetype end =
        std::mismatch(before.rbegin(), before.rend(), after.rbegin(), after.rend()).first - before.rbegin();
    before.chop(end);
    after.chop(end);
    return start;
}

bool TextSnapshot::isTextOf(const QString& raw) const
{
    if (raw.size() != raw_.size())
        return false;
    const qsizetype end = raw.size() - sameBack_;
    return sameFront_ >= end || QStringView(raw).sliced(sameFront_, end - sameFront_) ==
                                    QStringView(raw_).sliced(sameFront_, end - sameFront_);
}

SourceText::SourceText(QTextDocument& document, const Styles& styles, std::function<void(const LineEdit&)> onEdit)
    : document_(document), styles_(styles), onEdit_(std::move(onEdit)),
      connection_(
          QObject::connect(&document, &QTextDocument::contentsChange, [this](int offset, int removed, int added) {
              if (!isLoading_)
                  onContentsChange(offset, removed, added);
          }))
{
}

void SourceText::reset(std::u16string_view text, const std::function<void()>& load)
{
    const host::ScopedValue loading(isLoading_, true);
    forgetTokens();
    load();
    original_ = text;
    raw_ = document_.toRawText();
    originalRaw_ = TextSnapshot(raw_);
    marked_.reset();
    lineEnd_ = firstLineEndOf(text);
    isOriginalJoined_ = joinedLength() == original_.size();
}

void SourceText::followQuietly(const std::function<void()>& work)
{
    const host::ScopedValue quiet(isQuiet_, true);
    work();
}

std::u16string SourceText::text() const
{
    return originalRaw_.isTextOf(raw_) ? original_ : withLineEnds(raw_);
}

size_t SourceText::textLength() const
{
    // A text whose lines all end alike has the length of its lines joined by that end: it need not be compared.
    return isOriginalJoined_ || !originalRaw_.isTextOf(raw_) ? joinedLength() : original_.size();
}

size_t SourceText::joinedLength() const
{
    // Every line but the last ends in one separator, which the text writes as its line end.
    const auto separators = static_cast<size_t>(std::max(document_.blockCount() - 1, 0));
    return static_cast<size_t>(raw_.size()) + separators * static_cast<size_t>(lineEnd_.size() - 1);
}

std::optional<bool> SourceText::isMarkedText() const
{
    return marked_ ? std::optional(marked_->isTextOf(raw_)) : std::nullopt;
}

std::u16string SourceText::withLineEnds(QString raw) const
{
    return raw.replace(kLineEnd, lineEnd_).toStdU16String();
}

void SourceText::onContentsChange(int offset, int removedCount, int addedCount)
{
    // The counts may include the document's closing separator, which is no part of the text.
    QTextCursor cursor(&document_);
    cursor.setPosition(offset);
    cursor.setPosition(std::min(offset + addedCount, document_.characterCount() - 1), QTextCursor::KeepAnchor);
    const QString replacement = cursor.selectedText();

    QStringView removed = QStringView(raw_).mid(offset, removedCount);
    QStringView added = replacement;
    const qsizetype start = offset + dropCommonEnds(removed, added);
    if (removed.empty() && added.empty())
        return;

    const qsizetype end = start + removed.size();
    const int32_t firstLine = positionAt(static_cast<int>(start)).line;
    const int32_t removedLines = lineEndsIn(removed);
    const bool startsInLine = start > 0 && raw_[start - 1] != kLineEnd;
    const bool endsInLine = end < raw_.size() && raw_[end] != kLineEnd;
    const bool removesWholeLines = !startsInLine && removed.endsWith(kLineEnd);
    const LineEdit edit{firstLine, firstLine + removedLines, lineEndsIn(added) - removedLines, startsInLine,
                        endsInLine || removedLines == 0 || removesWholeLines};

    raw_.replace(start, removed.size(), added.data(), added.size());
    for (TextSnapshot* snapshot : {&originalRaw_, marked_ ? &*marked_ : nullptr}) {
        if (snapshot)
            snapshot->follow(start, added.size(), raw_.size());
    }
    followStates(edit);
    if (!isQuiet_)
        onEdit_(edit);
}

void SourceText::forgetTokens()
{
    states_.resize(1);
    toRead_.resize(1);
    knownStates_ = 1;
}

void SourceText::followStates(const LineEdit& edit)
{
    // Entry n is the state at the start of line n + 1; the first line's own start is not touched by the edit.
    const auto first = static_cast<size_t>(edit.firstLine);
    const auto removed = static_cast<size_t>(edit.lastLine - edit.firstLine);
    const auto added = static_cast<size_t>(static_cast<int32_t>(removed) + edit.growth);
    // Where the reading stopped, a change may still be on its way down; it must be read again once the reading is
    // back there, even if the lines above it turn out as they were.
    if (knownStates_ > first && knownStates_ < toRead_.size())
        toRead_[knownStates_] = true;
    knownStates_ = std::min(knownStates_, first);
    if (first >= states_.size())
        return;
    const size_t erased = std::min(removed, states_.size() - first);
    states_.erase(states_.begin() + static_cast<ptrdiff_t>(first),
                  states_.begin() + static_cast<ptrdiff_t>(first + erased));
    toRead_.erase(toRead_.begin() + static_cast<ptrdiff_t>(first),
                  toRead_.begin() + static_cast<ptrdiff_t>(first + erased));
    states_.insert(states_.begin() + static_cast<ptrdiff_t>(first), added, LineState{});
    toRead_.insert(toRead_.begin() + static_cast<ptrdiff_t>(first), added, true);
    if (const size_t behind = first + added; behind < toRead_.size())
        toRead_[behind] = true;
}

Position SourceText::positionAt(int offset) const
{
    const QTextBlock block = document_.findBlock(offset);
    return {block.blockNumber() + 1, offset - block.position() + 1};
}

int SourceText::offsetOf(Position position) const
{
    if (position.line < 1)
        return 0;
    const QTextBlock block = document_.findBlockByNumber(position.line - 1);
    if (!block.isValid())
        return document_.characterCount() - 1;
    return block.position() + std::clamp(position.column, 1, block.length()) - 1;
}

std::vector<Token> SourceText::tokensOf(const QTextBlock& block) const
{
    LineState state = stateAt(block);
    return styles_.syntax().tokenize(viewOf(block.text()), state);
}

LineState SourceText::stateAt(const QTextBlock& block) const
{
    const auto line = static_cast<size_t>(block.blockNumber());
    learnStates(line + 1);
    return states_[line];
}

bool SourceText::learnStates(size_t lineCount) const
{
    const auto lines = static_cast<size_t>(document_.blockCount());
    const size_t wanted = std::min(lineCount, lines);
    states_.resize(std::min(states_.size(), lines));
    toRead_.resize(states_.size());
    if (knownStates_ >= wanted)
        return knownStates_ >= lines;
    QTextBlock known = document_.findBlockByNumber(static_cast<int>(knownStates_ - 1));
    // The copy of the text is read in place: taking each line's text from the document costs as much as its scan.
    while (knownStates_ < wanted) {
        LineState state = states_[knownStates_ - 1];
        const QStringView line = QStringView(raw_).mid(known.position(), known.length() - 1);
        styles_.syntax().advance({line.utf16(), static_cast<size_t>(line.size())}, state);
        if (knownStates_ == states_.size()) {
            states_.push_back(state);
            toRead_.push_back(false);
        } else if (states_[knownStates_] == state) {
            // The lines up to the next mark are as they were, and so is what is open at their starts.
            toRead_[knownStates_] = false;
            const auto next = std::find(toRead_.begin() + static_cast<ptrdiff_t>(knownStates_), toRead_.end(), true);
            knownStates_ = static_cast<size_t>(next - toRead_.begin());
            known = document_.findBlockByNumber(static_cast<int>(knownStates_ - 1));
            continue;
        } else {
            states_[knownStates_] = state;
            toRead_[knownStates_] = false;
        }
        ++knownStates_;
        known = known.next();
    }
    return knownStates_ >= lines;
}

} // namespace editor
