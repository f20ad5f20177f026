// The options dialog.
#include "workbench/app/ui/options_sheet.h"

#include "host/code_page.h"
#include "workbench/app/home_failure.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/colour_options_page.h"
#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/editor_options_page.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/source/document/document.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace workbench {
namespace {

// Builds the tabbed options dialog, runs it and puts an accepted result into the settings. Each
// page is filled from theSettings when the sheet is constructed, and edits stay in the widgets or
// in the sheet's own copies of the print styles and print font. OK checks the string length, after
// which EditOptions calls takeBack, saves and tells the views and windows; a Cancel skips
// takeBack. The check boxes have no members of their own: they are found again by object name,
// which works only once their pages belong to the sheet. Tab indices tie together titles, help
// contexts and page-specific steps.
constexpr langres::TextId kCaption = 32870;
/// The options that the store refused, by why it refused them.
constexpr HomeFailureTexts kOptionsNotKept = {.readOnly = 47613, .fullDisk = 47161, .other = 47614};
// In tab order, as are kPageTemplates and the page indices below. A page that is moved or inserted
// in the constructor must move in all of them.
constexpr langres::TextId kPageTitles[] = {43100, 43101, 43102, 43103, 41007};
constexpr langres::TextId kOnlyWithSyntaxStyles = 48561;
/// The pages' dialog resources, whose help F1 on a page asks for.
constexpr uint32_t kPageTemplates[] = {139, 136, 140, 141, 157};
constexpr int kCompilerPage = 1;
constexpr int kColoursPage = 3;
constexpr int kPrintPage = 4;

// The arrows, the check on OK and the text of the refusal share these limits, so they cannot
// disagree.
constexpr int32_t kShortestString = 1;
constexpr int32_t kLongestString = 254;
// Indexed by kind of text, in step with kStyleItemNames; the order, not the size of the number,
// decides which sample stands beside which name.
constexpr langres::TextId kPrintSamples[] = {60500, 60504, 60507, 60508, 60509, 60510,
                                             60505, 60501, 60502, 60503, 60506};

/// An edit field with an up-down control beside it: the arrows and the arrow keys step within 1 to 254, while any
/// number may be typed and stays as typed, so that OK can refuse it.
class StringLengthBox final : public QAbstractSpinBox {
public:
    // The base class keeps no number, so the text of the line edit is the only value here.
    explicit StringLengthBox(int32_t value)
    {
        setObjectName(QStringLiteral("MaxStrLenArrows"));
        lineEdit()->setObjectName(QStringLiteral("MaxStrLen"));
        lineEdit()->setText(QString::number(value));
    }
    using QAbstractSpinBox::lineEdit;

    // Clamps the sum, not the typed number: 250 and ten steps up give 254, and a typed 300 with
    // one step down gives 299, which also becomes 254.
    void stepBy(int steps) override
    {
        lineEdit()->setText(QString::number(std::clamp(typed() + steps, kShortestString, kLongestString)));
    }

protected:
    // Numbers outside the limits can step only back towards them: 300 offers down alone, 0 offers
    // up alone. At 254 and at 1 the arrow that would leave the range is off.
    StepEnabled stepEnabled() const override
    {
        StepEnabled enabled = StepNone;
        if (typed() < kLongestString)
            enabled |= StepUpEnabled;
        if (typed() > kShortestString)
            enabled |= StepDownEnabled;
        return enabled;
    }
    // The limits play no part here; isStringLengthValid applies them when the page is left or OK
    // is pressed.
    QValidator::State validate(QString& text, int&) const override { return digitsOnly(text); }

private:
    // Text that is empty or too large for an int reads as 0, below the shortest length, so one
    // step up gives 1.
    int32_t typed() const { return lineEdit()->text().trimmed().toInt(); }
};

} // namespace

CMrvPropertySheet::CMrvPropertySheet(QWidget* parent)
    : QDialog(parent), pages_(new QTabWidget), printColourValues_(theSettings.printColours),
      printFontValue_(theSettings.GetPrintFont())
{
    setObjectName(QStringLiteral("Options"));
    setWindowTitle(qtText(kCaption));
    // Working copies: the print page edits these, and only takeBack writes them to the settings.
    for (size_t item = 0; item < category::kSyntaxCount; ++item)
        printStyleValues_[item] = StyleRecord::of(theSettings.printStyles[item]);
    // The position in this array becomes the tab index that kCompilerPage, kColoursPage and
    // kPrintPage stand for.
    QWidget* made[] = {applicationPage(), compilerPage(), editorPage(), coloursPage(), printPage()};
    for (size_t page = 0; page < std::size(made); ++page)
        pages_->addTab(made[page], qtText(kPageTitles[page]));
    // Connected after the tabs are added, because adding the first one already changes the current
    // tab, and changePage would then run on a half-built sheet. The first page's help context is
    // therefore set by hand below.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) { changePage(page); });
    setHelpContext(*this, kDialogContexts + kPageTemplates[0]);

    auto* layout = new QVBoxLayout(this);
    // From here on the pages are descendants of the sheet, and box() can find their check boxes.
    layout->addWidget(pages_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // accept is virtual, so the button reaches the sheet's own override, which may keep the sheet
    // open.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttonRow(*buttons));
}

QWidget* CMrvPropertySheet::buttonRow(QDialogButtonBox& buttons)
{
    // A sheet without an Apply button leaves its buttons where the box puts them: OK beside Cancel.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&buttons);
    return row;
}

// Searches all descendants and gives null for an unknown name. Callers use the result unchecked,
// so a name given to addBox must be spelt the same in takeBack and the other lookups.
QCheckBox* CMrvPropertySheet::box(const char* name) const
{
    return findChild<QCheckBox*>(QString::fromLatin1(name));
}

// The page must already have a layout, since the box is appended to it. The box is returned so
// that the caller can disable or connect it.
QCheckBox* CMrvPropertySheet::addBox(QWidget* page, const char* name, langres::TextId text, bool checked)
{
    auto* made = new QCheckBox(qtText(text), page);
    made->setObjectName(QString::fromLatin1(name));
    made->setChecked(checked);
    page->layout()->addWidget(made);
    return made;
}

QWidget* CMrvPropertySheet::applicationPage()
{
    auto* page = new QWidget;
    new QVBoxLayout(page);
    addBox(page, "AutoSymbol", 43104, theSettings.GetAutoSymbol());
    addBox(page, "Overwrite", 43105, theSettings.GetOverwrite());
    addBox(page, "ShowWarnings", 43106, theSettings.GetErrShowWarnings());
    addBox(page, "ErrorsFirst", 43107, theSettings.GetErrBeforeWarnings());
    // A disabled box still holds the stored value, so takeBack writes that value back unchanged.
    addBox(page, "ServAttr", 43108, theSettings.GetServAttr())->setEnabled(theSettings.IsServAttrAvailable());
    addBox(page, "Xref", 43109, theSettings.GetXref())->setEnabled(theSettings.IsXrefAvailable());
    // The stretch takes the spare height and keeps the boxes together at the top.
    static_cast<QVBoxLayout*>(page->layout())->addStretch();
    return page;
}

QWidget* CMrvPropertySheet::compilerPage()
{
    auto* page = new QWidget;
    new QVBoxLayout(page);
    addBox(page, "DebugInfo", 43110, theSettings.GetDebugInfo());
    addBox(page, "ObjectCode", 43111, theSettings.GetObjectCode());
    addBox(page, "OkFlag", 43112, theSettings.GetOKFlag());
    addBox(page, "Optimize", 43113, theSettings.GetOptimierung());
    addBox(page, "RangeCheck", 43114, theSettings.GetRangeCheck());
    addBox(page, "NestedComments", 43115, theSettings.GetNestedComments());
    auto* form = new QFormLayout;
    auto* lengthBox = new StringLengthBox(theSettings.GetMaxStrLen());
    lengthBox->setMaximumWidth(80);
    // The line edit is kept rather than the box, because the check and takeBack need the text
    // exactly as typed.
    maxStringLength_ = lengthBox->lineEdit();
    form->addRow(qtText(43116), lengthBox);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(form);
    static_cast<QVBoxLayout*>(page->layout())->addStretch();
    return page;
}

QWidget* CMrvPropertySheet::editorPage()
{
    editorPage_ = new CMySettings;
    editorPage_->setTabWidth(theSettings.GetTabWidth());
    editorPage_->setSave(theSettings.GetSave());
    editorPage_->setSaveDlg(theSettings.GetSaveDlg());
    editorPage_->setLineNumbers(theSettings.GetLineNumbers());
    return editorPage_;
}

QWidget* CMrvPropertySheet::coloursPage()
{
    coloursPage_ = new CMySettings2;
    const EditorSwitches& switches = theSettings.editor;
    coloursPage_->setChangeCase(switches.changeCase);
    coloursPage_->setAutoIndent(switches.autoIndent);
    coloursPage_->setKeywordIndent(switches.keywordIndent);
    coloursPage_->setSyntaxColoring(switches.syntaxColoring);
    // Runs over all categories, whereas the print loops stop at kSyntaxCount: the syntax kinds
    // come first, and the print arrays are indexed only by those.
    for (size_t item = 0; item < category::kCount; ++item) {
        coloursPage_->setColour(item, theSettings.colours[item]);
        coloursPage_->setStyleCode(item, theSettings.styles[item]);
    }
    return coloursPage_;
}

QSpinBox& CMrvPropertySheet::tabWidth() const
{
    return editorPage_->tabWidthBox();
}

QListWidget& CMrvPropertySheet::colourCategories() const
{
    return coloursPage_->categories();
}

StyleEditor& CMrvPropertySheet::colours() const
{
    return coloursPage_->styleEditor();
}

QWidget* CMrvPropertySheet::printPage()
{
    auto* page = new QWidget;
    new QVBoxLayout(page);
    const PrintSwitches& print = theSettings.print;
    QCheckBox* syntaxStyles = addBox(page, "PrintSyntax", 43132, print.syntaxStyles);
    QCheckBox* colour = addBox(page, "PrintColour", 43133, print.colour);
    QCheckBox* pageBreak = addBox(page, "PageBreak", 43134, print.pageBreak);
    QCheckBox* pageBreakAfter = addBox(page, "PageBreakAfter", 43135, print.pageBreakAfter);
    QCheckBox* lineNumbers = addBox(page, "PrintLineNumbers", 43136, print.lineNumbers);
    auto* onlyWithStyles = new QLabel(qtText(kOnlyWithSyntaxStyles), page);
    onlyWithStyles->setObjectName(QStringLiteral("PrintOnlyWithSyntax"));
    onlyWithStyles->setWordWrap(true);
    page->layout()->addWidget(onlyWithStyles);
    // A page breaks before a block or after it, never both.
    connect(pageBreak, &QCheckBox::toggled, this, [pageBreakAfter](bool on) {
        if (on)
            pageBreakAfter->setChecked(false);
    });
    // Unticking a box emits toggled(false), which neither handler acts on, so the two do not call
    // each other without end. Both may be off.
    connect(pageBreakAfter, &QCheckBox::toggled, this, [pageBreak](bool on) {
        if (on)
            pageBreak->setChecked(false);
    });
    // The page is not yet the sheet's, so its boxes cannot be found by name here.
    connect(colour, &QCheckBox::toggled, this, [this] { setPrintColours(); });

    printEditor_ = new StyleEditor(false);
    std::vector<StyleEditor::Item> items;
    // Each item points into the sheet's own arrays. Code that changes those arrays directly must
    // call refresh() so that the list shows it.
    for (size_t item = 0; item < category::kSyntaxCount; ++item)
        items.push_back({qtText(kStyleItemNames[item]), qtText(kPrintSamples[item]), &printColourValues_[item],
                         &printStyleValues_[item], item == category::Text});
    printEditor_->setItems(std::move(items));
    page->layout()->addWidget(printEditor_);
    // Colours, the styles of the kinds of text, pages broken at blocks and line numbers are printed with the syntax
    // styles alone. Without them their boxes and the list of styles are greyed, keeping their choice for later, and a
    // line says why, so that none is dropped without a word. The font prints either way.
    const auto followSyntaxStyles = [this, colour, pageBreak, pageBreakAfter, lineNumbers, onlyWithStyles](bool on) {
        for (QCheckBox* box : {colour, pageBreak, pageBreakAfter, lineNumbers})
            box->setEnabled(on);
        printEditor_->setEnabled(on);
        onlyWithStyles->setVisible(!on);
    };
    connect(syntaxStyles, &QCheckBox::toggled, this, followSyntaxStyles);
    // toggled is emitted only on a change, so the stored choice has to be applied once by hand.
    followSyntaxStyles(print.syntaxStyles);

    auto* form = new QFormLayout;
    printFace_ = readOnlyField("PrintFontName");
    printSize_ = readOnlyField("PrintFontSize");
    auto* choose = new QPushButton(qtText(43117));
    choose->setObjectName(QStringLiteral("PrintFont"));
    connect(choose, &QPushButton::clicked, this, [this] {
        // The dialog opens in the style of the kind of text that is chosen.
        LOGFONT offered = printFontValue_;
        // A negative index means that no kind of text is chosen; the print font is then offered in
        // its own style.
        if (const int item = printEditor_->currentItem(); item >= 0) {
            const StyleRecord& style = printStyleValues_[static_cast<size_t>(item)];
            offered.lfItalic = style.italic ? 1 : 0;
            offered.lfWeight = style.bold ? kBoldWeight : kNormalWeight;
        }
        const std::optional<QFont> picked = pickFixedFont(toDialogFont(offered), this);
        if (!picked)
            return;
        // The chosen font prints, and its style becomes the text's, whichever kind of text is selected.
        printFontValue_ = toLogFont(*picked, printFontValue_);
        // Makes takeBack hand the font over with PickPrintFont instead of SetPrintFont.
        printFontPicked_ = true;
        printStyleValues_[category::Text] = StyleRecord::ofChosenFont(printFontValue_);
        printEditor_->refresh();
        showPrintFont();
    });
    addFontRows(*form, *printFace_, *printSize_, *choose);
    auto* defaults = new QPushButton(qtText(43137));
    defaults->setObjectName(QStringLiteral("PrintDefaults"));
    // Resets the working values and the boxes, not the settings, so a Cancel still drops the
    // defaults.
    connect(defaults, &QPushButton::clicked, this, [this] {
        const PrintSwitches factory;
        box("PrintSyntax")->setChecked(factory.syntaxStyles);
        box("PrintColour")->setChecked(factory.colour);
        box("PageBreak")->setChecked(factory.pageBreak);
        box("PageBreakAfter")->setChecked(factory.pageBreakAfter);
        box("PrintLineNumbers")->setChecked(factory.lineNumbers);
        const PrintStyles styles = factoryPrintStyles();
        for (size_t item = 0; item < category::kSyntaxCount; ++item)
            printStyleValues_[item] = StyleRecord::of(styles[item]);
        // Comes after the boxes are set, because a change of PrintColour runs setPrintColours,
        // which refills these same values.
        printColourValues_ = syntaxColoursOf(factoryColours());
        printFontValue_ = theSettings.GetDefaultPrintFont();
        printFontPicked_ = true;
        printEditor_->refresh();
        showPrintFont();
    });
    form->addRow(QString(), defaults);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(form);
    showPrintFont();
    return page;
}

// Call this after every change of printFontValue_: the two fields and the font of the samples do
// not follow it by themselves.
void CMrvPropertySheet::showPrintFont()
{
    printFace_->setText(toQt(printFontValue_.face()));
    printSize_->setText(QString::number(shownPointSize(printFontValue_)));
    printEditor_->setBaseFont(toQFont(printFontValue_));
}

// Runs when the tab has already switched, so a refusal must switch back. With 300 typed, going
// from tab 1 to tab 3 calls changePage(3), whose refusal selects tab 1 and so enters
// changePage(1); that call passes the check, and the outer one returns before the colours page is
// activated.
void CMrvPropertySheet::changePage(int page)
{
    // A page is left as OK leaves the sheet: with a string length that it takes.
    if (shownPage_ == kCompilerPage && page != kCompilerPage && !isStringLengthValid()) {
        refuseStringLength();
        return;
    }
    // shownPage_ still names the page being left, so this must precede the assignment below.
    if (shownPage_ == kColoursPage)
        coloursPage_->OnKillActive();
    shownPage_ = page;
    // The index is -1 when no tab is current; the first page's help stands in, as the table has no
    // such entry.
    setHelpContext(*this, kDialogContexts + kPageTemplates[page < 0 ? 0 : page]);
    if (page == kColoursPage)
        coloursPage_->OnSetActive();
    else if (page == kPrintPage)
        setPrintColours();
}

// Looks its box up by name, so it may run only once the print page belongs to the sheet.
void CMrvPropertySheet::setPrintColours()
{
    // Printing in colour shows the colours as the colours page left them.
    const bool colour = box("PrintColour")->isChecked();
    for (size_t item = 0; item < category::kSyntaxCount; ++item)
        printColourValues_[item] = colour ? theSettings.printColours[item] : kMonochromePrintColour;
    printEditor_->refresh();
}

// Empty text, letters and numbers too large for an int clear isNumber. Of the rest, 1 and 254 pass
// while 0 and 255 do not.
bool CMrvPropertySheet::isStringLengthValid() const
{
    bool isNumber = false;
    const int length = maxStringLength_->text().trimmed().toInt(&isNumber);
    return isNumber && length >= kShortestString && length <= kLongestString;
}

// Brings the page forward before the message, so that the field is in view, and sets the focus
// last, when the message has been given.
void CMrvPropertySheet::refuseStringLength()
{
    pages_->setCurrentIndex(kCompilerPage);
    mainFrame()->windowUser().tell(fromQt(windowTitle()), langres::format(43119, kShortestString, kLongestString));
    maxStringLength_->setFocus();
}

void CMrvPropertySheet::accept()
{
    // Needed although changePage guards the compiler page: a stored length outside the limits can
    // be there without that page ever having been shown.
    if (!isStringLengthValid()) {
        refuseStringLength();
        return;
    }
    // Leaving by OK changes no tab, so changePage does not run and the colours page has to be
    // deactivated here.
    if (pages_->currentIndex() == kColoursPage)
        coloursPage_->OnKillActive();
    QDialog::accept();
}

// Call only after an accepted run: it relies on accept having checked the string length and
// converts the text without a test of its own.
void CMrvPropertySheet::takeBack() const
{
    const auto on = [this](const char* name) { return box(name)->isChecked(); };
    theSettings.SetAutoSymbol(on("AutoSymbol"));
    theSettings.SetOverwrite(on("Overwrite"));
    theSettings.SetErrShowWarnings(on("ShowWarnings"));
    theSettings.SetErrBeforeWarnings(on("ErrorsFirst"));
    theSettings.SetXref(on("Xref"));
    theSettings.SetServAttr(on("ServAttr"));
    theSettings.SetObjectCode(on("ObjectCode"));
    theSettings.SetOptimierung(on("Optimize"));
    theSettings.SetRangeCheck(on("RangeCheck"));
    theSettings.SetDebugInfo(on("DebugInfo"));
    theSettings.SetOKFlag(on("OkFlag"));
    theSettings.SetMaxStrLen(maxStringLength_->text().trimmed().toInt());
    theSettings.SetNestedComments(on("NestedComments"));
    // Unlike the string length, a tab width outside its limits is not refused but moved to the
    // nearest one.
    theSettings.SetTabWidth(clampedNumber(editorPage_->tabWidthText(), kNarrowestTab, kWidestTab));
    theSettings.SetSave(editorPage_->save());
    theSettings.SetLineNumbers(editorPage_->lineNumbers());
    theSettings.SetSaveDlg(editorPage_->saveDlg());

    theSettings.editor.changeCase = coloursPage_->changeCase();
    theSettings.editor.autoIndent = coloursPage_->autoIndent();
    theSettings.editor.keywordIndent = coloursPage_->keywordIndent();
    theSettings.editor.syntaxColoring = coloursPage_->syntaxColoring();
    // A syntax colour changed for the editor is carried over to print, while an unchanged one
    // leaves the print colour alone. The comparison needs the old colour, so it must come before
    // the assignment that replaces it.
    for (size_t item = 0; item < category::kCount; ++item) {
        const COLORREF colour = coloursPage_->colour(item);
        if (item < category::kSyntaxCount && colour != theSettings.colours[item])
            theSettings.printColours[item] = colour;
        theSettings.colours[item] = colour;
        theSettings.styles[item] = coloursPage_->styleCode(item);
    }

    // Filled by position, so the order must match the members of PrintSwitches. Greyed boxes still
    // give their ticks, which keeps those choices for later.
    theSettings.print = {on("PrintSyntax"), on("PrintColour"), on("PageBreak"), on("PageBreakAfter"),
                         on("PrintLineNumbers")};
    for (size_t item = 0; item < category::kSyntaxCount; ++item)
        theSettings.printStyles[item] = printStyleValues_[item].code();
    if (printFontPicked_)
        theSettings.PickPrintFont(printFontValue_);
    else
        theSettings.SetPrintFont(printFontValue_);
}

void EditOptions(CMrvQuelleDoc* document)
{
    CMrvMainFrame* frame = mainFrame();
    // A window of its own; being modal, it stays above the main window all the same.
    CMrvPropertySheet sheet(nullptr);
    // Taken before the sheet runs, as the sheet can change the editor font in the settings
    // directly.
    const LOGFONT editorFontBefore = theSettings.GetEditorLogFont();
    const int result = frame->windowUser().executeBesideIdleWork(sheet);
    if (result != QDialog::Accepted) {
        // The print colours live in the settings, not in the sheet, so they do not vanish with it;
        // they are derived again from the editor's colours.
        theSettings.printColours = syntaxColoursOf(theSettings.colours);
        // A font chosen in the sheet is kept by a Cancel too, so every open window shows it, not only the next one.
        if (theSettings.GetEditorLogFont() != editorFontBefore)
            frame->broadcastParametersChanged();
        return;
    }
    // Must precede the save and the notifications, which work from the settings.
    sheet.takeBack();
    // Kept at once, so that a workbench that ends without shutting down does not compile without the user's options.
    const bool isKept = theSettings.Save();
    // Options can be edited with no document open; the broadcast below still goes out then.
    if (document) {
        document->UpdateAllViews(nullptr, Hint::OptionsChanged);
        document->UpdateAllViews(nullptr, Hint::EditorOptionsChanged);
    }
    frame->broadcastParametersChanged();
    // What the store refused still acts until the workbench ends, but is not there at the next start.
    if (!isKept)
        frame->windowUser().alert(langres::text(kCaption),
                                  tellHomeFailure(kOptionsNotKept, theSettings.GetSaveProblem()), Severity::Error,
                                  false);
}

} // namespace workbench
