// The page's controls and the answers to its host.
#include "manager_ext/print_page.h"

#include "langres/langres.h"
#include "manager_ext/manager_ext.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <cmath>

namespace manager_ext {
namespace {

/// The list's texts, in the order of the classes.
constexpr langres::TextId kClassTexts[kClassCount] = {60455, 60459, 60468, 60469, 60470, 60471,
                                                      60460, 60456, 60457, 60458, 60461};
constexpr langres::TextId kOptionTexts[kOptionCount] = {41101, 41102, 41103, 41104, 41105};
constexpr const char* kStyleNames[] = {"standard", "normal", "bold", "italic"};
// chooseFont takes just this weight for bold; 600 or 900 counts as not bold.
constexpr int kBoldWeight = 700;
constexpr int kPointsPerInch = 72;
constexpr langres::TextId kHelpText = 41107;
constexpr const char* kHelpContext = "1152";

enum Box { Standard, Normal, Bold, Italic };

QString textOf(langres::TextId id)
{
    return QString::fromLatin1(langres::text(id));
}

// A negative height is a size in pixels: -13 at 96 dots per inch is 13 * 72 / 96 = 9.75, rounded
// to 10 points. A height above 0 gives a negative result.
int pointsOf(int32_t height, const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return static_cast<int>(std::lround(-(height * kPointsPerInch / dpi)));
}

} // namespace

// The endpoint's handler holds this, so the page has to stay at its address until the destructor
// closes the endpoint. The style boxes write to data_ at each click, while the option boxes are
// read only by updateData. The handlers hang on clicked, which setChecked does not emit, so
// showClass and updateControls can set boxes without starting them.
MRVPrintPage::MRVPrintPage(PageData data)
    : data_(std::move(data)),
      handle_(host::createEndpoint([this](const host::Message& message) { return onMessage(message); }))
{
    setObjectName(QStringLiteral("MRVPrintPage"));
    auto* layout = new QGridLayout(this);
    classes_ = new QListWidget;
    classes_->setObjectName(QStringLiteral("classes"));
    for (langres::TextId id : kClassTexts)
        classes_->addItem(textOf(id));
    layout->addWidget(classes_, 0, 0, 4, 1);
    for (int box = Standard; box <= Italic; ++box) {
        styleBoxes_[box] = new QCheckBox(QString::fromLatin1(kStyleNames[box]));
        styleBoxes_[box]->setObjectName(QString::fromLatin1(kStyleNames[box]));
        layout->addWidget(styleBoxes_[box], box, 1);
    }
    // The other three flags keep their values beneath standard and count again when it is taken
    // away.
    connect(styleBoxes_[Standard], &QCheckBox::clicked, this, [this](bool on) {
        data_.styles[current_].standard = on;
        showClass();
    });
    connect(styleBoxes_[Normal], &QCheckBox::clicked, this, [this](bool on) {
        StyleFlags& flags = data_.styles[current_];
        flags.normal = on;
        if (on)
            flags.bold = flags.italic = false;
        showClass();
    });
    // One handler for both boxes, told apart by the member pointers. With both set, unticking bold
    // leaves italic alone; unticking italic as well finds nothing left and goes back to normal.
    const auto boldOrItalic = [this](bool StyleFlags::*own, bool StyleFlags::*other) {
        return [this, own, other](bool on) {
            StyleFlags& flags = data_.styles[current_];
            flags.*own = on;
            if (on)
                flags.normal = false;
            else if (!(flags.*other))
                flags.normal = true;
            showClass();
        };
    };
    connect(styleBoxes_[Bold], &QCheckBox::clicked, this, boldOrItalic(&StyleFlags::bold, &StyleFlags::italic));
    connect(styleBoxes_[Italic], &QCheckBox::clicked, this, boldOrItalic(&StyleFlags::italic, &StyleFlags::bold));

    constexpr const char* kOptionNames[kOptionCount] = {"format", "color", "pageBreak", "breakAfter", "lineNumbers"};
    for (size_t option = 0; option < kOptionCount; ++option) {
        optionBoxes_[option] = new QCheckBox(textOf(kOptionTexts[option]));
        optionBoxes_[option]->setObjectName(QString::fromLatin1(kOptionNames[option]));
        layout->addWidget(optionBoxes_[option], 4 + static_cast<int>(option), 0);
    }
    // A break before a block and one behind it exclude each other.
    connect(optionBoxes_[Umbruch], &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            optionBoxes_[After]->setChecked(false);
    });
    connect(optionBoxes_[After], &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            optionBoxes_[Umbruch]->setChecked(false);
    });

    face_ = new QLineEdit;
    face_->setObjectName(QStringLiteral("face"));
    size_ = new QLineEdit;
    size_->setObjectName(QStringLiteral("size"));
    // Both fields only show data_; face and size change through the font dialog or reset.
    face_->setReadOnly(true);
    size_->setReadOnly(true);
    layout->addWidget(face_, 4, 1);
    layout->addWidget(size_, 5, 1);
    auto* font = new QPushButton(QStringLiteral("..."));
    font->setObjectName(QStringLiteral("font"));
    connect(font, &QPushButton::clicked, this, [this] { chooseFont(); });
    layout->addWidget(font, 6, 1);
    auto* resetButton = new QPushButton(textOf(41106));
    resetButton->setObjectName(QStringLiteral("reset"));
    connect(resetButton, &QPushButton::clicked, this, [this] { reset(); });
    layout->addWidget(resetButton, 7, 1);

    auto* help = new QPushButton(textOf(kHelpText));
    help->setObjectName(QStringLiteral("help"));
    help->setEnabled(!helpFile().empty());
    connect(help, &QPushButton::clicked, this, [this] { showHelp(); });
    layout->addWidget(help, 8, 1);

    // Connected before the first row is chosen, so that this choice also goes through selectClass.
    // updateControls needs all boxes and fields to exist.
    connect(classes_, &QListWidget::currentRowChanged, this, [this](int row) { selectClass(row); });
    updateControls();
    classes_->setCurrentRow(0);
}

const std::string& helpFile()
{
    static const std::string file;
    return file;
}

MRVPrintPage::~MRVPrintPage()
{
    host::closeEndpoint(handle_);
}

LRESULT MRVPrintPage::onMessage(const host::Message& message)
{
    // Static so that the pointers stay good after the return, and even after the page is gone. All
    // pages share the text, so an answer of one page replaces that of another.
    static std::string description;
    static const std::string empty;
    switch (message.number) {
    case kMessageDescription:
        // The option boxes have to be taken over first, or the text would hold their older state.
        updateData();
        description = writeDescription(data_);
        return reinterpret_cast<LRESULT>(description.c_str());
    case kMessageEmptyText: updateData(); return reinterpret_cast<LRESULT>(empty.c_str());
    case kMessageCommand:
        // OK and Cancel hand over no text; they only end the page. deleteLater waits for the event
        // loop, since deleting here would destroy the page inside its own handler.
        if (message.wParam == kCommandOk || message.wParam == kCommandCancel)
            deleteLater();
        else if (message.wParam == kCommandHelp)
            showHelp();
        return 0;
    }
    return 0;
}

void MRVPrintPage::selectClass(int index)
{
    // The list reports -1 when no row is current; current_ then keeps the last class, so it stays
    // a valid index into the styles.
    if (index < 0 || index >= static_cast<int>(kClassCount))
        return;
    current_ = index;
    showClass();
}

void MRVPrintPage::showClass()
{
    const StyleFlags& flags = data_.styles[current_];
    const bool values[] = {flags.standard, flags.normal, flags.bold, flags.italic};
    for (int box = Standard; box <= Italic; ++box) {
        styleBoxes_[box]->setChecked(values[box]);
        // The first class has its standard box locked. Another class with standard and bold set
        // shows both ticks, with bold greyed out.
        styleBoxes_[box]->setEnabled(box == Standard ? current_ != 0 : !flags.standard);
    }
}

void MRVPrintPage::updateData()
{
    for (size_t option = 0; option < kOptionCount; ++option)
        data_.options[option] = optionBoxes_[option]->isChecked();
}

void MRVPrintPage::updateControls()
{
    for (size_t option = 0; option < kOptionCount; ++option)
        optionBoxes_[option]->setChecked(data_.options[option]);
    face_->setText(QString::fromLatin1(data_.face));
    size_->setText(QString::number(pointsOf(data_.height, *this)));
    showClass();
}

void MRVPrintPage::chooseFont()
{
    QFont font(QString::fromLatin1(data_.face));
    // Qt takes only sizes above 0, so a height that comes to 0 points or less becomes 1.
    font.setPointSize(std::max(1, pointsOf(data_.height, *this)));
    font.setItalic(data_.styles[current_].italic);
    font.setWeight(data_.styles[current_].bold ? QFont::Bold : QFont::Normal);
    bool chosen = false;
    const QFont result = QFontDialog::getFont(&chosen, font, this, {}, QFontDialog::MonospacedFonts);
    if (!chosen)
        return;
    data_.face = result.family().toStdString();
    const double dpi = screen() ? screen()->logicalDotsPerInchY() : 96.0;
    // The inverse of pointsOf: 10 points at 96 dots per inch are 13.33 pixels, kept as -13, which
    // is shown as 10 again.
    data_.height = static_cast<int32_t>(-std::lround(result.pointSizeF() * dpi / kPointsPerInch));
    StyleFlags& text = data_.styles[0];
    // With standard left set, styleCodeOf would write 0 and drop the chosen bold or italic.
    text.standard = false;
    text.bold = result.weight() == kBoldWeight;
    text.italic = result.italic();
    text.normal = !text.bold && !text.italic;
    updateControls();
}

void MRVPrintPage::showHelp() const
{
    // The host's help command comes here without the button, so the button's disabled state is not
    // enough.
    if (helpFile().empty())
        return;
    QUrl page = QUrl::fromLocalFile(QString::fromStdString(helpFile()));
    page.setFragment(QString::fromLatin1(kHelpContext));
    QDesktopServices::openUrl(page);
}

void MRVPrintPage::reset()
{
    // Options, font and all styles go back at once; current_ stays, so the same class remains
    // selected.
    data_ = PageData();
    updateControls();
}

} // namespace manager_ext
