/*
 * Cuts a line into tokens by the configured rules and carries what stays open, a comment or a
 * broken string, from one line to the next. Both `tokenize` and `advance` run a LineScanner over
 * the line; without a token list it skips the work that cannot alter the state. The two must end
 * in the same state for the same line, so a change to one path has to hold for the other. The
 * caller passes the state from the end of the line above.
 */
#include "controls/editor/syntax.h"

#include "host/ascii.h"

namespace editor {
namespace {

/// Of the keywords that consist of separators, such as ":=".
constexpr size_t kLongestOperator = 3;
// Must match the size of AsciiWords::isWord, which is indexed by any character below it.
constexpr char16_t kAscii = 128;

// Serves a single line. `start_` is where the current token begins and `next_` the first unread
// character; every call of `token` must move `next_` on, or `scan` would not end.
class LineScanner {
public:
    /// Without `tokens`, only the state moves on, and words are not looked up: they never change it.
    LineScanner(const Syntax& syntax, std::u16string_view line, LineState& state, std::vector<Token>* tokens)
        : syntax_(syntax), words_(syntax.asciiWords()), line_(line), state_(state), tokens_(tokens)
    {
    }

    void scan()
    {
        while (!atEnd()) {
            // Within a comment or a broken string that goes on from the line above, leading blanks
            // belong to the token and must not be skipped.
            if (state_.commentDepth == 0 && state_.brokenString < 0 && host::isSpace(line_[next_])) {
                ++next_;
                continue;
            }
            start_ = next_;
            const Token taken = token();
            if (tokens_)
                tokens_->push_back(taken);
        }
    }

private:
    bool atEnd() const { return next_ >= line_.size(); }
    // Behind the end a blank is seen. It is no word character, so `skipWord` stops there without a
    // check of its own.
    char16_t peek(size_t ahead = 0) const { return next_ + ahead < line_.size() ? line_[next_ + ahead] : u' '; }
    // An empty text is never seen: that turns off a rule whose delimiter is not set.
    bool sees(std::u16string_view text) const { return !text.empty() && line_.substr(next_).starts_with(text); }
    Token made(StyleId style, const Keyword* keyword = nullptr) const
    {
        return {start_, next_ - start_, style, keyword};
    }

    bool take(std::u16string_view text)
    {
        const bool seen = sees(text);
        next_ += seen ? text.size() : 0;
        return seen;
    }

    bool isWordCharacter(char16_t c) const { return c < kAscii ? words_.isWord[c] : syntax_.isWordCharacter(c); }

    const Keyword* findKeyword(std::u16string_view word) const
    {
        // The key ignores case; the exact spelling counts only if the syntax is case-sensitive.
        // Then "BEGIN" finds the entry of "Begin" but is refused.
        const auto found = syntax_.keywords.find(toUpper(word));
        if (found == syntax_.keywords.end() || (syntax_.caseSensitive && found->second.spelling != word))
            return nullptr;
        return &found->second;
    }

    // The order is the precedence. What is still open goes first, then comments and strings, and
    // operators last, so that "(*" opens a comment even where "(" is a keyword. Of the strings,
    // the first rule that fits wins.
    Token token()
    {
        if (state_.brokenString >= 0)
            return string(state_.brokenString);
        if (state_.commentDepth > 0)
            return blockComment();
        if (take(syntax_.commentStart)) {
            state_.commentDepth = 1;
            return blockComment();
        }
        if (take(syntax_.lineCommentStart)) {
            next_ = line_.size();
            return made(syntax_.lineCommentStyle);
        }
        for (size_t rule = 0; rule < syntax_.strings.size(); ++rule) {
            if (take(syntax_.strings[rule].delimiter))
                return string(static_cast<int32_t>(rule));
        }
        if (peek() == syntax_.prefix && isWordCharacter(peek(1)))
            return escapedName();
        return isWordCharacter(peek()) ? word() : separator();
    }

    /// Where comments nest, a line comment hides the rest of its line, the comment's end included.
    Token blockComment()
    {
        // A depth above 0 at the end of the line stays in the state. With nesting, "(* (* *)"
        // leaves 1.
        while (!atEnd() && state_.commentDepth > 0) {
            if (take(syntax_.commentEnd))
                --state_.commentDepth;
            else if (syntax_.nestedComments && take(syntax_.commentStart))
                ++state_.commentDepth;
            else
                next_ = syntax_.nestedComments && sees(syntax_.lineCommentStart) ? line_.size() : next_ + 1;
        }
        return made(syntax_.commentStyle);
    }

    /// A string ends with its line, unless it is in a break.
    Token string(int32_t ruleIndex)
    {
        // Entered behind the opening delimiter, or at the start of a line inside a break. Only an
        // open break keeps `brokenString` set, so any other unfinished string is over with the
        // line.
        const Syntax::StringRule& rule = syntax_.strings[ruleIndex];
        while (!atEnd()) {
            if (state_.brokenString >= 0) {
                if (take(rule.breakEnd))
                    state_.brokenString = -1;
                else
                    ++next_;
            } else if (take(rule.breakStart)) {
                state_.brokenString = ruleIndex;
            } else if (take(rule.delimiter)) {
                break;
            } else {
                // The character behind an escape is passed over unseen, even a delimiter: with '
                // and $, 'a$'b' is one string. Where the escape ends the line, nothing is left to
                // pass over.
                take(rule.escape);
                next_ += atEnd() ? 0 : 1;
            }
        }
        return made(rule.style);
    }

    void skipWord()
    {
        while (isWordCharacter(peek()))
            ++next_;
    }

    // A name behind the prefix is never looked up, so it stays plain text even if it is spelled
    // like a keyword.
    Token escapedName()
    {
        ++next_;
        skipWord();
        return made(kTextStyle);
    }

    Token word()
    {
        skipWord();
        // A digit in front or the prefix behind makes it a literal: 16#FF and T#1s both come here.
        if (host::isDigit(line_[start_]) || peek() == syntax_.prefix)
            return literal();
        const Keyword* keyword = tokens_ ? findKeyword(line_.substr(start_, next_ - start_)) : nullptr;
        return made(keyword ? keyword->style : kTextStyle, keyword);
    }

    /// 1.5E-3, 16#FF, T#-1.5s, DT#2000-01-01-12:00:00; but neither the ".." of a range nor the ':' of a label.
    Token literal()
    {
        // Each round either joins the next character and the word behind it or ends the literal.
        // With '.' and '-' as separators, 1.5E-3 grows from "1" to "1.5E" to "1.5E-3". In 1..5 no
        // digit follows the first dot, so it ends at "1".
        const bool isTyped = !host::isDigit(line_[start_]);
        for (;; skipWord()) {
            const char16_t previous = line_[next_ - 1];
            const bool isSign = peek() == u'-' || peek() == u'+';
            // Behind a prefix, E may be a digit: 16#FE-1 ends before the minus.
            const bool isDecimal = line_.substr(start_, next_ - start_).find(syntax_.prefix) == std::u16string::npos;
            const bool isExponentSign = isSign && isDecimal && (previous == u'e' || previous == u'E');
            const bool joins = peek() == u'.' || isExponentSign || (isTyped && (peek() == u'-' || peek() == u':'));
            if (peek() != syntax_.prefix && !(joins && host::isDigit(peek(1))))
                return made(syntax_.numberStyle);
            ++next_;
        }
    }

    /// Whether a comment or a string could start there: only then does the length of an operator before it matter
    /// to the state.
    bool opensSomethingAt(size_t at) const
    {
        if (at >= line_.size())
            return false;
        const char16_t c = line_[at];
        return syntax_.commentStart.starts_with(c) || syntax_.lineCommentStart.starts_with(c) ||
               words_.stringStarts.find(c) != std::u16string::npos;
    }

    Token separator()
    {
        // An operator can swallow the start of a comment: if "=(" is a keyword, "=(*" opens none.
        // So the lookup is skipped only if nothing could open at the next two characters, where
        // stepping singly ends in the same state.
        if (!tokens_) {
            bool matters = false;
            for (size_t ahead = 1; ahead < kLongestOperator; ++ahead)
                matters = matters || opensSomethingAt(next_ + ahead);
            if (!matters) {
                ++next_;
                return made(kTextStyle);
            }
        }
        // The longest comes first, so that ":=" is not read as ":" and "=".
        for (size_t length = std::min(kLongestOperator, line_.size() - next_); length > 0; --length) {
            if (const Keyword* keyword = findKeyword(line_.substr(next_, length))) {
                next_ += length;
                return made(keyword->style, keyword);
            }
        }
        ++next_;
        return made(kTextStyle);
    }

    const Syntax& syntax_;
    const Syntax::AsciiWords& words_;
    std::u16string_view line_;
    LineState& state_;
    std::vector<Token>* tokens_;
    size_t start_ = 0;
    size_t next_ = 0;
};

} // namespace

std::u16string toUpper(std::u16string_view text)
{
    std::u16string upper(text);
    for (char16_t& c : upper)
        c = host::isLetter(c) ? static_cast<char16_t>(host::toUpper(static_cast<char>(c))) : c;
    return upper;
}

// Comment starts are not considered here: directly behind a word, a comment is noticed only if its
// first character ends the word, for instance as a separator.
bool Syntax::isWordCharacter(char16_t c) const
{
    return !host::isSpace(c) && c != prefix && separators.find(c) == std::u16string::npos &&
           stringStarts().find(c) == std::u16string::npos;
}

std::u16string Syntax::stringStarts() const
{
    std::u16string starts;
    for (const StringRule& rule : strings) {
        // Calling front() on an empty delimiter would be undefined.
        if (!rule.delimiter.empty())
            starts += rule.delimiter.front();
    }
    return starts;
}

const Syntax::AsciiWords& Syntax::asciiWords() const
{
    std::u16string starts = stringStarts();
    // The rules are public fields that change without notice, so the table is compared with what
    // it was made from. The flag is needed because an unconfigured syntax equals the empty table's
    // rules, though its `isWord` is not filled in yet.
    if (hasAsciiWords_ && asciiWords_.separators == separators && asciiWords_.prefix == prefix &&
        asciiWords_.stringStarts == starts)
        return asciiWords_;
    asciiWords_ = {separators, std::move(starts), prefix, {}};
    for (char16_t c = 0; c < kAscii; ++c)
        asciiWords_.isWord[c] = isWordCharacter(c);
    hasAsciiWords_ = true;
    return asciiWords_;
}

void Syntax::addKeyword(const Keyword& keyword)
{
    // Spellings that differ only in case share one entry, and the last one added replaces the
    // others.
    keywords.insert_or_assign(toUpper(keyword.spelling), keyword);
}

std::vector<Token> Syntax::tokenize(std::u16string_view line, LineState& state) const
{
    std::vector<Token> tokens;
    LineScanner(*this, line, state, &tokens).scan();
    return tokens;
}

void Syntax::advance(std::u16string_view line, LineState& state) const
{
    LineScanner(*this, line, state, nullptr).scan();
}

} // namespace editor
