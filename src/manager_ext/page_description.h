// What the print settings page edits, and its text: the options, the font and the style of each class of tokens.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace manager_ext {

inline constexpr size_t kClassCount = 11;
inline constexpr size_t kOptionCount = 5;
inline constexpr int32_t kDefaultHeight = -13;
inline constexpr const char* kDefaultFace = "Courier New";

/// The four boxes of a class.
struct StyleFlags {
    bool standard = false;
    bool normal = false;
    bool bold = false;
    bool italic = false;

    bool operator==(const StyleFlags&) const = default;
};

int32_t styleCodeOf(const StyleFlags& flags);
StyleFlags flagsOf(int32_t code);

/// In the order Format, Color, Umbruch, After, Zeilen.
enum Option : size_t { Format, Color, Umbruch, After, Zeilen };

struct PageData {
    std::array<bool, kOptionCount> options{true, false, true, false, true};
    int32_t height = kDefaultHeight;
    std::string face = kDefaultFace;
    std::array<StyleFlags, kClassCount> styles = defaultStyles();

    static std::array<StyleFlags, kClassCount> defaultStyles();
    bool operator==(const PageData&) const = default;
};

/// The class's key of the description, in list order.
std::string_view styleKeyOf(size_t index);

/// An empty text leaves the defaults. The font entries are found by the keys that follow them.
PageData readDescription(std::string_view description);
std::string writeDescription(const PageData& data);

} // namespace manager_ext
