// The interpreter of the pre-parser's grammars. Its recursion is as deep as the grammar, whatever the text.
#include "workbench/source/preparser/pre_parser.h"

#include "host/ascii.h"
#include "host/code_page.h"
#include "workbench/app/settings.h"
#include "workbench/compile/logging.h"

#include <algorithm>
#include <bit>

using namespace workbench::grammar;

namespace {

constexpr int32_t kCommentNotClosed = 8216;
constexpr std::u16string_view kWordDelimiters = u" \t\n\r;:()[],.=+-*/<>&%#'\v\f";

const workbench::grammar::Leading kDelimiters(kWordDelimiters);

bool isDelimiter(char16_t character)
{
    return kDelimiters.contains(character);
}

// The letter test comes first, since the cast to char would drop the high bits of a wider
// character and could turn it into a letter.
char16_t folded(char16_t character)
{
    return host::isLetter(character) ? host::toUpper(static_cast<char>(character)) : character;
}

} // namespace

void CMrvPreParser::Parse(std::u16string_view text, bool report)
{
    // The grammar reserves code 0 for the end of the text, so the text is cut at a first NUL.
    // Without one, find gives npos and substr keeps it all.
    text_ = text.substr(0, text.find(u'\0'));
    report_ = report;
    commentDepth_ = 0;
    place_ = {};
    lastMatchStart_ = 0;
    captureStart_ = 0;
    captureEnd_.reset();
    wordStart_.reset();
    // An empty text gets neither OnBegin nor OnEnd.
    if (text_.empty())
        return;
    OnBegin(text_);

    bool ok = true;
    while (ok && !isAtEnd() && !isInComment()) {
        const size_t start = place_.position;
        ok = Match(root_, true);
        // A root that succeeds without moving would be matched at the same place forever, so one
        // character is stepped over.
        if (ok && place_.position == start)
            advance();
    }
    if (isInComment())
        LogError(kCommentNotClosed);
    // Runs after a failed match too, with ok false. A comment left open does not itself clear ok.
    OnEnd(ok);
}

// Scan, Repeat and If disregard the incoming mode: the first two go by their children's consumes
// flag, and If runs its branch in consume mode.
bool CMrvPreParser::matchKind(const Node& node, bool consume)
{
    switch (node.kind) {
    case Kind::Any: return matchAny(node, consume);
    case Kind::Alternative: return matchAlternative(node, consume);
    case Kind::Sequence: return matchSequence(node, consume);
    case Kind::Keyword: return lookingAt(node.text) && accept(node, node.text.size(), consume);
    case Kind::Word: return matchWord(node, consume);
    case Kind::Character:
        if (node.code == 0)
            return isAtEnd() && accept(node, 0, consume);
        return !isAtEnd() && text_[place_.position] == node.code && accept(node, 1, consume);
    case Kind::CharacterSet:
        return isAtEnd() ? accept(node, 0, consume)
                         : node.members->contains(text_[place_.position]) && accept(node, 1, consume);
    // At the end advance stands still, so the loop ends there only if a child succeeds at that
    // place.
    case Kind::SkipTo:
        while (!matchAny(node, consume))
            advance();
        return true;
    case Kind::Scan: return matchScan(node);
    case Kind::Repeat: return matchRepeat(node);
    case Kind::SkipSet: return skipAll(*node.members);
    case Kind::If: return Match(node.action(*this) ? node.children.front() : node.children.back(), true);
    // Inside a list, walk handles jumps itself. A jump matched from elsewhere just has its
    // condition matched; the target plays no part.
    case Kind::Jump: jumps(node, consume); return true;
    case Kind::IfSequence: return !jumps(node, consume) || walk(node.children, consume);
    case Kind::Capture: return matchCapture(node, consume);
    // Both marks are set in test mode as well; the mode decides only whether the action runs.
    case Kind::Mark:
        captureStart_ = place_.position;
        captureEnd_.reset();
        return runAction(node, consume);
    case Kind::EndMark: captureEnd_ = place_.position; return runAction(node, consume);
    case Kind::Act: return runAction(node, consume);
    case Kind::Skip: advance(); return true;
    }
    return false;
}

bool CMrvPreParser::jumps(const Node& node, bool consume)
{
    return !node.condition || Match(*node.condition, consume);
}

// As trying every child in turn until one stops, but a child that cannot start where the text stands is passed over:
// it would fail at once without moving, and only note a word start. A child that moves changes the choice of those
// after it.
template <typename Step>
bool CMrvPreParser::tryInTurn(const Node& node, Step step)
{
    if (!node.choice)
        return std::ranges::any_of(node.children, step);
    const ChildChoice& choice = *node.choice;
    const size_t count = node.children.size();
    for (size_t next = 0; next < count;) {
        // Clears the bits of the children already tried: next = 2 drops bits 0 and 1. The shift
        // stays below 64 because a choice is made for at most 64 children.
        const uint64_t remaining = ~uint64_t{0} << next;
        const uint64_t candidates = (isAtEnd() ? choice.atEnd() : choice.at(text_[place_.position])) & remaining;
        const size_t tried = candidates == 0 ? count : static_cast<size_t>(std::countr_zero(candidates));
        // The bits below the child to be tried. With next = 0 and candidates 10010 in binary,
        // tried is 1 and before is 1, so child 0 is passed over; if it looks for words, its word
        // start is noted here, as matchWord would have done. The guard avoids shifting by 64 when
        // all 64 children are passed over.
        const uint64_t before = tried < ChildChoice::kMaxChildren ? (uint64_t{1} << tried) - 1 : ~uint64_t{0};
        if ((choice.wordLookers() & remaining & before) != 0)
            wordStart_ = place_.position;
        if (tried == count)
            return false;
        if (step(node.children[tried]))
            return true;
        next = tried + 1;
    }
    return false;
}

bool CMrvPreParser::matchAny(const Node& node, bool consume)
{
    return tryInTurn(node, [&](const Node& child) { return Match(child, consume); });
}

// Place holds the line count as well as the position, so both go back before the next child. After
// the last failure the place stays where that child left it.
bool CMrvPreParser::matchAlternative(const Node& node, bool consume)
{
    const Place start = place_;
    return std::ranges::any_of(node.children, [&](const Node& child) {
        place_ = start;
        return Match(child, consume);
    });
}

// Only a failing child sets the place back; when the sequence's own action fails, the place stays
// behind the children. Comment depth and capture marks are not part of Place, so stepping back
// does not undo them.
bool CMrvPreParser::matchSequence(const Node& node, bool consume)
{
    const Place start = place_;
    if (walk(node.children, consume))
        return runAction(node, consume);
    if (!node.forcedResult && !isAtEnd())
        place_ = start;
    return false;
}

// The nodes in turn while they succeed; a jump goes on at its target in the same list, or past the end.
bool CMrvPreParser::walk(const Nodes& nodes, bool consume)
{
    // The index moves on before the node is matched, so a jump can simply overwrite it.
    // kSequenceEnd lies beyond any list and ends the walk with success.
    for (size_t next = 0; next < nodes.size();) {
        const Node& node = nodes[next++];
        if (node.kind == Kind::Jump) {
            if (jumps(node, consume))
                next = node.jumpTarget;
        } else if (!Match(node, consume)) {
            return false;
        }
    }
    return true;
}

// The word start is noted even when the match fails, which lets an enclosing scan pass over the
// whole word. For the word END in the text ENDIF, the character at end is I, no delimiter, so it
// fails. A delimiter that does follow is not consumed.
bool CMrvPreParser::matchWord(const Node& node, bool consume)
{
    wordStart_ = place_.position;
    if (!lookingAt(node.text))
        return false;
    const size_t end = place_.position + node.text.size();
    return (end == text_.size() || isDelimiter(text_[end])) && accept(node, node.text.size(), consume);
}

// A tested child that succeeds ends the scan at its start. A consuming child that moves, even if
// it then fails, makes the scan begin afresh from the new place.
bool CMrvPreParser::matchScan(const Node& node)
{
    while (!isAtEnd()) {
        const size_t start = place_.position;
        if (node.childrenLeading && !startsOneOf(*node.childrenLeading)) {
            stepOver(node.childrenLookForWords || wordStart_ == start);
            continue;
        }
        bool found = false;
        // The result is dropped because it is also true when a child merely moved; found tells the
        // two apart.
        tryInTurn(node, [&](const Node& child) {
            const bool matched = Match(child, child.consumes);
            found = matched && !child.consumes && place_.position == start;
            return found || place_.position != start;
        });
        if (found)
            return true;
        if (place_.position == start)
            stepOver(wordStart_ == start);
    }
    return false;
}

// Where no child has moved: over the whole word when one looked for a word there, else over one character.
void CMrvPreParser::stepOver(bool word)
{
    const size_t start = place_.position;
    if (word) {
        wordStart_ = start;
        while (!isAtEnd() && !isDelimiter(text_[place_.position]))
            advance();
    }
    if (place_.position == start)
        advance();
}

// Where the text goes on with none of the leading characters, every child would fail at once.
bool CMrvPreParser::matchRepeat(const Node& node)
{
    const size_t start = place_.position;
    bool goesOn = true;
    while (goesOn && !isAtEnd()) {
        if (node.leadingCharacters && !startsOneOf(*node.leadingCharacters)) {
            // Leaves the same trace as the word children would have left by failing, for a scan
            // around this node.
            if (node.looksForWords)
                wordStart_ = place_.position;
            break;
        }
        goesOn = matchInOwnMode(node);
    }
    return place_.position != start;
}

// The capture counts the characters that no child took, from where it starts. A consuming child that did not move
// counts as none, lest the capture stand still.
bool CMrvPreParser::matchCapture(const Node& node, bool consume)
{
    captureStart_ = place_.position;
    captureEnd_.reset();
    size_t counted = 0;
    for (bool ended = false; !ended;) {
        const size_t start = place_.position;
        bool moved = false;
        tryInTurn(node, [&](const Node& child) {
            const bool matched = Match(child, child.consumes);
            ended = matched && !child.consumes;
            moved = matched && child.consumes && place_.position != start;
            return ended || moved;
        });
        if (!ended && !moved && !isAtEnd()) {
            advance();
            ++counted;
        }
        ended = ended || isAtEnd();
    }
    captureEnd_ = captureStart_ + counted;
    return runAction(node, consume);
}

std::u16string_view CMrvPreParser::capture() const
{
    if (!captureEnd_ || *captureEnd_ < captureStart_)
        return {};
    return text_.substr(captureStart_, *captureEnd_ - captureStart_);
}

bool CMrvPreParser::matchInOwnMode(const Node& node)
{
    return tryInTurn(node, [&](const Node& child) { return Match(child, child.consumes); });
}

bool CMrvPreParser::skipAll(const Leading& characters)
{
    const size_t start = place_.position;
    while (!isAtEnd() && characters.contains(text_[place_.position]))
        advance();
    return place_.position != start;
}

// The place moves before the action runs, so the action sees the text behind the match, while
// lastMatchStart_ keeps its beginning. The action's result is dropped.
bool CMrvPreParser::accept(const Node& node, size_t length, bool consume)
{
    lastMatchStart_ = place_.position;
    if (consume)
        place_.position += length;
    runAction(node, consume);
    return true;
}

bool CMrvPreParser::runAction(const Node& node, bool consume)
{
    return !consume || !node.action || node.action(*this);
}

// Near the end substr gives a shorter piece, which differs in length and so does not match. The
// position must not exceed the text's size, or substr throws.
bool CMrvPreParser::lookingAt(std::u16string_view keyword) const
{
    return std::ranges::equal(text_.substr(place_.position, keyword.size()), keyword, {}, folded, folded);
}

void CMrvPreParser::advance()
{
    if (!isAtEnd())
        ++place_.position;
}

// The new line begins at the current place, so the line break must already have been consumed.
bool CMrvPreParser::CountLine()
{
    ++place_.line;
    place_.lineStart = place_.position;
    return true;
}

// A depth rather than a flag lets comments nest: after two openings and one closing, one is still
// open.
bool CMrvPreParser::OpenComment()
{
    ++commentDepth_;
    return true;
}

bool CMrvPreParser::CloseComment()
{
    --commentDepth_;
    return true;
}

// Stored as 1 or 0, the form that SetOption reads.
bool CMrvPreParser::SetFlagValue(bool on)
{
    value_ = on;
    return true;
}

// An empty capture passes the digit test and reads as 0. A number out of range still ends up in
// value_; a capture with other characters leaves value_ as it was.
bool CMrvPreParser::ReadNumber(int32_t min, int32_t max, int32_t& status)
{
    status = kNumberRead;
    const std::u16string_view digits = capture();
    if (!std::ranges::all_of(digits, host::isDigit)) {
        status = kNotANumber;
        return false;
    }
    // Capping at every digit keeps the 64-bit product from overflowing however long the number is:
    // 99999999999 becomes 2147483647.
    int64_t number = 0;
    for (const char16_t digit : digits)
        number = std::min<int64_t>(number * 10 + (digit - u'0'), INT32_MAX);
    value_ = static_cast<int32_t>(number);
    if (value_ >= min && value_ <= max)
        return true;
    status = kNumberOutOfRange;
    return false;
}

// Relies on value_ having been set by an earlier action; any value but 1 switches the option off.
bool CMrvPreParser::SetOption(bool CMrvCompileOptions::*option)
{
    ownOptions().*option = value_ == 1;
    return true;
}

bool CMrvPreParser::setMaxStringLength()
{
    ownOptions().MaxStrLen = value_;
    return true;
}

// The settings are copied at the first change, so changes made by the text stay with this parser
// and leave the shared settings alone.
CMrvCompileOptions& CMrvPreParser::ownOptions()
{
    if (!options_)
        options_ = *theSettings.GetCompileOptions();
    return *options_;
}

// The column is the distance from the line's start, counted from 0.
void CMrvPreParser::LogError(int32_t message) const
{
    if (report_)
        workbench::LogMessageAt(message, place_.line, static_cast<int32_t>(place_.position - place_.lineStart), {});
}

std::string CMrvPreParser::capturedText() const
{
    return host::fromWide(capture());
}
