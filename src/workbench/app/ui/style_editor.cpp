// The style editor.
#include "workbench/app/ui/style_editor.h"

#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/qt_text.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace workbench {
namespace {

// Edits the colours and style records of kinds of text in place, through the pointers that each
// item carries, so those values must outlive their use here. A row change in the list runs
// refresh, which copies the record into the boxes and redraws the sample. A click goes the other
// way: it changes the record, then calls refresh so that the boxes show what the rules made of it.
// Colours take a shorter path, from the colour dialog into the item and straight to the sample.
constexpr langres::TextId kBoxTexts[] = {43120, 43121, 43122, 43123};
constexpr langres::TextId kColourButton = 43124;
// The Colours page's context, which the colour chooser opened from it shares.
constexpr uint32_t kColoursContext = kDialogContexts + 141;

// A COLORREF holds red in its lowest byte, then green, then blue: 0x00FF8000 gives red 0, green
// 128 and blue 255.
QColor toColour(COLORREF colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

COLORREF fromColour(const QColor& colour)
{
    return rgb(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
               static_cast<uint8_t>(colour.blue()));
}

/// The sample's box is at least this large, whatever it shows.
const QSize kLeastSampleBox(220, 48);

} // namespace

// The like-text code is compared as a whole before single bits are tested, and the normal bit
// outranks bold and italic.
StyleRecord StyleRecord::of(int32_t code)
{
    StyleRecord record;
    if (code == style::kLikeText)
        record.like = true;
    else if (code & style::kNormal)
        record.normal = true;
    else {
        record.bold = code & style::kBold;
        record.italic = code & style::kItalic;
    }
    return record;
}

StyleRecord StyleRecord::ofChosenFont(const LOGFONT& font)
{
    StyleRecord record;
    record.italic = font.lfItalic != 0;
    record.bold = font.lfWeight == kBoldWeight;
    // Derived from the other two, so that normal never stands beside bold or italic, as in click.
    record.normal = !record.italic && !record.bold;
    return record;
}

// Like outranks the other flags, which may still be set beneath it: a record with like and bold
// gives the like-text code, and the bold does not survive a trip through the code.
int32_t StyleRecord::code() const
{
    if (like)
        return style::kLikeText;
    if (normal)
        return style::kNormal;
    return (bold ? style::kBold : 0) | (italic ? style::kItalic : 0);
}

StyleEditor::StyleEditor(bool editsColours, QWidget* parent)
    : QWidget(parent), list_(new QListWidget), keepsStyledUnderline_(!editsColours)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list spans all six rows of the right column: four boxes, the colour row and the sample.
    // Row 4 stays empty when colours are only shown.
    layout->addWidget(list_, 0, 0, 6, 1);
    // The index ties together the captions, the flags in refresh and the cases in click; all three
    // must keep the same order.
    for (int index = 0; index < 4; ++index) {
        boxes_[index] = new QCheckBox(qtText(kBoxTexts[index]));
        layout->addWidget(boxes_[index], index, 1);
        // Unlike toggled, clicked is not emitted by setChecked, so refresh can set the boxes
        // without running click again.
        connect(boxes_[index], &QCheckBox::clicked, this, [this, index](bool checked) { click(index, checked); });
    }
    if (editsColours) {
        colour_ = new QPushButton(qtText(kColourButton));
        swatch_ = new QLabel;
        swatch_->setObjectName(QStringLiteral("swatch"));
        swatch_->setFixedSize(32, colour_->sizeHint().height());
        swatch_->setFrameShape(QFrame::Box);
        swatch_->setAutoFillBackground(true);
        auto* row = new QHBoxLayout;
        row->addWidget(colour_, 1);
        row->addWidget(swatch_);
        layout->addLayout(row, 4, 1);
    }
    // The box is outlined in black; the sample inside it is drawn in the colour of its kind of text.
    auto* sampleBox = new QFrame;
    sampleBox->setFrameShape(QFrame::Box);
    QPalette outline = sampleBox->palette();
    outline.setColor(QPalette::WindowText, Qt::black);
    sampleBox->setPalette(outline);
    sampleBox->setMinimumSize(kLeastSampleBox);
    auto* boxLayout = new QVBoxLayout(sampleBox);
    boxLayout->setContentsMargins(sampleBox->frameWidth(), sampleBox->frameWidth(), sampleBox->frameWidth(),
                                  sampleBox->frameWidth());
    sample_ = new QLabel;
    sample_->setObjectName(QStringLiteral("sample"));
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setAutoFillBackground(true);
    boxLayout->addWidget(sample_);
    layout->addWidget(sampleBox, 5, 1);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { refresh(); });
}

void StyleEditor::setItems(std::vector<Item> items)
{
    // Stored before the list changes, because selecting a row runs refresh at once, and that reads
    // items_.
    items_ = std::move(items);
    list_->clear();
    for (const Item& item : items_)
        list_->addItem(item.name);
    list_->setMinimumWidth(list_->sizeHintForColumn(0) + 2 * list_->frameWidth());
    list_->setCurrentRow(0);
}

void StyleEditor::setBaseFont(const QFont& font)
{
    base_ = font;
    showSample();
}

int StyleEditor::currentItem() const
{
    return list_->currentRow();
}

// Selecting the row that is already current emits no change; values altered behind the boxes need
// refresh instead.
void StyleEditor::selectItem(int index)
{
    list_->setCurrentRow(index);
}

void StyleEditor::refresh()
{
    const int index = currentItem();
    // The row is -1 while the list is empty or being cleared.
    if (index < 0 || index >= std::ssize(items_))
        return;
    const StyleRecord& style = *items_[index].style;
    const bool flags[] = {style.like, style.normal, style.bold, style.italic};
    for (int box = 0; box < 4; ++box) {
        boxes_[box]->setChecked(flags[box]);
        // The text's own item cannot be like itself. While like is set, the other boxes are locked
        // but still show their stored flags.
        boxes_[box]->setEnabled(box == 0 ? !items_[index].isText : !style.like);
    }
    showSample();
}

// The rules of the boxes: normal excludes bold and italic, and a style without either is normal.
void StyleEditor::click(int box, bool checked)
{
    const int index = currentItem();
    if (index < 0)
        return;
    StyleRecord& style = *items_[index].style;
    switch (box) {
    // The other flags stay untouched, so clearing like brings the earlier style back.
    case 0: style.like = checked; break;
    case 1:
        style.normal = checked;
        if (checked)
            style.bold = style.italic = false;
        break;
    case 2:
        style.bold = checked;
        // From bold and italic, clearing bold leaves italic; clearing italic as well then turns
        // normal on.
        if (checked)
            style.normal = false;
        else if (!style.italic)
            style.normal = true;
        break;
    case 3:
        style.italic = checked;
        if (checked)
            style.normal = false;
        else if (!style.bold)
            style.normal = true;
        break;
    default: break;
    }
    refresh();
}

void StyleEditor::chooseColour()
{
    const int index = currentItem();
    if (index < 0)
        return;
    // F1 in it explains the colours, not the command that opened Options.
    QColorDialog dialog(toColour(*items_[index].colour), this);
    setHelpContext(dialog, kColoursContext);
    // Cancelling leaves the item's colour as it was.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor();
    *items_[index].colour = fromColour(chosen);
    showSample();
}

void StyleEditor::showSample()
{
    const int index = currentItem();
    if (index < 0 || index >= std::ssize(items_))
        return;
    const Item& item = items_[index];
    QFont font = base_;
    // A kind that is like the text takes the base font unchanged, with its own weight, slant and
    // underline.
    if (!item.style->like) {
        font.setBold(!item.style->normal && item.style->bold);
        font.setItalic(!item.style->normal && item.style->italic);
        // Only the print's sample keeps the font's underline for bold and italic text.
        if (item.style->normal || !keepsStyledUnderline_)
            font.setUnderline(false);
    }
    sample_->setFont(font);
    // Room around the text at every size of the font, so that the box never cuts it or holds it edge to edge.
    sample_->setMargin(QFontMetrics(font).height() / 2);
    sample_->setText(item.sample);
    // The box's own least size would otherwise hold the page, and the window, to it.
    QWidget& box = *sample_->parentWidget();
    // Measured after font, margin and text are set, since they decide the layout's need. The
    // larger of each dimension counts: a need of 180 by 90 gives 220 by 90.
    box.setMinimumSize(box.layout()->totalMinimumSize().expandedTo(kLeastSampleBox));
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, toColour(*item.colour));
    sample_->setPalette(palette);
    // Null where colours are only shown.
    if (swatch_) {
        QPalette patch = swatch_->palette();
        patch.setColor(QPalette::Window, toColour(*item.colour));
        swatch_->setPalette(patch);
    }
}

} // namespace workbench
