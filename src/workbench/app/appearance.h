// How a source looks on screen and on paper: its categories with their colours and styles, and the switches of the
// editor and of printing. A default-constructed record holds the factory defaults.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// Red in the low byte.
using COLORREF = uint32_t;

namespace workbench {

constexpr COLORREF rgb(uint8_t red, uint8_t green, uint8_t blue)
{
    return COLORREF{red} | COLORREF{green} << 8 | COLORREF{blue} << 16;
}

/// Indexes of the colour and style tables. The syntax categories come first; only they are printed.
namespace category {
enum Index : size_t {
    Text,
    Keywords,
    Types,
    Identifiers,
    Functions,
    Operators,
    Constants,
    Comments,
    LineComments,
    Strings,
    Skz,
    Debug1,
    Debug2,
    Debug3,
    Debug4,
    Info1,
    Info2,
    Info3,
};
inline constexpr size_t kSyntaxCount = Skz + 1;
inline constexpr size_t kCount = Info3 + 1;
} // namespace category

namespace style {
inline constexpr int32_t kLikeText = 0;
inline constexpr int32_t kNormal = 1;
inline constexpr int32_t kBold = 2;
inline constexpr int32_t kItalic = 4;
inline constexpr int32_t kBoldItalic = kBold | kItalic;
} // namespace style

using Colours = std::array<COLORREF, category::kCount>;
using Styles = std::array<int32_t, category::kCount>;
using PrintColours = std::array<COLORREF, category::kSyntaxCount>;
using PrintStyles = std::array<int32_t, category::kSyntaxCount>;

Colours factoryColours();
Styles factoryStyles();
PrintStyles factoryPrintStyles();
PrintColours syntaxColoursOf(const Colours& colours);

/// Of every category, when colour printing is off.
inline constexpr COLORREF kMonochromePrintColour = rgb(0, 0, 0);

struct EditorSwitches {
    bool changeCase = true;
    bool caseSensitive = false;
    bool autoIndent = true;
    bool keywordIndent = true;
    bool syntaxColoring = true;

    bool operator==(const EditorSwitches&) const = default;
};

struct PrintSwitches {
    bool syntaxStyles = true;
    bool colour = true;
    bool pageBreak = true;
    bool pageBreakAfter = false;
    bool lineNumbers = true;

    bool operator==(const PrintSwitches&) const = default;
};

} // namespace workbench
