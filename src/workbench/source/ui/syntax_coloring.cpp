// How the source view configures the editor for MRV: categories, keyword groups, delimiters and the options. Once at
// set-up, then only what has changed whenever the options change.
#include "controls/editor/control.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/ui/reserved_words.h"
#include "workbench/source/ui/source_view.h"

#include "host/ascii.h"

using namespace workbench;

namespace {

// The underscore is not a separator, which lets names such as END_IF or BOOL_TO_BYTE stand as one
// word in the keyword lists below.
constexpr std::u16string_view kSeparators = u"[]();:,. <>=+-/*&%#";
constexpr char kLiteralPrefix = '#';
constexpr COLORREF kBlackPrintColour = 0;

// The arguments of one AddKeywords call. A category may have several groups, because the three
// flags hold for a whole group and not for a single word. The words must be in capitals and parted
// by single spaces, since listsWord compares and splits them that way.
struct KeywordGroup {
    size_t category;
    std::u16string_view words;
    bool opens;
    bool closes;
    bool changesCase;
};

// Whatever opens and closes here works by pairs: IF, FOR and WHILE are neutral because the THEN or
// DO after them opens. ELSIF only closes, as its own THEN opens again, while ELSE has no THEN and
// so does both. The table also feeds isReservedWord, so a word added here for its colour becomes
// reserved as well.
constexpr KeywordGroup kKeywordGroups[] = {
    {category::Keywords, u"ARRAY AT BEGIN BY CONTINUE EXIT FOR GOTO IF OF RETURN TO UNTIL WHILE", false, false, true},
    {category::Keywords, u"CASE CONST THEN DO LABEL REPEAT STRUCT VAR VAR_TEMP VAR_INPUT VAR_IN_OUT VAR_OUTPUT", true,
     false, true},
    {category::Keywords, u"ELSIF END_CASE END_CONST END_FOR END_IF END_LABEL END_REPEAT END_STRUCT END_VAR END_WHILE",
     false, true, true},
    {category::Keywords, u"ELSE", true, true, true},
    {category::Types,
     u"ANY BLOCK_DB BLOCK_FB BLOCK_FC BLOCK_SDB BLOCK_SFB BLOCK_SFC BOOL BYTE CHAR COUNTER DATE DATE_AND_TIME DINT DT "
     u"DWORD INT POINTER REAL JVTIME STRING TIME TIMER TIME_OF_DAY TOD VOID WORD",
     false, false, true},
    {category::Identifiers, u"EN ENO OK", false, false, true},
    {category::Functions,
     u"ACOS ASIN ATAN ABS COS EXP EXPD LN LOG ROL ROR ROUND SIN SHL SHR SQR SQRT TAN TRUNC BOOL_TO_BYTE BOOL_TO_DWORD "
     u"BOOL_TO_WORD BYTE_TO_DWORD BYTE_TO_WORD BYTE_TO_BOOL BYTE_TO_CHAR BLOCK_DB_TO_WORD CONCAT CHAR_TO_STRING "
     u"CHAR_TO_BYTE CHAR_TO_INT DELETE DINT_TO_REAL DATE_TO_DINT DINT_TO_DATE DINT_TO_DWORD DINT_TO_INT DINT_TO_TIME "
     u"DINT_TO_TOD DWORD_TO_BOOL DWORD_TO_BYTE DWORD_TO_DINT DWORD_TO_REAL DWORD_TO_WORD FIND INSERT INT_TO_DINT "
     u"INT_TO_REAL INT_TO_CHAR INT_TO_WORD LIMIT LEN LEFT MAX MIN MUX MID REPLACE RIGHT REAL_TO_DINT REAL_TO_DWORD "
     u"REAL_TO_INT S_CD S_CUD S_CU S_OFFDT S_ODT S_ODTS S_PEXT S_PULSE SEL STRING_TO_CHAR TIME_TO_DINT TOD_TO_DINT "
     u"WORD_TO_DWORD WORD_TO_BOOL WORD_TO_BYTE WORD_TO_INT WORD_TO_BLOCK_DB DWORD_BCD_TO_DINT WORD_BCD_TO_INT "
     u"DINT_TO_BCD_DWORD INT_TO_BCD_WORD BCD_TO_DINT BCD_TO_INT DINT_TO_BCD INT_TO_BCD BOOL_TO_INT BOOL_TO_DINT "
     u"BYTE_TO_INT BYTE_TO_DINT DINT_TO_BOOL DINT_TO_BYTE DINT_TO_WORD DWORD_TO_INT INT_TO_BOOL INT_TO_BYTE "
     u"INT_TO_DWORD WORD_TO_DINT INT_TO_STRING DINT_TO_STRING REAL_TO_STRING STRING_TO_INT STRING_TO_DINT "
     u"STRING_TO_REAL ",
     false, false, true},
    {category::Operators, u":= + - / MOD DIV * ** NOT AND & OR XOR < > <= >= = <> => . ..", false, false, true},
    {category::Constants, u"TRUE FALSE NIL", false, false, false},
};

// Kept out of the table because these go to the control through AddBlockKeywords, under the style
// of the keywords. isReservedWord reads both lists too.
constexpr std::u16string_view kBlockStarts = u"PROGRAM FUNCTION_BLOCK ORGANIZATION_BLOCK FUNCTION DATA_BLOCK TYPE";
constexpr std::u16string_view kBlockEnds =
    u"END_DATA_BLOCK END_FUNCTION END_PROGRAM END_FUNCTION_BLOCK END_ORGANIZATION_BLOCK END_TYPE";

/// The order in which categories are configured: strings before comments.
constexpr size_t kConfigurationOrder[] = {0, 1, 2, 3, 4, 5, 6, 9, 7, 8, 10, 11, 12, 13, 14};

// Categories from kSyntaxCount on have a style on screen but are sent no print style.
bool isPrinted(size_t category)
{
    return category < category::kSyntaxCount;
}

// Gives a style the words and delimiters that lead to it. Only the set-up calls this; a later
// change of options sends colours and font styles to the same ids and leaves the words as they
// were registered.
void registerWithCategory(IRaVizStyles& styles, size_t category, editor::StyleId id)
{
    // Goes through the whole table, as a category can own more than one row: Keywords matches four
    // of them.
    for (const KeywordGroup& group : kKeywordGroups) {
        if (group.category == category)
            styles.AddKeywords(id, group.words, group.opens, group.closes, group.changesCase);
    }
    switch (category) {
    case category::Keywords:
        styles.AddBlockKeywords(id, kBlockStarts, editor::kBlockStart);
        styles.AddBlockKeywords(id, kBlockEnds, editor::kBlockEnd);
        break;
    case category::Constants: styles.SetStyleOption(id, editor::kStyleAlsoNumbers); break;
    case category::Strings: styles.SetStringStyle(id, u"'", u"$> $<", u"$"); break;
    case category::Comments:
        // Sent with the comment category and not with the switches for sources, so that it also
        // reaches a document that is no MRV source, which has a comment style too.
        styles.SetNestedComments(theSettings.GetNestedComments());
        styles.SetBlockComment(id, u"(* *)");
        break;
    case category::LineComments: styles.SetLineComment(id, u"//"); break;
    case category::Skz: styles.SetStringStyle(id, u"\"", u"", u""); break;
    default: break;
    }
}

void sendPrintStyle(IRaVizStyles& styles, size_t category, editor::StyleId id)
{
    // Leaves earlier print styles in the control when syntax styles are switched off;
    // ApplyPrintOptions then turns off their use as a whole.
    if (!isPrinted(category) || !theSettings.print.syntaxStyles)
        return;
    styles.SetStylePrintFontStyle(id, theSettings.printStyles[category]);
    styles.SetStylePrintColor(id, theSettings.print.colour ? theSettings.colours[category] : kBlackPrintColour);
}

// Looks for a whole word, not a part: "end_if" is raised to END_IF and found, while "END" differs
// in length from each listed word that begins with it. Only the word asked for is raised, never
// the list.
bool listsWord(std::u16string_view words, std::string_view word)
{
    for (size_t start = 0; start < words.size();) {
        size_t end = words.find(u' ', start);
        // The last word has no space after it and runs to the end of the list.
        if (end == std::u16string_view::npos)
            end = words.size();
        const std::u16string_view listed = words.substr(start, end - start);
        if (listed.size() == word.size() && std::ranges::equal(listed, word, [](char16_t a, char b) {
                return a == static_cast<unsigned char>(host::toUpper(b));
            }))
            return true;
        // Steps over the space. After a trailing space, as in the list of functions, start equals
        // the size and the loop ends.
        start = end + 1;
    }
    return false;
}

} // namespace

// Ignores case whatever the editor's case option says. Operators, constants and the names of
// functions and types count as reserved, not just the keywords.
bool workbench::isReservedWord(std::string_view word)
{
    if (word.empty())
        return false;
    return std::ranges::any_of(kKeywordGroups,
                               [word](const KeywordGroup& group) { return listsWord(group.words, word); }) ||
           listsWord(kBlockStarts, word) || listsWord(kBlockEnds, word);
}

// Keeps a copy of each option it sends, against which OnParametersChanged later finds what has
// changed. The styles must exist before the loop that configures them, as that loop skips
// categories whose id is 0.
void CMrvSourceView::SetupSyntaxColoring()
{
    IRaVizStyles& styles = control_->GetStyles();
    switches_ = theSettings.editor;
    nestedComments_ = theSettings.GetNestedComments();
    styles.SetSyntaxColoring(switches_.syntaxColoring);
    colours_ = theSettings.colours;
    styles_ = theSettings.styles;
    styleIds_ = {};
    styleIds_[category::Text] = editor::kTextStyle;

    const bool isSource = document_ && document_->IsMrvSource();
    if (isSource) {
        control_->SetAutoIndent(switches_.autoIndent);
        control_->SetKeywordIndent(switches_.keywordIndent);
        control_->SetChangeCase(switches_.changeCase);
        styles.SetCaseSensitive(switches_.caseSensitive);
        tabWidth_ = theSettings.GetTabWidth();
        control_->SetTabWidth(static_cast<int16_t>(tabWidth_));
        control_->SetFixedEditorOption(CMrvSettings::kKeepTabs);
        // Starts at 1, so index 0 gets no created style here.
        for (size_t category = 1; category < styleIds_.size(); ++category)
            styleIds_[category] = styles.CreateStyle();
    } else {
        // Any other document gets just the two comment styles beside plain text, so no keywords,
        // strings or debug styles are registered for it.
        styleIds_[category::Comments] = styles.CreateStyle();
        styleIds_[category::LineComments] = styles.CreateStyle();
    }
    styles.SetSeparators(kSeparators);

    for (size_t category : kConfigurationOrder) {
        const editor::StyleId id = styleIds_[category];
        if (!id)
            continue;
        styles.SetStyleColor(id, colours_[category]);
        styles.SetStyleFontStyle(id, styles_[category]);
        sendPrintStyle(styles, category, id);
        registerWithCategory(styles, category, id);
    }

    ApplyEditorFont();
    applyPrintFont();
    ApplyPrintOptions();
    styles.SetPrefixCharacter(kLiteralPrefix);
    control_->SetViewMode(editor::ViewMode::Edit);
    control_->Refresh();
}

DebugStyles CMrvSourceView::debugStyles() const
{
    // An id of 0 means that no style was created, so it is replaced by the control's text style
    // before it is handed out.
    const auto idOf = [this](size_t category) {
        return styleIds_[category] ? styleIds_[category] : editor::kTextStyle;
    };
    return {idOf(category::Debug1), idOf(category::Debug2), idOf(category::Debug3), idOf(category::Debug4)};
}

// Leaves the font untouched when it fails, which is why callers apply it only on success.
HRESULT CMrvSourceView::MakeOleFont(const LOGFONT* font, QFont& made)
{
    if (!font)
        return E_POINTER;
    made = toEditorQFont(*font);
    return S_OK;
}

void CMrvSourceView::ApplyEditorFont()
{
    const LOGFONT stored = theSettings.GetEditorLogFont();
    QFont font;
    if (SUCCEEDED(MakeOleFont(&stored, font)))
        control_->SetFont(font);
}

void CMrvSourceView::applyPrintFont()
{
    const LOGFONT stored = theSettings.GetPrintFont();
    QFont font;
    if (SUCCEEDED(MakeOleFont(&stored, font)))
        control_->SetPrintFont(font);
}

// Combines switches that depend on each other: with lineNumbers on but syntaxStyles off, no line
// numbers are printed. Page breaks also need an MRV source.
void CMrvSourceView::ApplyPrintOptions()
{
    IRaVizStyles& styles = control_->GetStyles();
    const PrintSwitches& print = theSettings.print;
    styles.SetPrintSyntaxColoring(print.syntaxStyles);
    styles.SetPrintLineNumbers(print.syntaxStyles && print.lineNumbers);
    // The line numbers on screen do not depend on the print switches.
    control_->SetLineNumbers(theSettings.GetLineNumbers());
    const bool breaks = document_ && document_->IsMrvSource() && print.syntaxStyles;
    styles.SetPrintPageBreak(breaks && print.pageBreak);
    styles.SetPrintPageBreakAfter(breaks && print.pageBreakAfter);
}

void CMrvSourceView::OnParametersChanged()
{
    IRaVizStyles& styles = control_->GetStyles();
    const EditorSwitches& wanted = theSettings.editor;
    // Sends a value only if it differs from the view's copy, and renews the copy first. With a tab
    // width of 4 held and 4 wanted nothing is sent; with 8 wanted, the copy becomes 8 and the
    // control is told once.
    const auto update = [](auto& copy, auto value, auto send) {
        if (copy == value)
            return;
        copy = value;
        send(value);
    };
    update(switches_.changeCase, wanted.changeCase, [this](bool on) { control_->SetChangeCase(on); });
    update(switches_.caseSensitive, wanted.caseSensitive, [&styles](bool on) { styles.SetCaseSensitive(on); });
    update(nestedComments_, theSettings.GetNestedComments(), [&styles](bool on) { styles.SetNestedComments(on); });
    update(switches_.autoIndent, wanted.autoIndent, [this](bool on) { control_->SetAutoIndent(on); });
    update(switches_.keywordIndent, wanted.keywordIndent, [this](bool on) { control_->SetKeywordIndent(on); });
    update(switches_.syntaxColoring, wanted.syntaxColoring, [&styles](bool on) { styles.SetSyntaxColoring(on); });

    const bool isSource = document_ && document_->IsMrvSource();
    // For other documents tabWidth_ is still 0 from construction, so without this test the first
    // call would see a difference and set their tab width.
    if (isSource) {
        update(tabWidth_, theSettings.GetTabWidth(),
               [this](int32_t width) { control_->SetTabWidth(static_cast<int16_t>(width)); });
    }
    for (size_t category : kConfigurationOrder) {
        const editor::StyleId id = styleIds_[category];
        if (!id)
            continue;
        update(colours_[category], theSettings.colours[category],
               [&styles, id](COLORREF colour) { styles.SetStyleColor(id, colour); });
        update(styles_[category], theSettings.styles[category],
               [&styles, id](int32_t style) { styles.SetStyleFontStyle(id, style); });
        // Sent without comparison, since the view holds no copies of the print colours and print
        // font styles.
        sendPrintStyle(styles, category, id);
    }
    // A make file keeps the fonts of its opening; only a source takes them anew.
    if (isSource) {
        ApplyEditorFont();
        applyPrintFont();
    }
    ApplyPrintOptions();
    control_->Refresh();
    // Set on each call, even when no option differed.
    if (document_)
        document_->compiler().forcePreParse = true;
}
