// The editor of the colour and font style of kinds of text, with a sample: the colours page and the print page of
// the options share it.
#pragma once

#include "host/log_font.h"
#include "workbench/app/appearance.h"

#include <QFont>
#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace workbench {

/// A style code as four boxes: default (like the text), normal, bold, italic.
struct StyleRecord {
    bool like = false;
    bool normal = false;
    bool bold = false;
    bool italic = false;

    static StyleRecord of(int32_t code);
    /// The text's style as a font chosen for printing gives it: italic as the font is, and bold at the bold weight
    /// alone, so that a semibold or a black font prints as normal text in its own weight.
    static StyleRecord ofChosenFont(const LOGFONT& font);
    int32_t code() const;
    bool operator==(const StyleRecord&) const = default;
};

class StyleEditor final : public QWidget {
public:
    struct Item {
        QString name;
        QString sample;
        COLORREF* colour;
        StyleRecord* style;
        /// The first item prints like itself: it has no default box.
        bool isText = false;
    };

    /// Without `editsColours` the colours are only shown, as on the print page, whose sample keeps an underline of the
    /// font for bold and italic kinds; the colours page's sample draws each styled kind without it.
    StyleEditor(bool editsColours, QWidget* parent = nullptr);

    void setItems(std::vector<Item> items);
    void setBaseFont(const QFont& font);
    int currentItem() const;
    void selectItem(int index);
    /// The boxes, after the values have changed behind them.
    void refresh();

    QCheckBox& box(int index) const { return *boxes_[index]; }
    QPushButton* colourButton() const { return colour_; }
    /// The current item's colour as a patch beside the button; null where the colours are only shown.
    QLabel* swatch() const { return swatch_; }
    QListWidget& list() const { return *list_; }
    /// The colour dialog for the current item's colour; its owner answers the colour button with it.
    void chooseColour();

private:
    void click(int box, bool checked);
    void showSample();

    std::vector<Item> items_;
    QListWidget* list_;
    QCheckBox* boxes_[4];
    QPushButton* colour_ = nullptr;
    QLabel* swatch_ = nullptr;
    QLabel* sample_;
    QFont base_;
    bool keepsStyledUnderline_;
};

} // namespace workbench
