// The default font and the checks that a stored font passes, against a fonts library whose list the test chooses.
#include "workbench/app/fonts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace workbench;

namespace {

using OfferFontsFunction = void(const LOGFONT* fonts, int32_t count);

constexpr BYTE kGreekCharSet = 161;
constexpr BYTE kEasternCharSet = 238;
constexpr BYTE kSwissVariable = 0x22;

LOGFONT fontOf(std::string_view face, BYTE charSet = 0, BYTE pitchAndFamily = 0)
{
    LOGFONT font{.lfHeight = -13, .lfCharSet = charSet, .lfPitchAndFamily = pitchAndFamily};
    font.setFace(face);
    return font;
}

class FontRulesTest : public testing::Test {
protected:
    /// The library of that name, offering these fonts; a negative count makes its list fail.
    static host::Module libraryOffering(const char* name, const std::vector<LOGFONT>& fonts, int32_t count)
    {
        host::Module library(std::string(OFFERED_FONTS_FOLDER) + "/" + name);
        EXPECT_TRUE(library) << name;
        if (auto* offer = library.find<OfferFontsFunction>("OfferFonts"))
            offer(fonts.data(), count);
        return library;
    }

    static host::Module libraryOffering(const std::vector<LOGFONT>& fonts)
    {
        return libraryOffering("offered_fonts", fonts, static_cast<int32_t>(fonts.size()));
    }
};

TEST_F(FontRulesTest, TheDefaultFontIsTheLibrarysFixedFaceInTenPointsAtTheScreensResolution)
{
    const host::Module library = libraryOffering({});
    const struct {
        int32_t pixelsPerInch;
        LONG height;
    } screens[] = {{96, -13}, {72, -10}, {1080, -150}, {1090, -11}, {3, -11}};
    for (const auto& [pixelsPerInch, height] : screens) {
        const LOGFONT font = FontRules(library.handle(), pixelsPerInch).defaultFont();
        EXPECT_EQ(font.face(), "Offered Mono") << pixelsPerInch;
        EXPECT_EQ(font.lfCharSet, kGreekCharSet);
        EXPECT_EQ(font.lfHeight, height) << pixelsPerInch;
    }
    const host::Module withoutDefault = libraryOffering("offered_fonts_without_default", {}, 0);
    for (HMODULE without : {HMODULE{}, withoutDefault.handle()}) {
        const LOGFONT font = FontRules(without, 96).defaultFont();
        EXPECT_EQ(font.face(), "Courier New");
        EXPECT_EQ(font.lfHeight, -11);
        EXPECT_EQ(font.lfCharSet, 0);
    }
}

// A face of the list takes its character set from it, and on the screen its pitch too; one that the list lacks gives
// way to the default face, also where the list is empty; a list cut short by a nameless entry, or one that cannot be
// had, leaves the font as it is.
TEST_F(FontRulesTest, AStoredFaceIsHeldToTheListOfTheSystemsLanguage)
{
    const LOGFONT lucida = fontOf("Lucida", kEasternCharSet, kSwissVariable);
    const LOGFONT stored = fontOf("Lucida");
    const struct {
        const char* library;
        std::vector<LOGFONT> list;
        int32_t count;
        FontRules::Use use;
        LOGFONT checked;
    } cases[] = {
        {"offered_fonts",
         {fontOf("Offered Mono"), lucida},
         2,
         FontRules::Use::Screen,
         fontOf("Lucida", kEasternCharSet, kSwissVariable)},
        {"offered_fonts", {lucida}, 1, FontRules::Use::Print, fontOf("Lucida", kEasternCharSet)},
        {"offered_fonts", {fontOf("Offered Mono")}, 1, FontRules::Use::Screen, fontOf("Offered Mono")},
        {"offered_fonts", {}, 0, FontRules::Use::Print, fontOf("Offered Mono")},
        {"offered_fonts_without_default", {}, 0, FontRules::Use::Screen, fontOf("Courier New")},
        {"offered_fonts", {fontOf("Offered Mono"), fontOf(""), lucida}, 3, FontRules::Use::Screen, stored},
        {"offered_fonts", {}, -1, FontRules::Use::Screen, stored},
    };
    for (const auto& [name, list, count, use, checked] : cases) {
        const host::Module library = libraryOffering(name, list, count);
        LOGFONT font = stored;
        EXPECT_EQ(FontRules(library.handle(), 96).check(font, use), "Lucida");
        EXPECT_EQ(font, checked) << name << " offering " << count << ", shown as " << font.face();
    }

    LOGFONT withoutLibrary = stored;
    FontRules(nullptr, 96).check(withoutLibrary, FontRules::Use::Screen);
    EXPECT_EQ(withoutLibrary, stored);
}

} // namespace
