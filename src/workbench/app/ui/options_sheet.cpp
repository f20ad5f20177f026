// The options dialog.
#include "workbench/app/ui/options_sheet.h"

#include "workbench/app/settings.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/source/document/document.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>

namespace workbench {
namespace {

constexpr langres::TextId kCaption = 32870;
constexpr langres::TextId kPageTitles[] = {43100, 43101, 43102, 43103, 41007};
constexpr int kCompilerPage = 1;
constexpr int kColoursPage = 3;
constexpr int kPrintPage = 4;

constexpr int32_t kShortestString = 1;
constexpr int32_t kLongestString = 254;
constexpr int32_t kNarrowestTab = 1;
constexpr int32_t kWidestTab = 20;

/// The names and samples of the items that the colours page offers: the syntax and the debug kinds.
constexpr langres::TextId kItemNames[] = {60455, 60459, 60468, 60469, 60470, 60471, 60460, 60456,
                                          60457, 60458, 60461, 60462, 60463, 60464, 60465};
constexpr langres::TextId kItemSamples[] = {60476, 60480, 60483, 60484, 60485, 60486, 60481, 60477,
                                            60478, 60479, 60482, 60490, 60491, 60492, 60493};

/// A kind of text on the colours page, with its items' range in the category order.
struct ColourCategory {
    langres::TextId name;
    size_t first;
    size_t end;
};
constexpr ColourCategory kColourCategories[] = {{60446, category::Text, category::kSyntaxCount},
                                                {60447, category::Debug1, std::size(kItemNames)}};
constexpr langres::TextId kPrintSamples[] = {60500, 60504, 60507, 60508, 60509, 60510,
                                             60505, 60501, 60502, 60503, 60506};

/// The decimal value of a text, 0 without digits, then held within the limits.
int32_t clampedNumber(const QString& text, int32_t lowest, int32_t highest)
{
    const std::string digits = text.trimmed().toStdString();
    int32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return std::clamp(value, lowest, highest);
}

/// A number field takes digits alone, and may be empty while it is typed.
QValidator::State digitsOnly(const QString& text)
{
    if (text.isEmpty())
        return QValidator::Intermediate;
    return std::ranges::all_of(text, [](QChar c) { return c.isDigit(); }) ? QValidator::Acceptable
                                                                          : QValidator::Invalid;
}

/// Its arrows stay within the range, while any number may be typed: OK holds it within the range.
class TabWidthBox final : public QSpinBox {
public:
    TabWidthBox()
    {
        setRange(kNarrowestTab, kWidestTab);
        setKeyboardTracking(false);
    }

protected:
    QValidator::State validate(QString& text, int&) const override { return digitsOnly(text); }
    int valueFromText(const QString& text) const override { return clampedNumber(text, kNarrowestTab, kWidestTab); }
};

/// An edit field with an up-down control beside it: the arrows and the arrow keys step within 1 to 254, while any
/// number may be typed and stays as typed, so that OK can refuse it.
class StringLengthBox final : public QAbstractSpinBox {
public:
    explicit StringLengthBox(int32_t value)
    {
        setObjectName(QStringLiteral("MaxStrLenArrows"));
        lineEdit()->setObjectName(QStringLiteral("MaxStrLen"));
        lineEdit()->setText(QString::number(value));
    }
    using QAbstractSpinBox::lineEdit;

    void stepBy(int steps) override
    {
        lineEdit()->setText(QString::number(std::clamp(typed() + steps, kShortestString, kLongestString)));
    }

protected:
    StepEnabled stepEnabled() const override
    {
        StepEnabled enabled = StepNone;
        if (typed() < kLongestString)
            enabled |= StepUpEnabled;
        if (typed() > kShortestString)
            enabled |= StepDownEnabled;
        return enabled;
    }
    QValidator::State validate(QString& text, int&) const override { return digitsOnly(text); }

private:
    int32_t typed() const { return lineEdit()->text().trimmed().toInt(); }
};

QString pointsOf(const LOGFONT& font)
{
    return QString::number(pointSizeOf(font));
}

QLineEdit* readOnlyField(const char* name)
{
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    return field;
}

} // namespace

CMrvPropertySheet::CMrvPropertySheet(QWidget* parent)
    : QDialog(parent), pages_(new QTabWidget), colourValues_(theSettings.colours),
      printColourValues_(theSettings.printColours), printFontValue_(theSettings.GetPrintFont())
{
    setObjectName(QStringLiteral("Options"));
    setWindowTitle(qtText(kCaption));
    for (size_t item = 0; item < category::kCount; ++item)
        styleValues_[item] = StyleRecord::of(theSettings.styles[item]);
    for (size_t item = 0; item < category::kSyntaxCount; ++item)
        printStyleValues_[item] = StyleRecord::of(theSettings.printStyles[item]);
    QWidget* made[] = {applicationPage(), compilerPage(), editorPage(), coloursPage(), printPage()};
    for (size_t page = 0; page < std::size(made); ++page)
        pages_->addTab(made[page], qtText(kPageTitles[page]));
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) { changePage(page); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttonRow(*buttons));
}

QWidget* CMrvPropertySheet::buttonRow(QDialogButtonBox& buttons)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // OK goes into a box of its own, which makes it the default button when the dialog shows.
    if (QPushButton* ok = buttons.button(QDialogButtonBox::Ok)) {
        auto* okBox = new QDialogButtonBox;
        buttons.removeButton(ok);
        okBox->addButton(ok, QDialogButtonBox::AcceptRole);
        connect(okBox, &QDialogButtonBox::accepted, &buttons, &QDialogButtonBox::accepted);
        okBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        layout->addWidget(okBox);
    }
    layout->addStretch();
    buttons.setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    layout->addWidget(&buttons);
    return row;
}

QCheckBox* CMrvPropertySheet::box(const char* name) const
{
    return findChild<QCheckBox*>(QString::fromLatin1(name));
}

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
    addBox(page, "ServAttr", 43108, theSettings.GetServAttr())->setEnabled(theSettings.IsServAttrAvailable());
    addBox(page, "Xref", 43109, theSettings.GetXref())->setEnabled(theSettings.IsXrefAvailable());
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
    maxStringLength_ = lengthBox->lineEdit();
    form->addRow(qtText(43116), lengthBox);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(form);
    static_cast<QVBoxLayout*>(page->layout())->addStretch();
    return page;
}

QWidget* CMrvPropertySheet::editorPage()
{
    auto* page = new QWidget;
    new QVBoxLayout(page);
    auto* form = new QFormLayout;
    editorFace_ = readOnlyField("EditorFontName");
    editorSize_ = readOnlyField("EditorFontSize");
    auto* choose = new QPushButton(qtText(43117));
    choose->setObjectName(QStringLiteral("EditorFont"));
    connect(choose, &QPushButton::clicked, this, [this] {
        bool chosen = false;
        const QFont font = QFontDialog::getFont(&chosen, toDialogFont(theSettings.GetEditorLogFont()), this, QString(),
                                                QFontDialog::MonospacedFonts);
        if (!chosen)
            return;
        // The font goes into the settings at once, and stays also when the dialog is cancelled.
        theSettings.PickEditorFont(toLogFont(font, theSettings.GetEditorLogFont()));
        showEditorFont();
    });
    auto* faceRow = new QHBoxLayout;
    faceRow->addWidget(editorFace_);
    faceRow->addWidget(choose);
    form->addRow(qtText(43138), faceRow);
    editorSize_->setMaximumWidth(80);
    form->addRow(qtText(43139), editorSize_);
    tabWidth_ = new TabWidthBox;
    tabWidth_->setValue(theSettings.GetTabWidth());
    tabWidth_->setObjectName(QStringLiteral("TabWidth"));
    tabWidth_->setMaximumWidth(80);
    form->addRow(qtText(43118), tabWidth_);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(form);
    addBox(page, "Save", 43125, theSettings.GetSave());
    addBox(page, "SaveDlg", 43126, theSettings.GetSaveDlg());
    addBox(page, "LineNumbers", 43127, theSettings.GetLineNumbers());
    static_cast<QVBoxLayout*>(page->layout())->addStretch();
    showEditorFont();
    return page;
}

void CMrvPropertySheet::showColourCategory(int row)
{
    if (row < 0 || row >= std::ssize(kColourCategories))
        return;
    const ColourCategory& kind = kColourCategories[row];
    std::vector<StyleEditor::Item> items;
    for (size_t item = kind.first; item < kind.end; ++item)
        items.push_back({qtText(kItemNames[item]), qtText(kItemSamples[item]), &colourValues_[item],
                         &styleValues_[item], item == category::Text});
    colourEditor_->setItems(std::move(items));
}

void CMrvPropertySheet::showEditorFont()
{
    const LOGFONT& font = theSettings.GetEditorLogFont();
    editorFace_->setText(toQt(font.face()));
    editorSize_->setText(QString::number(shownPointSize(font)));
}

QWidget* CMrvPropertySheet::coloursPage()
{
    auto* page = new QWidget;
    new QVBoxLayout(page);
    const EditorSwitches& switches = theSettings.editor;
    addBox(page, "ChangeCase", 43128, switches.changeCase);
    QCheckBox* autoIndent = addBox(page, "AutoIndent", 43129, switches.autoIndent);
    QCheckBox* keywordIndent = addBox(page, "KeywordIndent", 43130, switches.keywordIndent);
    addBox(page, "SyntaxColoring", 43131, switches.syntaxColoring);
    // Indenting by keywords needs indenting as such.
    const auto lockIndent = [autoIndent](bool keywords) {
        if (keywords)
            autoIndent->setChecked(true);
        autoIndent->setEnabled(!keywords);
    };
    lockIndent(keywordIndent->isChecked());
    connect(keywordIndent, &QCheckBox::toggled, this, lockIndent);

    colourCategories_ = new QListWidget;
    colourCategories_->setObjectName(QStringLiteral("ColourCategories"));
    colourCategories_->setMaximumWidth(160);
    for (const ColourCategory& kind : kColourCategories)
        colourCategories_->addItem(qtText(kind.name));
    colourEditor_ = new StyleEditor(true);
    colourEditor_->setBaseFont(toQFont(theSettings.GetEditorLogFont()));
    auto* choice = new QHBoxLayout;
    choice->addWidget(colourCategories_);
    choice->addWidget(colourEditor_);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(choice);
    connect(colourCategories_, &QListWidget::currentRowChanged, this, [this](int row) { showColourCategory(row); });
    colourCategories_->setCurrentRow(0);

    auto* defaults = new QPushButton(qtText(43137));
    defaults->setObjectName(QStringLiteral("ColourDefaults"));
    connect(defaults, &QPushButton::clicked, this, [this, autoIndent, keywordIndent, lockIndent] {
        const EditorSwitches factory;
        box("ChangeCase")->setChecked(factory.changeCase);
        box("SyntaxColoring")->setChecked(factory.syntaxColoring);
        autoIndent->setChecked(factory.autoIndent);
        keywordIndent->setChecked(factory.keywordIndent);
        lockIndent(keywordIndent->isChecked());
        colourValues_ = factoryColours();
        const Styles styles = factoryStyles();
        for (size_t item = 0; item < category::kCount; ++item)
            styleValues_[item] = StyleRecord::of(styles[item]);
        colourEditor_->refresh();
    });
    page->layout()->addWidget(defaults);
    return page;
}

QWidget* CMrvPropertySheet::printPage()
{
    auto* page = new QWidget;
    new QVBoxLayout(page);
    const PrintSwitches& print = theSettings.print;
    addBox(page, "PrintSyntax", 43132, print.syntaxStyles);
    QCheckBox* colour = addBox(page, "PrintColour", 43133, print.colour);
    QCheckBox* pageBreak = addBox(page, "PageBreak", 43134, print.pageBreak);
    QCheckBox* pageBreakAfter = addBox(page, "PageBreakAfter", 43135, print.pageBreakAfter);
    addBox(page, "PrintLineNumbers", 43136, print.lineNumbers);
    // A page breaks before a block or after it, never both.
    connect(pageBreak, &QCheckBox::toggled, this, [pageBreakAfter](bool on) {
        if (on)
            pageBreakAfter->setChecked(false);
    });
    connect(pageBreakAfter, &QCheckBox::toggled, this, [pageBreak](bool on) {
        if (on)
            pageBreak->setChecked(false);
    });
    // The page is not yet the sheet's, so its boxes cannot be found by name here.
    connect(colour, &QCheckBox::toggled, this, [this] { setPrintColours(); });

    printEditor_ = new StyleEditor(false);
    std::vector<StyleEditor::Item> items;
    for (size_t item = 0; item < category::kSyntaxCount; ++item)
        items.push_back({qtText(kItemNames[item]), qtText(kPrintSamples[item]), &printColourValues_[item],
                         &printStyleValues_[item], item == category::Text});
    printEditor_->setItems(std::move(items));
    page->layout()->addWidget(printEditor_);

    auto* form = new QFormLayout;
    printFont_ = new QLabel;
    auto* choose = new QPushButton(qtText(43117));
    choose->setObjectName(QStringLiteral("PrintFont"));
    connect(choose, &QPushButton::clicked, this, [this] {
        // The dialog opens in the style of the kind of text that is chosen.
        LOGFONT offered = printFontValue_;
        if (const int item = printEditor_->currentItem(); item >= 0) {
            const StyleRecord& style = printStyleValues_[static_cast<size_t>(item)];
            offered.lfItalic = style.italic ? 1 : 0;
            offered.lfWeight = style.bold ? kBoldWeight : kNormalWeight;
        }
        bool chosen = false;
        const QFont font =
            QFontDialog::getFont(&chosen, toDialogFont(offered), this, QString(), QFontDialog::MonospacedFonts);
        if (!chosen)
            return;
        // The font's own style becomes that of the text category.
        printFontValue_ = toLogFont(font, printFontValue_);
        printFontPicked_ = true;
        StyleRecord& text = printStyleValues_[category::Text];
        text = {false, !font.bold() && !font.italic(), font.bold(), font.italic()};
        printEditor_->refresh();
        showPrintFont();
    });
    form->addRow(printFont_, choose);
    auto* defaults = new QPushButton(qtText(43137));
    defaults->setObjectName(QStringLiteral("PrintDefaults"));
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

void CMrvPropertySheet::showPrintFont()
{
    printFont_->setText(toQt(printFontValue_.face()) + ", " + pointsOf(printFontValue_) + " pt");
    printEditor_->setBaseFont(toQFont(printFontValue_));
}

void CMrvPropertySheet::changePage(int page)
{
    // A page is left as OK leaves the sheet: with a string length that it takes.
    if (shownPage_ == kCompilerPage && page != kCompilerPage && !isStringLengthValid()) {
        refuseStringLength();
        return;
    }
    if (shownPage_ == kColoursPage)
        leaveColoursPage();
    shownPage_ = page;
    if (page == kColoursPage)
        enterColoursPage();
    else if (page == kPrintPage)
        setPrintColours();
}

// The text's style is the editor font's own, which the editor page may just have changed.
void CMrvPropertySheet::enterColoursPage()
{
    const LOGFONT& font = theSettings.GetEditorLogFont();
    StyleRecord& text = styleValues_[category::Text];
    text.bold = font.lfWeight >= kBoldWeight;
    text.italic = font.lfItalic != 0;
    text.normal = !text.bold && !text.italic;
    colourEditor_->setBaseFont(toQFont(font));
    colourEditor_->refresh();
}

// Both go into the settings at once: the editor font stays also when the dialog is cancelled, the print colours
// until then.
void CMrvPropertySheet::leaveColoursPage()
{
    const StyleRecord& text = styleValues_[category::Text];
    LOGFONT font = theSettings.GetEditorLogFont();
    font.lfWeight = text.bold ? kBoldWeight : kNormalWeight;
    font.lfItalic = text.italic ? 1 : 0;
    font.lfUnderline = 0;
    theSettings.SetEditorFont(font);
    theSettings.printColours = syntaxColoursOf(colourValues_);
}

void CMrvPropertySheet::setPrintColours()
{
    // Printing in colour shows the colours as the colours page left them.
    const bool colour = box("PrintColour")->isChecked();
    for (size_t item = 0; item < category::kSyntaxCount; ++item)
        printColourValues_[item] = colour ? theSettings.printColours[item] : kMonochromePrintColour;
    printEditor_->refresh();
}

bool CMrvPropertySheet::isStringLengthValid() const
{
    bool isNumber = false;
    const int length = maxStringLength_->text().trimmed().toInt(&isNumber);
    return isNumber && length >= kShortestString && length <= kLongestString;
}

void CMrvPropertySheet::refuseStringLength()
{
    pages_->setCurrentIndex(kCompilerPage);
    mainFrame()->windowUser().tell(fromQt(windowTitle()), langres::format(43119, kShortestString, kLongestString));
    maxStringLength_->setFocus();
}

void CMrvPropertySheet::accept()
{
    if (!isStringLengthValid()) {
        refuseStringLength();
        return;
    }
    if (pages_->currentIndex() == kColoursPage)
        leaveColoursPage();
    QDialog::accept();
}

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
    theSettings.SetTabWidth(clampedNumber(tabWidth_->text(), kNarrowestTab, kWidestTab));
    theSettings.SetSave(on("Save"));
    theSettings.SetLineNumbers(on("LineNumbers"));
    theSettings.SetSaveDlg(on("SaveDlg"));

    theSettings.editor.changeCase = on("ChangeCase");
    theSettings.editor.autoIndent = on("AutoIndent");
    theSettings.editor.keywordIndent = on("KeywordIndent");
    theSettings.editor.syntaxColoring = on("SyntaxColoring");
    for (size_t item = 0; item < category::kCount; ++item) {
        if (item < category::kSyntaxCount && colourValues_[item] != theSettings.colours[item])
            theSettings.printColours[item] = colourValues_[item];
        theSettings.colours[item] = colourValues_[item];
        theSettings.styles[item] = styleValues_[item].code();
    }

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
    CMrvPropertySheet sheet(frame);
    const int result = frame->windowUser().execute(sheet);
    if (result != QDialog::Accepted) {
        theSettings.printColours = syntaxColoursOf(theSettings.colours);
        return;
    }
    sheet.takeBack();
    // Kept at once, so that a workbench that ends without shutting down does not compile without the user's options.
    theSettings.Save();
    if (document)
        document->UpdateAllViews(nullptr, Hint::EditorOptionsChanged);
    frame->broadcastParametersChanged();
}

} // namespace workbench
