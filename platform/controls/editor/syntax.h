// A tokenizer that is configured at run time and reads one line at a time. It serves screen and print alike.
#pragma once

#include "controls/editor/interfaces.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace editor {

struct Keyword {
    std::u16string spelling;
    StyleId style;
    bool opens = false;
    bool closes = false;
    bool changesCase = false;
    int32_t blockFlags = 0;
};

struct Token {
    size_t start;
    size_t length;
    StyleId style;
    const Keyword* keyword = nullptr;
};

/// What is still open at the start of a line.
struct LineState {
    int32_t commentDepth = 0;
    /// Which kind of string waits in a break for its continuation; -1 for none.
    int32_t brokenString = -1;

    bool operator==(const LineState&) const = default;
};

struct Syntax {
    struct StringRule {
        StyleId style;
        std::u16string delimiter, breakStart, breakEnd, escape;
    };

    /// By their spelling in upper case.
    std::unordered_map<std::u16string, Keyword> keywords;
    std::vector<StringRule> strings;
    std::u16string separators;
    std::u16string commentStart, commentEnd, lineCommentStart;
    StyleId commentStyle = kTextStyle;
    StyleId lineCommentStyle = kTextStyle;
    StyleId numberStyle = kTextStyle;
    char16_t prefix = 0;
    bool nestedComments = false;
    bool caseSensitive = false;

    void addKeyword(const Keyword& keyword);
    /// Neither white space, the prefix, a separator nor the start of a string.
    bool isWordCharacter(char16_t c) const;

    /// All but the white space of a line. Moves the state on to the next line.
    std::vector<Token> tokenize(std::u16string_view line, LineState& state) const;
    /// The same for the state alone, at a fraction of the cost.
    void advance(std::u16string_view line, LineState& state) const;

    /// `isWordCharacter` for ASCII, as of the rules that it was made from; remade when they change.
    struct AsciiWords {
        std::u16string separators, stringStarts;
        char16_t prefix = 0;
        std::array<bool, 128> isWord{};
    };
    const AsciiWords& asciiWords() const;

private:
    std::u16string stringStarts() const;
    mutable AsciiWords asciiWords_;
    mutable bool hasAsciiWords_ = false;
};

/// ASCII only, as in the language.
std::u16string toUpper(std::u16string_view text);

} // namespace editor
