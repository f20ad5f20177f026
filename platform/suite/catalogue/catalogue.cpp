/*
 * Turns a message number and its inserts into text, and takes the position off such a text again.
 * formatMessage finds the row in the table from allMessages, lets takePosition strip a leading
 * line and column from the inserts, and expands the row's placeholders with the rest. positionIn
 * and withoutPosition parse the finished text, so the wording in positionText and in
 * takeTextPosition has to change together.
 */
#include "suite/catalogue/catalogue.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <optional>

namespace catalogue {
namespace {

constexpr size_t kPositionInserts = 2;
constexpr size_t kPositionDigits = 5;
constexpr size_t kPlaceholderSize = 3;

/// The number of the insert that the text begins with, or 0.
size_t placeholderAt(std::string_view text)
{
    // {0}, {10} and the '{ }' in message 4950 fail this test and print as they stand.
    const bool isPlaceholder =
        text.size() >= kPlaceholderSize && text[0] == '{' && text[1] >= '1' && text[1] <= '9' && text[2] == '}';
    return isPlaceholder ? text[1] - '0' : 0;
}

// Moves `text` past the number only on success; without digits, or beyond the range of int, it
// stays whole.
std::optional<int> takeNumber(std::string_view& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{})
        return std::nullopt;
    text.remove_prefix(end - text.data());
    return value;
}

bool takeWords(std::string_view& text, std::string_view words)
{
    if (!text.starts_with(words))
        return false;
    text.remove_prefix(words.size());
    return true;
}

std::optional<int> positionNumber(std::string_view insert)
{
    // The length tells a position from an ordinary number: "00012" gives 12, "12" does not count,
    // and "00012x" fails below because a letter is left.
    if (insert.size() < kPositionDigits)
        return std::nullopt;
    const std::optional<int> value = takeNumber(insert);
    return insert.empty() ? value : std::nullopt;
}

/// One number comes with and without a position, so the inserts themselves tell whether there is one.
std::string takePosition(std::span<const std::string_view>& inserts)
{
    if (inserts.size() < kPositionInserts)
        return {};
    const std::optional<int> line = positionNumber(inserts[0]);
    const std::optional<int> column = positionNumber(inserts[1]);
    if (!line || !column)
        return {};
    inserts = inserts.subspan(kPositionInserts);
    return positionText(*line, *column);
}

// Appended inserts are not scanned again, so a "{2}" inside an insert prints literally.
std::string expand(std::string_view pattern, std::span<const std::string_view> inserts)
{
    std::string text;
    while (!pattern.empty()) {
        const size_t insert = placeholderAt(pattern);
        if (insert == 0)
            text += pattern.front();
        else if (insert <= inserts.size())
            text += inserts[insert - 1];
        pattern.remove_prefix(insert == 0 ? 1 : kPlaceholderSize);
    }
    return text;
}

} // namespace

std::string positionText(int line, int column)
{
    return fmt::format("Line {}, column {}: ", line, column);
}

// Takes the highest placeholder, not their count or order: 4097 names {2} before {1} and is
// positioned, which gives 2 + 2 = 4.
size_t Message::insertCount() const
{
    size_t highest = 0;
    for (size_t i = 0; i < text.size(); ++i)
        highest = std::max(highest, placeholderAt(text.substr(i)));
    return highest + (positioned ? kPositionInserts : 0);
}

const Message* findMessage(int32_t number)
{
    const std::span<const Message> messages = allMessages();
    const auto found = std::ranges::find(messages, number, &Message::number);
    return found == messages.end() ? nullptr : &*found;
}

Group groupOf(int32_t number)
{
    const Message* message = findMessage(number);
    return message ? message->group : Group::Error;
}

std::string formatMessage(int32_t number, std::span<const std::string_view> inserts)
{
    const Message* message = findMessage(number);
    // Negative codes are printed as their 32-bit pattern, so -1 reads 0xFFFFFFFF.
    if (!message && number < 0)
        return fmt::format("the operation failed with code 0x{:08X}", static_cast<uint32_t>(number));
    if (!message)
        return fmt::format("the operation failed with code {}", number);
    // Has to run before expand: it shortens `inserts`, so that {1} means the first one behind the
    // position.
    const std::string position = message->positioned ? takePosition(inserts) : "";
    return position + expand(message->text, inserts);
}

namespace {

/// Leaves in `text` what follows the position.
std::optional<TextPosition> takeTextPosition(std::string_view& text)
{
    // Parsing a copy keeps `text` untouched when the match breaks off halfway.
    std::string_view rest = text;
    if (!takeWords(rest, "Line "))
        return std::nullopt;
    const std::optional<int> line = takeNumber(rest);
    if (!line || !takeWords(rest, ", column "))
        return std::nullopt;
    const std::optional<int> column = takeNumber(rest);
    if (!column || !takeWords(rest, ": "))
        return std::nullopt;
    text = rest;
    return TextPosition{*line, *column};
}

} // namespace

std::optional<TextPosition> positionIn(std::string_view text)
{
    return takeTextPosition(text);
}

std::string_view withoutPosition(std::string_view text)
{
    takeTextPosition(text);
    return text;
}

} // namespace catalogue
