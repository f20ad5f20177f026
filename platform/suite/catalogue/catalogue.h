// The message catalogue: what each message number says, and whether it is an error or a warning.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace catalogue {

/// Errors and warnings are logged alike; this alone tells them apart.
enum class Group : int32_t { Warning = 0, Error = 1 };

struct Message {
    int32_t number;
    Group group;
    /// Line and column may precede the inserts, as two texts of five digits.
    bool positioned;
    /// {1} to {9} stand for the inserts behind the position.
    std::string_view text;

    /// How many inserts the message can use, line and column included.
    size_t insertCount() const;
};

/// In the order of their numbers.
std::span<const Message> allMessages();

/// Null for a number without a row.
const Message* findMessage(int32_t number);

/// A number without a row is an error.
Group groupOf(int32_t number);

/// The text with its inserts, behind "Line 12, column 7: " when a position came with them. An insert is never read
/// as a format, and a missing one prints as nothing.
std::string formatMessage(int32_t number, std::span<const std::string_view> inserts = {});

struct TextPosition {
    int line;
    int column;
};

/// "Line 12, column 7: ", as a formatted text with a position begins.
std::string positionText(int line, int column);

/// The "Line 12, column 7: " that a formatted text begins with, whole, however large its numbers.
std::optional<TextPosition> positionIn(std::string_view text);

/// A formatted text without its "Line 12, column 7: ".
std::string_view withoutPosition(std::string_view text);

} // namespace catalogue
