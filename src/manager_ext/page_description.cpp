// The print description as the page reads and writes it.
#include "manager_ext/page_description.h"

#include <charconv>

namespace manager_ext {
namespace {

// Written in front with no comma behind it. readDescription does not look for it, so a text
// without it is read the same way.
constexpr std::string_view kVersion = "MRVVersion_5_1-";
constexpr std::string_view kOptionKeys[kOptionCount] = {"MRVLMRFormat", "MRVLMRColor", "MRVLMRUmbruch", "MRVLMRAfter",
                                                        "MRVLMRZeilen"};
constexpr std::string_view kFontSize = "MRVLMRFontSize";
constexpr std::string_view kFontName = "MRVLMRFontName";
// Indexed by class, as PageData::styles is. The first key also ends the font name in reading.
constexpr std::string_view kStyleKeys[kClassCount] = {
    "MRVLMRTextStil",        "MRVLMRKeywordStil",    "MRVLMRTypenStil", "MRVLMRBezeichnerStil",
    "MRVLMRFunktionenStil",  "MRVLMROperatorenStil", "MRVLMRConstStil", "MRVLMRCommentStil",
    "MRVLMRLinecommentStil", "MRVLMRStringStil",     "MRVLMRSkzStil",
};
constexpr int32_t kKeywordDefault = 2;

/// From just behind the key and its "=" up to the comma in front of the next key.
std::string_view valueBefore(std::string_view text, std::string_view key, std::string_view nextKey)
{
    // The end is the next key and not the next comma, so a face name may hold a comma itself. In
    // "MRVLMRFontSize=-13,MRVLMRFontName=" the value starts at 15 and the next key at 19, which
    // gives 19 - 1 - 15 = 3 characters, "-13".
    const size_t start = text.find(key);
    const size_t next = text.find(nextKey);
    if (start == std::string_view::npos || next == std::string_view::npos)
        return {};
    const size_t first = start + key.size() + 1;
    return next > first ? text.substr(first, next - 1 - first) : std::string_view();
}

int32_t numberAt(std::string_view text)
{
    int32_t value = 0;
    // Stops at the first character behind the digits, so "2,MRVLMRTypenStil=1" gives 2. Without a
    // number in front, value keeps its 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

// Standard outranks the other boxes, which may still be set beneath it. Bold and italic together
// add up to 6.
int32_t styleCodeOf(const StyleFlags& flags)
{
    if (flags.standard)
        return 0;
    if (flags.normal)
        return 1;
    return (flags.bold ? 2 : 0) + (flags.italic ? 4 : 0);
}

// An odd code is normal whatever its other bits: 3 is normal, 6 is bold and italic.
StyleFlags flagsOf(int32_t code)
{
    StyleFlags flags;
    if (code == 0)
        flags.standard = true;
    else if (code % 2 != 0)
        flags.normal = true;
    else {
        flags.bold = (code & 2) != 0;
        flags.italic = (code & 4) != 0;
    }
    return flags;
}

std::array<StyleFlags, kClassCount> PageData::defaultStyles()
{
    std::array<StyleFlags, kClassCount> styles;
    styles.fill(flagsOf(1));
    styles[1] = flagsOf(kKeywordDefault);
    return styles;
}

std::string_view styleKeyOf(size_t index)
{
    return kStyleKeys[index];
}

PageData readDescription(std::string_view text)
{
    PageData data;
    if (text.empty())
        return data;
    // An option's key counts by its presence alone. In a text that is not empty a missing key
    // means off, even for an option that is on by default.
    for (size_t index = 0; index < kOptionCount; ++index)
        data.options[index] = text.find(kOptionKeys[index]) != std::string_view::npos;
    if (const int32_t height = numberAt(valueBefore(text, kFontSize, kFontName)); height != 0)
        data.height = height;
    if (const std::string_view face = valueBefore(text, kFontName, kStyleKeys[0]); !face.empty())
        data.face = face;
    const std::array<StyleFlags, kClassCount> defaults = PageData::defaultStyles();
    for (size_t index = 0; index < kClassCount; ++index) {
        const size_t start = text.find(kStyleKeys[index]);
        const size_t value = start + kStyleKeys[index].size() + 1;
        // npos has to be tested first, since value has wrapped round by then; the second test
        // keeps substr within the text.
        data.styles[index] = start == std::string_view::npos || value >= text.size()
                                 ? defaults[index]
                                 : flagsOf(numberAt(text.substr(value)));
    }
    return data;
}

std::string writeDescription(const PageData& data)
{
    std::string text(kVersion);
    // An option that is off still leaves its comma, so the defaults give
    // "MRVLMRFormat,,MRVLMRUmbruch,,MRVLMRZeilen,".
    for (size_t index = 0; index < kOptionCount; ++index)
        text += std::string(data.options[index] ? kOptionKeys[index] : "") + ',';
    text += std::string(kFontSize) + '=' + std::to_string(data.height) + ',';
    text += std::string(kFontName) + '=' + data.face + ',';
    for (size_t index = 0; index < kClassCount; ++index)
        text += std::string(kStyleKeys[index]) + '=' + std::to_string(styleCodeOf(data.styles[index])) + ',';
    return text;
}

} // namespace manager_ext
