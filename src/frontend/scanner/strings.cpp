// Character and string literals, with their $ sequences and their continuation over several lines.
#include "frontend/scanner/scanner.h"

#include "frontend/scanner/characters.h"

#include <algorithm>

namespace frontend {

namespace {

// The literals of one block share this room. Each takes its length and one byte more.
constexpr size_t kStringPoolCapacity = 32'000;

struct Escape {
    char letter;
    std::string_view text;
};

// The letters are upper case because scanEscape converts before it searches. None is a hexadecimal
// digit, so no entry hides a $ code such as $41.
constexpr Escape kEscapes[] = {
    {'\'', "'"}, {'$', "$"}, {'L', "\n"}, {'N', "\r\n"}, {'P', "\f"}, {'R', "\r"}, {'T', "\t"},
};

} // namespace

// Shortens the literal before charging the pool, so only the kept length counts. An empty literal
// takes no room; one of 5 characters moves the pool size from 1 to 7.
void Scanner::scanString(Token& token)
{
    std::string text = scanStringParts(token.position);
    if (text.size() > kMaxStringLength) {
        diagnostics_.error(Message::StringTooLong, token.position);
        text.resize(kMaxStringLength);
    }
    if (!text.empty()) {
        if (stringPoolSize_ + text.size() >= kStringPoolCapacity)
            diagnostics_.fatal(Message::StringPoolFull, token.position);
        stringPoolSize_ += text.size() + 1;
    }

    const bool isCharacter = text.size() == 1;
    token.code = isCharacter ? TokenCode::CHARCST : TokenCode::STRGCST;
    token.type = isCharacter ? TypeCode::Char : TypeCode::String;
    // The cast keeps characters above 127 positive: '$E4' gives 228. An empty literal is a
    // STRGCST.
    token.value = isCharacter ? static_cast<unsigned char>(text[0]) : 0;
    token.text = keep(text);
}

// Each round takes a run of plain characters and then deals with what stopped it. The loop relies
// on fatal() not returning, since nothing could advance the reader at the end of the source. At a
// line end the part read so far is kept as the literal.
std::string Scanner::scanStringParts(SourcePosition start)
{
    std::string text;
    reader_.skip(1);
    for (;;) {
        text += reader_.takeWhile([](int c) { return c != '\'' && c != '$'; });
        if (reader_.accept("'"))
            return text;
        if (reader_.peek() == SourceReader::kEndOfSource)
            diagnostics_.fatal(Message::StringNotClosed, start);
        if (reader_.peek() == '\n') {
            diagnostics_.error(Message::StringNotClosed, start);
            return text;
        }
        // Tested before scanEscape, which would report the > as an invalid escape.
        if (!reader_.accept("$>"))
            scanEscape(text);
        else if (!skipToStringContinuation())
            return text;
    }
}

// The reader stands on the $. $n and $N both give CR LF, and $41 gives 4 * 16 + 1 = 65, an A. Both
// digits are required: after the message for $4G only the $ is dropped and 4G stays in the text.
void Scanner::scanEscape(std::string& text)
{
    const unsigned high = digitValue(reader_.peek(1));
    const unsigned low = digitValue(reader_.peek(2));
    const Escape* escape = std::ranges::find(kEscapes, upperCase(reader_.peek(1)), &Escape::letter);
    if (escape != std::end(kEscapes)) {
        text += escape->text;
        reader_.skip(2);
    } else if (high < 16 && low < 16) {
        text += static_cast<char>(high * 16 + low);
        reader_.skip(3);
    } else {
        diagnostics_.error(Message::InvalidEscape, reader_.position());
        reader_.skip(1);
    }
}

// Skips from $> to $<. False if the string ends before that.
bool Scanner::skipToStringContinuation()
{
    for (;;) {
        rcSkipBlanks();
        // True at the end of the source as well, so that scanStringParts meets the end itself and
        // reports the open string.
        if (reader_.accept("$<") || reader_.peek() == SourceReader::kEndOfSource)
            return true;
        diagnostics_.error(Message::InvalidCharacter, reader_.position());
        // A quote or semicolon is left standing because it ends the string below: the quote is
        // consumed, the semicolon stays for the next token. Any other character is skipped to make
        // progress.
        if (!isOneOf(reader_.peek(), '\'', ';'))
            reader_.skip(1);
        // Passes over the whole run so that it gives one message. It stops at $ for a possible $<,
        // and at ( and { so that rcSkipBlanks can look for a comment there.
        reader_.takeWhile([](int c) { return !isOneOf(c, '\'', ';', '$', '(', '{'); });
        if (reader_.accept("'") || reader_.peek() == ';')
            return false;
    }
}

} // namespace frontend
