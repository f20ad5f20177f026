// The settings as the user's profile holds them.
#include "workbench/app/application.h"
#include "workbench/app/service_key.h"
#include "workbench/app/settings.h"

#include <gmock/gmock.h>

#include <array>

using namespace workbench;

namespace {

// Checks how theSettings reads, bounds, cleans up and saves the values of the user's profile and
// of the suite's machine-wide keys. The tests write raw values with store or storeInSuite, call
// Load and compare what the getters and public arrays then give; two of them also call Save.
// theSettings and theApp are globals shared by the tests, so the fixture begins and ends the
// application's core around each one. The paths of the error help are asked for without a Load,
// straight after the suite's keys change.
constexpr const char* kSection = "Settings";

// The numbers go in the order of lastTOD's text, type before ID in each pair, so that a test can
// compare its parts by position.
TOD identity(std::array<int32_t, 6> numbers)
{
    TOD object;
    object.ObjType = numbers[0];
    object.ObjID = numbers[1];
    object.UnitType = numbers[2];
    object.UnitID = numbers[3];
    object.EnvType = numbers[4];
    object.EnvID = numbers[5];
    return object;
}

// The reverse of identity, in the same order; changing one of the two alone would break the
// comparisons.
std::array<int32_t, 6> numbersOf(const TOD& object)
{
    return {object.ObjType, object.ObjID, object.UnitType, object.UnitID, object.EnvType, object.EnvID};
}

class Settings : public testing::Test {
protected:
    Settings() { theApp.InitCore(); }
    ~Settings() override { theApp.ExitCore(); }

    // An ASSERT in a helper leaves only the helper: a failed write fails the test, but the test's
    // body runs on.
    static void store(const char* key, int32_t value) { ASSERT_TRUE(theApp.WriteProfileInt(kSection, key, value)); }
    static void store(const char* key, const std::string& text)
    {
        ASSERT_TRUE(theApp.WriteProfileString(kSection, key, text.c_str()));
    }
};

TEST_F(Settings, AFirstStartGivesTheDefaults)
{
    theSettings.Load();
    // The whole structure is compared, so an option that loads with another value than a new
    // CMrvCompileOptions has fails here too, not just the two named ones.
    CMrvCompileOptions expected;
    expected.RangeCheck = false;
    expected.ServAttr = true;
    EXPECT_EQ(*theSettings.GetCompileOptions(), expected);
    EXPECT_EQ(theSettings.GetTabWidth(), 4);
    EXPECT_FALSE(theSettings.GetLineNumbers());
    EXPECT_FALSE(theSettings.GetSave());
    EXPECT_EQ(theSettings.GetEditorFont().face(), "Courier New");
    EXPECT_EQ(theSettings.GetEditorFont().lfHeight, -11);
    const PrintSwitches print = theSettings.print;
    // One comparison of all five shows the whole set when it fails; the page break after the text
    // is the one that starts switched off.
    EXPECT_EQ((std::vector{print.syntaxStyles, print.colour, print.pageBreak, print.pageBreakAfter, print.lineNumbers}),
              (std::vector<bool>{true, true, true, false, true}));
}

TEST_F(Settings, WhatIsLoadedIsBoundedWhereTheFieldsAre)
{
    const struct {
        // A width outside 1 to 20 moves to the nearer bound and not to the default of 4: 0 and -5
        // give 1, 25 gives 20, while 7 stays.
        int32_t stored;
        int32_t loaded;
    } tabWidths[] = {{0, 1}, {-5, 1}, {7, 7}, {25, 20}};
    for (const auto& [stored, loaded] : tabWidths) {
        store("EOPT_TabWeite", stored);
        theSettings.Load();
        EXPECT_EQ(theSettings.GetTabWidth(), loaded) << stored;
    }

    store("COPT_MaxStrLen", 1000);
    // The face of a LOGFONT has room for 32 characters with its closing zero, so 31 of the 40
    // remain.
    store("EOPT_lfFaceName", std::string(40, 'F'));
    // The character set is one byte: of 0x1EE only the low byte 0xEE is left.
    store("EOPT_lfCharSet", 0x1EE);
    theSettings.Load();
    EXPECT_EQ(theSettings.GetMaxStrLen(), 1000);
    EXPECT_EQ(theSettings.GetEditorFont().face(), std::string(31, 'F'));
    EXPECT_EQ(theSettings.GetEditorFont().lfCharSet, 0xEE);
}

TEST_F(Settings, AnOutdatedCourierGrowsToTheNewOne)
{
    // The height is stored once for all three faces, so the name alone decides whether it changes.
    store("EOPT_lfHeight", -10);
    for (const char* face : {"Courier", "Courier New", "Lucida"}) {
        store("EOPT_lfFaceName", face);
        theSettings.Load();
        // Both "Courier" and "Courier New" match the prefix: the first also changes its name, the
        // second only its height, from -10 to -11. Lucida keeps both.
        const bool isCourier = std::string_view(face).starts_with("Courier");
        EXPECT_EQ(theSettings.GetEditorFont().lfHeight, isCourier ? -11 : -10) << face;
        EXPECT_EQ(theSettings.GetEditorFont().face(), isCourier ? "Courier New" : face);
    }
}

TEST_F(Settings, TheLastObjectTakesTheNumbersThatAreThere)
{
    // These numbers are the background: a place that the stored text does not reach must still
    // hold its own afterwards.
    theApp.state.lastObject = identity({1, 2, 3, 4, 5, 6});
    // An empty part takes no place: 8 follows 7 as the second number, and the places from the
    // third on keep 3, 4, 5 and 6.
    store("lastTOD", "7,,8");
    theSettings.Load();
    EXPECT_EQ(numbersOf(theApp.state.lastObject), (std::array{7, 8, 3, 4, 5, 6}));
    // A part that is no number does take its place, as 0, and the seventh part is dropped.
    store("lastTOD", "x,y,z,1,2,3,4");
    theSettings.Load();
    EXPECT_EQ(numbersOf(theApp.state.lastObject), (std::array{0, 0, 0, 1, 2, 3}));
}

TEST_F(Settings, WhatIsSavedLoadsAgain)
{
    theSettings.Load();
    theSettings.SetOKFlag(true);
    theSettings.SetMaxStrLen(80);
    theSettings.SetTabWidth(8);
    theSettings.colours[0] = 0x123456;
    theSettings.searchHistory[6] = "speed";
    // The font is changed in a copy and handed back whole, and the same copy is the expected value
    // after the second Load.
    LOGFONT font = theSettings.GetEditorFont();
    font.setFace("Mono");
    theSettings.SetEditorFont(font);
    theApp.state.lastObject = identity({9, 8, 7, 6, 5, 4});
    ASSERT_TRUE(theSettings.Save());

    // The settings are kept aside, then replaced by new ones, and the last object is emptied, so
    // that what matches after the Load can only have come from the profile.
    CMrvSettings saved = theSettings;
    theSettings = CMrvSettings();
    theApp.state.lastObject = TOD{};
    theSettings.Load();
    EXPECT_EQ(*theSettings.GetCompileOptions(), *saved.GetCompileOptions());
    EXPECT_EQ(theSettings.GetTabWidth(), 8);
    EXPECT_EQ(theSettings.colours, saved.colours);
    EXPECT_EQ(theSettings.searchHistory, saved.searchHistory);
    EXPECT_EQ(theSettings.GetEditorFont(), font);
    EXPECT_EQ(numbersOf(theApp.state.lastObject), (std::array{9, 8, 7, 6, 5, 4}));
}

// What older releases stored and nothing reads any more goes at the next start; the options beside it stay.
TEST_F(Settings, WhatNoReleaseReadsAnyMoreGoesAtTheNextStart)
{
    // Both values lie in the same section, which shows that the clean-up takes single values out
    // of it and not the section.
    store("COPT_MaxErrors", 50);
    store("COPT_MaxStrLen", 80);
    ASSERT_TRUE(theApp.WriteProfileInt("Documents", "Count", 2));
    // This key lies two levels below Documents, so the clean-up has to remove a whole tree and not
    // just an empty key.
    ASSERT_TRUE(theApp.WriteProfileString(R"(Documents\first\Frame)", "Placement", "10,20,300,200"));
    theSettings.Load();
    // The registry is read directly, because a profile read with a default could not tell a
    // missing key from a stored default.
    const ServiceKey application = ServiceKey::open(HKEY_CURRENT_USER, applicationKeyPath());
    ASSERT_TRUE(application);
    EXPECT_FALSE(ServiceKey::open(application.handle(), "Documents"));
    EXPECT_FALSE(ServiceKey::open(application.handle(), kSection).number("COPT_MaxErrors"));
    EXPECT_EQ(theSettings.GetMaxStrLen(), 80);
}

// Each kind of text keeps its colour and styles under a key of its own name, as profiles of every release hold them.
TEST_F(Settings, EachKindOfTextHasItsColourAndStylesUnderItsOwnKeys)
{
    // The position of a name is the index of its kind in colours, styles and printStyles, so the
    // order must follow the categories. A kind added without a name here would leave an empty
    // string at the end of the array.
    const std::array<std::string, category::kCount> names = {
        "Text",       "Keywords",  "Typen",           "Bezeichner", "Funktionen", "Operatoren",
        "Konstanten", "Kommentar", "ZeilenKommentar", "Strings",    "SKZ",        "Debug1",
        "Debug2",     "Debug3",    "Debug4",          "Info1",      "Info2",      "Info3"};
    // Each kind gets a colour of its own, such as 0x01000E for kind 14, so that two exchanged keys
    // show. The screen styles are bold for the even kinds and the print styles italic for the odd
    // ones, so that the two sets cannot pass for each other.
    const auto storedColour = [](size_t kind) { return static_cast<int32_t>(0x010000 + kind); };
    const auto storedStyle = [](size_t kind) { return static_cast<int32_t>(kind % 2 == 0 ? style::kBold : 0); };
    const auto storedPrintStyle = [](size_t kind) { return static_cast<int32_t>(kind % 2 == 0 ? 0 : style::kItalic); };
    for (size_t kind = 0; kind < names.size(); ++kind) {
        store(("AktColor" + names[kind]).c_str(), storedColour(kind));
        store(("AktStyle" + names[kind]).c_str(), storedStyle(kind));
        // Only the kinds below kSyntaxCount are given a print style, and only for these is
        // printStyles read below.
        if (kind < category::kSyntaxCount)
            store(("AktPrintStyle" + names[kind]).c_str(), storedPrintStyle(kind));
    }
    theSettings.Load();
    for (size_t kind = 0; kind < names.size(); ++kind) {
        EXPECT_EQ(theSettings.colours[kind], static_cast<COLORREF>(storedColour(kind))) << names[kind];
        EXPECT_EQ(theSettings.styles[kind], storedStyle(kind)) << names[kind];
        if (kind < category::kSyntaxCount) {
            EXPECT_EQ(theSettings.printStyles[kind], storedPrintStyle(kind)) << names[kind];
        }
    }

    theSettings.colours[category::Debug3] = rgb(1, 2, 3);
    theSettings.styles[category::Debug3] = style::kItalic;
    ASSERT_TRUE(theSettings.Save());
    // The default of -1 makes a key that Save did not write fail the comparison.
    EXPECT_EQ(theApp.GetProfileInt(kSection, "AktColorDebug3", -1), static_cast<int32_t>(rgb(1, 2, 3)));
    EXPECT_EQ(theApp.GetProfileInt(kSection, "AktStyleDebug3", -1), style::kItalic);
}

void storeInSuite(const std::string& key, const std::string& name, const std::string& text)
{
    ASSERT_TRUE(ServiceKey::create(HKEY_LOCAL_MACHINE, R"(SOFTWARE\VANDRELL\TARVO\2.0\)" + key).setText(name, text));
}

// The current language is the name of the value under LangExtensions that holds its letter. "C"
// and "D" are taken as they are, while "X" gives 'B'. The letter replaces the one in
// "mrvlangA.dll" and is added to a bare "mrvlang", but "rs.dll" keeps its name.
TEST_F(Settings, TheLanguageLetterNamesTheFilesOfTheLanguage)
{
    storeInSuite(R"(General\Languages)", "Current", "FRENCH");
    storeInSuite(R"(General\Languages)", "MnemonicSet", "IEC");
    storeInSuite(R"(Applications\workbench)", "Path", R"(MRV\bin)");
    const struct {
        const char* extensions;
        const char* resourceLibrary;
        char letter;
        const char* path;
    } cases[] = {
        {"C", "mrvlangA.dll", 'C', "/MRV/bin/mrvlangC.dll"},
        {"X", "mrvlangA.dll", 'B', "/MRV/bin/mrvlangB.dll"},
        {"C", "rs.dll", 'C', "/MRV/bin/rs.dll"},
        {"D", "mrvlang", 'D', "/MRV/bin/mrvlangD"},
    };
    for (const auto& [extensions, resourceLibrary, letter, path] : cases) {
        storeInSuite(R"(General\LangExtensions)", "FRENCH", extensions);
        storeInSuite(R"(Applications\workbench)", "ResourceDll", resourceLibrary);
        theSettings.Load();
        EXPECT_EQ(theSettings.GetLanguageLetter(), letter) << extensions;
        // Only the end is compared, as the test stores no folder above MRV\bin.
        EXPECT_THAT(theSettings.GetResourceLibraryPath(), testing::EndsWith(path));
        EXPECT_EQ(theSettings.GetMnemonicSet(), MnemonicSet::Iec);
    }
}

// The compiler's messages take the help of the suite's language; a suite without languages names it for all of them.
TEST_F(Settings, TheHelpOfCompilerMessagesIsThatOfTheLanguageOrElseOfAll)
{
    storeInSuite(R"(General\Paths)", "TARVO_Dir", R"(\opt\tarvo)");
    storeInSuite(R"(General\Errors)", "help_path", R"(bin\all.hlp)");
    // This key without a language is there to be passed over: neither answer below may be
    // none.hlp.
    storeInSuite(R"(General\Errors\MRV)", "help_path", R"(bin\none.hlp)");
    storeInSuite(R"(General\Errors\FRENCH\MRV)", "help_path", R"(bin\french.hlp)");
    storeInSuite(R"(General\Errors\ENGLISH\MRV)", "help_path", R"(bin\english.hlp)");
    storeInSuite(R"(General\Languages)", "Current", "FRENCH");
    EXPECT_EQ(theSettings.GetErrorHelpPath(), "/opt/tarvo/bin/french.hlp");

    // No Load follows, so the next answer shows that the path is worked out from the keys at the
    // time of the call. The English path does not depend on the current language and is still
    // found.
    ASSERT_EQ(DeleteRegistryTree(HKEY_LOCAL_MACHINE, R"(SOFTWARE\VANDRELL\TARVO\2.0\General\Languages)"),
              ERROR_SUCCESS);
    EXPECT_EQ(theSettings.GetErrorHelpPath(), "/opt/tarvo/bin/all.hlp");
    EXPECT_EQ(theSettings.GetEnglishErrorHelpPath(), "/opt/tarvo/bin/english.hlp");
}

} // namespace
