// Loading and saving the settings. One list of keys serves both.
#include "workbench/app/settings.h"

#include "workbench/app/application.h"
#include "workbench/app/fonts.h"

#include "host/registry/registry_key.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

using namespace workbench;

// Fills the settings from defaults, the environment and the user's profile, and writes them back
// to the profile. The forEach functions walk pairs of key and field and hand them to a visitor:
// Load passes a Reader, Save a Writer, so a pair added to a walk is both read and written. Load
// starts from a fresh record, so what the profile lacks keeps its default. The last object lives
// in theApp.state, and the face asked for is kept beside each font that is shown.
CMrvSettings theSettings;

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kLastObjectKey = "lastTOD";
constexpr const char* kEditorFontPrefix = "EOPT_";
constexpr const char* kPrintFontPrefix = "PrintFont_";

/// As the keys spell them.
constexpr std::array<const char*, category::kCount> kCategoryNames = {
    "Text",       "Keywords",  "Typen",           "Bezeichner", "Funktionen", "Operatoren",
    "Konstanten", "Kommentar", "ZeilenKommentar", "Strings",    "SKZ",        "Debug1",
    "Debug2",     "Debug3",    "Debug4",          "Info1",      "Info2",      "Info3"};

/// Leaves a field as it is when the profile has no value for it.
struct Reader {
    const ServiceKey& section;

    template <typename Number>
    void operator()(const std::string& key, Number& field) const
    {
        if (const std::optional<int32_t> stored = section.number(key))
            field = static_cast<Number>(*stored);
    }

    void operator()(const std::string& key, std::string& field) const { field = section.text(key).value_or(field); }
};

struct Writer {
    const ServiceKey& section;
    bool allWritten = true;

    template <typename Number>
    void operator()(const std::string& key, Number field)
    {
        // The &= does not short-circuit, so a failed write is remembered while the later ones are
        // still attempted.
        allWritten &= section.setNumber(key, static_cast<int32_t>(field));
    }

    void operator()(const std::string& key, const std::string& field) { allWritten &= section.setText(key, field); }
};

// The face travels through a local string that is put into the font after the visit. What a Reader
// changes reaches the font only that way; with a Writer the same face is put back.
template <typename Visit>
void forEachFontField(const std::string& prefix, LOGFONT& font, Visit&& visit)
{
    visit(prefix + "lfHeight", font.lfHeight);
    visit(prefix + "lfWidth", font.lfWidth);
    visit(prefix + "lfEscapement", font.lfEscapement);
    visit(prefix + "lfOrientation", font.lfOrientation);
    visit(prefix + "lfWeight", font.lfWeight);
    visit(prefix + "lfItalic", font.lfItalic);
    visit(prefix + "lfUnderline", font.lfUnderline);
    visit(prefix + "lfStrikeOut", font.lfStrikeOut);
    visit(prefix + "lfCharSet", font.lfCharSet);
    visit(prefix + "lfOutPrecision", font.lfOutPrecision);
    visit(prefix + "lfClipPrecision", font.lfClipPrecision);
    visit(prefix + "lfQuality", font.lfQuality);
    visit(prefix + "lfPitchAndFamily", font.lfPitchAndFamily);
    std::string face(font.face());
    visit(prefix + "lfFaceName", face);
    font.setFace(face);
}

// The index picks the name: with the prefix AktColor, index 1 gives the key AktColorKeywords. The
// names must stay in the order of the categories, and a table must not be longer than they are.
template <typename Table, typename Visit>
void forEachCategory(const std::string& prefix, Table& table, Visit&& visit)
{
    for (size_t index = 0; index < table.size(); ++index)
        visit(prefix + kCategoryNames[index], table[index]);
}

template <typename Visit>
void forEachHistoryEntry(CMrvSettings& settings, Visit&& visit)
{
    for (size_t index = 0; index < settings.searchHistory.size(); ++index) {
        visit(fmt::format("Hist_Search_{}", index), settings.searchHistory[index]);
        visit(fmt::format("Hist_Replace_{}", index), settings.replaceHistory[index]);
    }
}

// A zero is written as 0 and not left out, so the numbers keep their places when readIdentity
// skips empty pieces.
std::string toText(const TOD& object)
{
    return fmt::format("{},{},{},{},{},{}", object.ObjType, object.ObjID, object.UnitType, object.UnitID,
                       object.EnvType, object.EnvID);
}

/// Empty pieces are skipped, and a number without a piece keeps its value.
void readIdentity(const std::string& text, TOD& object)
{
    // Skipping shifts what follows: "5,,7" sets ObjType to 5 and ObjID to 7, and the other four
    // stay. A piece that is no number reads as 0.
    std::istringstream pieces(text);
    for (int32_t* number :
         {&object.ObjType, &object.ObjID, &object.UnitType, &object.UnitID, &object.EnvType, &object.EnvID}) {
        std::string piece;
        while (piece.empty()) {
            if (!std::getline(pieces, piece, ','))
                return;
        }
        *number = static_cast<int32_t>(std::strtol(piece.c_str(), nullptr, 10));
    }
}

// BarState is discarded until the mark is stored, the other two entries at every call. A missing
// mark compares unequal, so such a profile counts as not yet discarded.
void discardObsoleteEntries(const ServiceKey& section)
{
    constexpr const char* kBarStateMarkKey = "Bstateref-Id";
    constexpr int32_t kBarStateDiscarded = 3;
    const ServiceKey application = theApp.GetAppRegistryKey();
    section.deleteValue("COPT_MaxErrors");
    DeleteRegistryTree(application.handle(), "Documents");
    if (section.number(kBarStateMarkKey) == kBarStateDiscarded)
        return;
    // A home without a layout has none of an older version's: the one saved from now on is this version's own.
    const LSTATUS discarded = DeleteRegistryTree(application.handle(), "BarState");
    // After any other error the mark stays as it was, so the next Load tries again.
    if (discarded == ERROR_SUCCESS || discarded == ERROR_FILE_NOT_FOUND)
        section.setNumber(kBarStateMarkKey, kBarStateDiscarded);
}

// Works on a copy: the face asked for goes to the store with the shown font's other fields, while
// the shown font keeps its own face.
LOGFONT asStored(LOGFONT font, const std::string& asked)
{
    if (!asked.empty())
        font.setFace(asked);
    return font;
}

} // namespace

CMrvCompileOptions workbench::firstStartCompileOptions()
{
    return {.RangeCheck = false, .ServAttr = true};
}

// The visitor is passed on by reference, so one Writer gathers its result over the whole walk.
// Existing profiles hold these keys: a renamed one is no longer found, and its option takes the
// default.
template <typename Visit>
void CMrvSettings::forEachOption(Visit&& visit)
{
    visit("AOPT_SymbolAuto", options_.AutoSymbol);
    visit("AOPT_Overwrite", options_.Overwrite);
    visit("AOPT_Xref", options_.Xref);
    visit("AOPT_ServAttr", options_.ServAttr);
    visit("COPT_ObjectCode", options_.ObjectCode);
    visit("COPT_Optimierung", options_.Optimize);
    visit("COPT_RangeCheck", options_.RangeCheck);
    visit("COPT_DebugInfo", options_.DebugInfo);
    visit("COPT_OKFlag", options_.OKFlag);
    visit("COPT_Comments", options_.NestedComments);
    visit("COPT_MaxStrLen", options_.MaxStrLen);
    visit("ErrShowWarnings", options_.ShowWarnings);
    visit("ErrBeforeWarnings", options_.ErrBeforeWarnings);

    visit("EOPT_TabWeite", tabWidth_);
    visit("EOPT_Save", saveBeforeCompile_);
    visit("EOPT_SaveDlg", askBeforeSave_);
    visit("EOPT_LineNr", lineNumbers_);
    visit("ChangeCase", editor.changeCase);
    visit("CaseSensitive", editor.caseSensitive);
    visit("AutoIndent", editor.autoIndent);
    visit("KeywordIndent", editor.keywordIndent);
    visit("SyntaxColoring", editor.syntaxColoring);
    forEachCategory("AktColor", colours, visit);
    forEachCategory("AktStyle", styles, visit);

    visit("AktPrintSyntax", print.syntaxStyles);
    visit("AktPrintColorPrint", print.colour);
    visit("AktPrintSeitenumbruch", print.pageBreak);
    visit("AktPrintSeitenAfter", print.pageBreakAfter);
    visit("AktPrintLinenumber", print.lineNumbers);
    forEachCategory("AktPrintStyle", printStyles, visit);
}

/// A face picked anew is asked for; the one that stood in for the face asked for stays in its place only.
void CMrvSettings::setFont(LOGFONT& shown, std::string& asked, const LOGFONT& font)
{
    // Compared before the shown font is overwritten. With A asked for and B standing in, setting B
    // in another size keeps A, while setting C makes C the face asked for.
    if (font.face() != shown.face())
        asked = font.face();
    shown = font;
}

void CMrvSettings::pickFont(LOGFONT& shown, std::string& asked, const LOGFONT& font)
{
    shown = font;
    asked = font.face();
}

// Calling it again loses unsaved changes, as the whole record is reset first. The last object is
// outside the record and keeps its present numbers where the profile has none.
void CMrvSettings::Load(int32_t pixelsPerInch)
{
    *this = CMrvSettings();
    options_ = firstStartCompileOptions();
    ReadEnvironment();

    const ServiceKey section = theApp.GetSectionKey(kSection);
    discardObsoleteEntries(section);
    const Reader read{section};
    forEachOption(read);
    // A stored 0 becomes 1 and a stored 50 becomes 20.
    tabWidth_ = std::clamp(tabWidth_, kMinTabWidth, kMaxTabWidth);
    // Must follow the reading of the options, which fills the colours.
    printColours = syntaxColoursOf(colours);
    forEachHistoryEntry(*this, read);
    readIdentity(section.text(kLastObjectKey).value_or(""), theApp.state.lastObject);

    const FontRules rules(theApp.GetFontsLibrary(), pixelsPerInch);
    editorFont_ = defaultPrintFont_ = rules.defaultFont();
    forEachFontField(kEditorFontPrefix, editorFont_, read);
    editorFaceAsked_ = rules.check(editorFont_, FontRules::Use::Screen);
    // The print font starts from the editor font as just read and checked, but in the default
    // face. Without print keys in the profile, it has the editor font's size and weight.
    printFont_ = editorFont_;
    printFont_.setFace(defaultPrintFont_.face());
    forEachFontField(kPrintFontPrefix, printFont_, read);
    printFaceAsked_ = rules.check(printFont_, FontRules::Use::Print);
    readProblem_ = host::registryProblem();
}

bool CMrvSettings::Save()
{
    // Drops a failure left from earlier, so that the one taken below belongs to this Save.
    host::takeRegistryFailure();
    const ServiceKey section = theApp.GetSectionKey(kSection);
    Writer write{section};
    forEachOption(write);
    LOGFONT editorFont = asStored(editorFont_, editorFaceAsked_);
    forEachFontField(kEditorFontPrefix, editorFont, write);
    LOGFONT printFont = asStored(printFont_, printFaceAsked_);
    forEachFontField(kPrintFontPrefix, printFont, write);
    write(kLastObjectKey, toText(theApp.state.lastObject));
    saveProblem_ = write.allWritten ? std::string() : host::takeRegistryFailure();
    // This Writer is a temporary whose result is dropped, and the problem text is already set, so
    // a failed history write changes neither that text nor the return value.
    forEachHistoryEntry(*this, Writer{section});
    return write.allWritten;
}
