// Reading and writing print descriptions. The reader's rules are exact, since older writers rely on them.
#include "workbench/source/print/print_description.h"

#include "host/ascii.h"
#include "workbench/app/settings.h"

#include <charconv>
#include <optional>

namespace workbench {
namespace {

constexpr int32_t kDefaultFontSize = 10;
// One element of the face name array is needed for the terminating zero.
constexpr size_t kLongestFaceName = LF_FACESIZE - 1;

struct Switch {
    const char* key;
    bool PrintSwitches::*member;
};

constexpr Switch kSwitches[] = {
    {"MRVLMRFormat", &PrintSwitches::syntaxStyles},  {"MRVLMRUmbruch", &PrintSwitches::pageBreak},
    {"MRVLMRAfter", &PrintSwitches::pageBreakAfter}, {"MRVLMRZeilen", &PrintSwitches::lineNumbers},
    {"MRVLMRColor", &PrintSwitches::colour},
};

/// In the order of the syntax categories.
constexpr const char* kStyleKeys[category::kSyntaxCount] = {
    "MRVLMRTextStil",        "MRVLMRKeywordStil",    "MRVLMRTypenStil", "MRVLMRBezeichnerStil",
    "MRVLMRFunktionenStil",  "MRVLMROperatorenStil", "MRVLMRConstStil", "MRVLMRCommentStil",
    "MRVLMRLinecommentStil", "MRVLMRStringStil",     "MRVLMRSkzStil",
};

constexpr std::string_view kFontSize = "MRVLMRFontSize";
constexpr std::string_view kFontName = "MRVLMRFontName";
// Must stay equal to the first entry of kStyleKeys: the writer puts that item right behind the
// face name, and the reader takes it as the end of the name.
constexpr std::string_view kTextStyle = "MRVLMRTextStil";

/// The text that starts one character behind the key, up to the character right before the next key.
std::string_view between(std::string_view description, std::string_view key, std::string_view nextKey)
{
    const size_t start = description.find(key);
    const size_t next = description.find(nextKey);
    if (start == std::string_view::npos || next == std::string_view::npos)
        return {};
    // In "MRVLMRFontSize=12,MRVLMRFontName=Arial" the key is 14 long, so the text starts at 15,
    // behind the "=". The next key is at 18, and 18 - 1 - 15 = 2 characters give "12" without the
    // comma. The test below keeps the subtraction from wrapping when the keys are in the wrong
    // order.
    const size_t first = start + key.size() + 1;
    return next > first ? description.substr(first, next - 1 - first) : std::string_view();
}

/// Nothing for a missing key or an empty rest. The digits end at the first character that is not one; a sign is none.
std::optional<int32_t> numberBehind(std::string_view description, std::string_view key)
{
    const size_t start = description.find(key);
    // A start beyond the end would make substr throw. A start exactly at the end is allowed and
    // gives the empty rest that is refused below.
    if (start == std::string_view::npos || start + key.size() + 1 > description.size())
        return std::nullopt;
    const std::string_view rest = description.substr(start + key.size() + 1);
    // from_chars would accept a minus sign, so the first character is tested here.
    if (rest.empty() || !host::isDigit(rest.front()))
        return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // Digits too large for 32 bits are an error too, so the caller falls back as it does for a
    // missing key.
    return error == std::errc() ? std::optional(value) : std::nullopt;
}

} // namespace

PrintSettings readPrintDescription(std::string_view description, const PrintSettings& current)
{
    PrintSettings read = current;
    // The value is not looked at: "MRVLMRZeilen=0" turns line numbers on.
    for (const Switch& item : kSwitches)
        read.switches.*item.member = description.find(item.key) != std::string_view::npos;
    for (size_t index = 0; index < category::kSyntaxCount; ++index)
        read.styles[index] = numberBehind(description, kStyleKeys[index]).value_or(current.styles[index]);

    // from_chars leaves this 0 when there is no number, and 0 becomes the default height of 10.
    // Unlike a style, a negative size is taken: "-12" gives a height of -12.
    int32_t size = 0;
    const std::string_view sizeText = between(description, kFontSize, kFontName);
    std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    // The font is built anew, so nothing of the current font remains, even when the description
    // has no font items.
    read.font = LOGFONT{.lfHeight = size != 0 ? size : kDefaultFontSize,
                        .lfWidth = 8,
                        .lfWeight = 400,
                        .lfOutPrecision = 1,
                        .lfClipPrecision = 2,
                        .lfQuality = 1,
                        .lfPitchAndFamily = 0x31};
    // The name is bounded by the next key and not by a comma, so a comma inside it survives. If
    // the text style item is missing, the name is empty.
    read.font.setFace(between(description, kFontName, kTextStyle).substr(0, kLongestFaceName));
    return read;
}

std::string writePrintDescription(const PrintSettings& settings)
{
    std::string description;
    const auto add = [&description](std::string_view key, const std::string& value) {
        if (!description.empty())
            description += ',';
        description += std::string(key) + '=' + value;
    };
    for (const Switch& item : kSwitches) {
        // A switch that is off is left out altogether, since the reader would take its key with
        // any value as on.
        if (settings.switches.*item.member)
            add(item.key, "1");
    }
    // Size, name and then the styles, beginning with the text style: between() finds the end of
    // each font item by the key that follows it.
    add(kFontSize, std::to_string(settings.font.lfHeight));
    add(kFontName, std::string(settings.font.face().substr(0, kLongestFaceName)));
    for (size_t index = 0; index < category::kSyntaxCount; ++index)
        add(kStyleKeys[index], std::to_string(settings.styles[index]));
    return description;
}

PrintSettings currentPrintSettings()
{
    return {theSettings.print, theSettings.printStyles, theSettings.GetPrintFont()};
}

void applyPrintSettings(const PrintSettings& settings)
{
    // The same three parts that currentPrintSettings() collects. A part added to PrintSettings has
    // to be added in both places.
    theSettings.print = settings.switches;
    theSettings.printStyles = settings.styles;
    theSettings.LendPrintFont(settings.font);
}

} // namespace workbench
