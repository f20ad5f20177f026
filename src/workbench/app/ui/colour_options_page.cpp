// The colours page of the options.
#include "workbench/app/ui/colour_options_page.h"

#include "workbench/app/settings.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/options_sheet.h"
#include "workbench/app/ui/qt_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace workbench {
namespace {

constexpr langres::TextId kItemSamples[] = {60476, 60480, 60483, 60484, 60485, 60486, 60481, 60477,
                                            60478, 60479, 60482, 60490, 60491, 60492, 60493};
static_assert(std::size(kItemSamples) == std::size(kStyleItemNames));

/// A kind of text on the page, with its items' range in the category order.
struct ColourCategory {
    langres::TextId name;
    size_t first;
    size_t end;
};
constexpr ColourCategory kColourCategories[] = {{60446, category::Text, category::kSyntaxCount},
                                                {60447, category::Debug1, std::size(kStyleItemNames)}};

} // namespace

CMySettings2::CMySettings2()
{
    new QVBoxLayout(this);
    changeCase_ = CMrvPropertySheet::addBox(this, "ChangeCase", 43128, false);
    autoIndent_ = CMrvPropertySheet::addBox(this, "AutoIndent", 43129, false);
    keywordIndent_ = CMrvPropertySheet::addBox(this, "KeywordIndent", 43130, false);
    syntaxColoring_ = CMrvPropertySheet::addBox(this, "SyntaxColoring", 43131, false);
    lockIndent(keywordIndent_->isChecked());
    connect(keywordIndent_, &QCheckBox::toggled, this, &CMySettings2::lockIndent);

    categories_ = new QListWidget;
    categories_->setObjectName(QStringLiteral("ColourCategories"));
    categories_->setMaximumWidth(160);
    for (const ColourCategory& kind : kColourCategories)
        categories_->addItem(qtText(kind.name));
    // A large sample widens its box; the names beside it keep their room.
    categories_->setMinimumWidth(categories_->sizeHintForColumn(0) + 2 * categories_->frameWidth());
    editor_ = new StyleEditor(true);
    editor_->setBaseFont(toQFontOfItsWeight(theSettings.GetEditorLogFont()));
    connect(editor_->colourButton(), &QPushButton::clicked, this, &CMySettings2::OnChooseColour);
    auto* choice = new QHBoxLayout;
    choice->addWidget(categories_);
    choice->addWidget(editor_);
    static_cast<QVBoxLayout*>(layout())->addLayout(choice);
    connect(categories_, &QListWidget::currentRowChanged, this, &CMySettings2::showCategory);
    categories_->setCurrentRow(0);

    auto* defaults = new QPushButton(qtText(43137));
    defaults->setObjectName(QStringLiteral("ColourDefaults"));
    connect(defaults, &QPushButton::clicked, this, &CMySettings2::OnDefaults);
    layout()->addWidget(defaults);
}

bool CMySettings2::changeCase() const
{
    return changeCase_->isChecked();
}

void CMySettings2::setChangeCase(bool on)
{
    changeCase_->setChecked(on);
}

bool CMySettings2::autoIndent() const
{
    return autoIndent_->isChecked();
}

void CMySettings2::setAutoIndent(bool on)
{
    autoIndent_->setChecked(on);
}

bool CMySettings2::keywordIndent() const
{
    return keywordIndent_->isChecked();
}

void CMySettings2::setKeywordIndent(bool on)
{
    keywordIndent_->setChecked(on);
}

bool CMySettings2::syntaxColoring() const
{
    return syntaxColoring_->isChecked();
}

void CMySettings2::setSyntaxColoring(bool on)
{
    syntaxColoring_->setChecked(on);
}

void CMySettings2::setColour(size_t item, COLORREF colour)
{
    colours_[item] = colour;
    editor_->refresh();
}

void CMySettings2::setStyleCode(size_t item, int32_t code)
{
    styles_[item] = StyleRecord::of(code);
    editor_->refresh();
}

void CMySettings2::showCategory(int row)
{
    if (row < 0 || row >= std::ssize(kColourCategories))
        return;
    const ColourCategory& kind = kColourCategories[row];
    std::vector<StyleEditor::Item> items;
    for (size_t item = kind.first; item < kind.end; ++item)
        items.push_back({qtText(kStyleItemNames[item]), qtText(kItemSamples[item]), &colours_[item], &styles_[item],
                         item == category::Text});
    editor_->setItems(std::move(items));
}

// Indenting by keywords needs indenting as such.
void CMySettings2::lockIndent(bool keywords)
{
    if (keywords)
        autoIndent_->setChecked(true);
    autoIndent_->setEnabled(!keywords);
}

void CMySettings2::OnChooseColour()
{
    editor_->chooseColour();
}

void CMySettings2::OnDefaults()
{
    const EditorSwitches factory;
    changeCase_->setChecked(factory.changeCase);
    syntaxColoring_->setChecked(factory.syntaxColoring);
    autoIndent_->setChecked(factory.autoIndent);
    keywordIndent_->setChecked(factory.keywordIndent);
    lockIndent(keywordIndent_->isChecked());
    colours_ = factoryColours();
    const Styles styles = factoryStyles();
    for (size_t item = 0; item < category::kCount; ++item)
        styles_[item] = StyleRecord::of(styles[item]);
    editor_->refresh();
}

void CMySettings2::OnSetActive()
{
    const LOGFONT& font = theSettings.GetEditorLogFont();
    StyleRecord& text = styles_[category::Text];
    text.bold = font.lfWeight >= kBoldWeight;
    text.italic = font.lfItalic != 0;
    text.normal = !text.bold && !text.italic;
    // An item like the text shows the editor font as it stands, of its own weight.
    editor_->setBaseFont(toQFontOfItsWeight(font));
    editor_->refresh();
}

void CMySettings2::OnKillActive()
{
    const StyleRecord& text = styles_[category::Text];
    LOGFONT font = theSettings.GetEditorLogFont();
    font.lfWeight = text.bold ? kBoldWeight : kNormalWeight;
    font.lfItalic = text.italic ? 1 : 0;
    font.lfUnderline = 0;
    theSettings.SetEditorFont(font);
    theSettings.printColours = syntaxColoursOf(colours_);
}

} // namespace workbench
