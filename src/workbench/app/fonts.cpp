/*
 * Chooses the default font and adjusts a requested one to the fonts that a library loaded at run
 * time offers. The constructor looks up the library's functions and takes its fixed font as the
 * default, or keeps a built-in one when a function is missing or the call fails. A check then
 * matches the font's face against the offered list and falls back to the default's face.
 */
#include "workbench/app/fonts.h"

#include <algorithm>
#include <span>
#include <vector>

namespace workbench {
namespace {

constexpr std::string_view kBuiltInFace = "Courier New";
// A negative height asks Windows for a character height in pixels, without the internal leading.
constexpr LONG kBuiltInHeight = -11;
constexpr LONG kOutdatedCourierHeight = -10;

LOGFONT builtInFont()
{
    constexpr LONG kRegularWeight = 400;
    constexpr BYTE kStringPrecision = 1;
    constexpr BYTE kStrokePrecision = 2;
    constexpr BYTE kDraftQuality = 1;
    constexpr BYTE kModernFixedPitch = 0x31;
    LOGFONT font{.lfHeight = kBuiltInHeight,
                 .lfWeight = kRegularWeight,
                 .lfOutPrecision = kStringPrecision,
                 .lfClipPrecision = kStrokePrecision,
                 .lfQuality = kDraftQuality,
                 .lfPitchAndFamily = kModernFixedPitch};
    font.setFace(kBuiltInFace);
    return font;
}

LONG heightOfTenPoints(int32_t pixelsPerInch)
{
    constexpr int32_t kPointsPerInch = 72;
    constexpr int32_t kMostPixels = 150;
    // Adding half the divisor rounds to the nearest pixel: 96 pixels per inch give (960 + 36) / 72
    // = 13, returned as -13.
    const int32_t pixels = (10 * pixelsPerInch + kPointsPerInch / 2) / kPointsPerInch;
    return pixels < 1 || pixels > kMostPixels ? kBuiltInHeight : -pixels;
}

} // namespace

FontRules::FontRules(HMODULE library, int32_t pixelsPerInch)
    : getSystemLanguage_(host::findFunction<GetSystemLanguageFunction>(library, "GetSystemLanguage")),
      getFontDialogFonts_(host::findFunction<GetFontDialogFontsFunction>(library, "GetFontDialogFonts")),
      defaultFont_(builtInFont())
{
    auto* getDefaultFont = host::findFunction<GetDefaultFontFunction>(library, "GetDefaultFont");
    LOGFONT fixed;
    LOGFONT proportional;
    if (!getDefaultFont || !getSystemLanguage_ || !getFontDialogFonts_ ||
        getDefaultFont("", &fixed, &proportional) != 0)
        return;
    // Only face, character set and height are taken over; weight, quality and pitch stay those of
    // the built-in font.
    defaultFont_.setFace(fixed.face());
    defaultFont_.lfCharSet = fixed.lfCharSet;
    defaultFont_.lfHeight = heightOfTenPoints(pixelsPerInch);
}

std::string FontRules::check(LOGFONT& font, Use use) const
{
    if (font.lfHeight == kOutdatedCourierHeight && (font.face() == "Courier" || font.face() == kBuiltInFace)) {
        font.lfHeight = kBuiltInHeight;
        font.setFace(kBuiltInFace);
    }
    // Copied before the list can replace the face, so a caller can compare the two and notice a
    // substitution.
    std::string asked(font.face());
    if (getSystemLanguage_ && getFontDialogFonts_)
        checkAgainstList(font, use);
    return asked;
}

void FontRules::checkAgainstList(LOGFONT& font, Use use) const
{
    constexpr int32_t kNameRoom = 254;
    constexpr int32_t kFontRoom = 512;
    int32_t language = 0;
    char name[kNameRoom + 1] = {};
    int32_t unused[2] = {};
    std::vector<LOGFONT> offered(kFontRoom);
    int32_t count = 0;
    if (getSystemLanguage_(&language, name, kNameRoom, &unused[0], &unused[1]) != 0 ||
        getFontDialogFonts_(language, offered.data(), kFontRoom, &count) != 0)
        return;

    // The clamp keeps the span inside the buffer whatever count comes back.
    for (const LOGFONT& entry : std::span(offered).first(std::clamp(count, 0, kFontRoom))) {
        // An empty face ends the search and leaves the font unchanged, without the fallback below.
        if (entry.face().empty())
            return;
        if (entry.face() != font.face())
            continue;
        font.lfCharSet = entry.lfCharSet;
        if (use == Use::Screen)
            font.lfPitchAndFamily = entry.lfPitchAndFamily;
        return;
    }
    font.setFace(defaultFont_.face());
}

} // namespace workbench
