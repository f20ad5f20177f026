// Character strings with their `$` sequences.
#include "suite/compif/parser/literals.h"
#include "suite/compif/parser/scanner.h"

namespace compif {
namespace {

constexpr std::pair<std::string_view, std::string_view> kEscapes[] = {
    {"'", "'"}, {"$", "$"}, {"L", "\n"}, {"N", "\r\n"}, {"P", "\f"}, {"R", "\r"}, {"T", "\t"}};

// Appends what the sequence behind a `$` stands for.
std::optional<Fault> readEscape(Cursor& cursor, std::string& text)
{
    for (const auto& [letter, meaning] : kEscapes) {
        if (cursor.accept(letter)) {
            text += meaning;
            return std::nullopt;
        }
    }
    if (cursor.accept(">")) {
        skipSpace(cursor);
        return cursor.accept("$<") ? std::nullopt : std::optional(Fault::InvalidCharacter);
    }
    const unsigned high = digitValue(cursor.peek());
    const unsigned low = digitValue(cursor.peek(1));
    if (high >= 16 || low >= 16)
        return Fault::InvalidEscape;
    cursor.take(2);
    text += static_cast<char>(high << 4 | low);
    return std::nullopt;
}

} // namespace

// A faulty string is read to its end as well, so that its rest is not taken for tokens.
Literal readString(Cursor& cursor)
{
    cursor.take();
    std::string text;
    std::optional<Fault> fault;
    while (!cursor.accept("'")) {
        if (cursor.atEnd() || isLineEnd(cursor.peek()))
            throw fault.value_or(Fault::StringNotClosed);
        if (!cursor.accept("$"))
            text += cursor.take();
        else if (const auto escapeFault = readEscape(cursor, text); !fault)
            fault = escapeFault;
    }
    if (fault || text.size() > kMaxStringLength)
        throw fault.value_or(Fault::StringTooLong);
    return {.type = text.size() == 1 ? VarsType::Char : VarsType::String, .bytes = text};
}

} // namespace compif
