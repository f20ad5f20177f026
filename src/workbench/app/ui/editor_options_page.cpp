// The editor page of the options.
#include "workbench/app/ui/editor_options_page.h"

#include "workbench/app/settings.h"
#include "workbench/app/ui/log_font.h"
#include "workbench/app/ui/options_sheet.h"
#include "workbench/app/ui/qt_text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

namespace workbench {
namespace {

/// Its arrows stay within the range, while any number may be typed: OK holds it within the range.
class TabWidthBox final : public QSpinBox {
public:
    TabWidthBox()
    {
        setRange(kNarrowestTab, kWidestTab);
        // Without tracking, typing 12 does not report a change to 1 on the way.
        setKeyboardTracking(false);
    }

protected:
    // An empty field is no width, hence the narrowest, rather than the width it held before.
    QValidator::State validate(QString& text, int&) const override
    {
        // Empty is answered here because digitsOnly() calls it intermediate. The range is not
        // checked, so 99 may stand in the field while it is typed.
        return text.isEmpty() ? QValidator::Acceptable : digitsOnly(text);
    }
    // Turns a typed 99 into 20, and an empty field or 0 into 1.
    int valueFromText(const QString& text) const override { return clampedNumber(text, kNarrowestTab, kWidestTab); }
};

} // namespace

// The field has no parent yet; the layout that it is put into gives it one.
QLineEdit* readOnlyField(const char* name)
{
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    return field;
}

void addFontRows(QFormLayout& form, QLineEdit& face, QLineEdit& size, QPushButton& choose)
{
    constexpr langres::TextId kFaceLabel = 43138;
    constexpr langres::TextId kSizeLabel = 43139;
    auto* faceRow = new QHBoxLayout;
    faceRow->addWidget(&face);
    faceRow->addWidget(&choose);
    form.addRow(qtText(kFaceLabel), faceRow);
    size.setMaximumWidth(80);
    form.addRow(qtText(kSizeLabel), &size);
}

// Reads the leading digits and ignores what follows them. Within 1 to 20, "7" gives 7, "12x" gives
// 12, and an empty text leaves the value at 0, which is raised to 1.
int32_t clampedNumber(const QString& text, int32_t lowest, int32_t highest)
{
    // Trimmed first, because from_chars skips no leading blanks and would find no number behind
    // them.
    const std::string digits = text.trimmed().toStdString();
    int32_t value = 0;
    // A number beyond the integers lies beyond the limit on its side.
    if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc::result_out_of_range)
        return digits.starts_with('-') ? lowest : highest;
    return std::clamp(value, lowest, highest);
}

QValidator::State digitsOnly(const QString& text)
{
    // Intermediate rather than invalid, so that the last digit can be deleted before another is
    // typed.
    if (text.isEmpty())
        return QValidator::Intermediate;
    // Invalid makes the field refuse the key, a minus sign or a blank included.
    return std::ranges::all_of(text, [](QChar c) { return c.isDigit(); }) ? QValidator::Acceptable
                                                                          : QValidator::Invalid;
}

CMySettings::CMySettings()
    : tabWidth_(new TabWidthBox), editorFace_(readOnlyField("EditorFontName")),
      editorSize_(readOnlyField("EditorFontSize"))
{
    new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* choose = new QPushButton(qtText(43117));
    choose->setObjectName(QStringLiteral("EditorFont"));
    connect(choose, &QPushButton::clicked, this, &CMySettings::OnChooseFont);
    addFontRows(*form, *editorFace_, *editorSize_, *choose);
    tabWidth_->setObjectName(QStringLiteral("TabWidth"));
    tabWidth_->setMaximumWidth(80);
    form->addRow(qtText(43118), tabWidth_);
    // Joining the page's layout makes the page the parent of the form's widgets, which had none
    // until now, so they are deleted with it.
    static_cast<QVBoxLayout*>(layout())->addLayout(form);
    save_ = CMrvPropertySheet::addBox(this, "Save", 43125, false);
    saveDlg_ = CMrvPropertySheet::addBox(this, "SaveDlg", 43126, false);
    lineNumbers_ = CMrvPropertySheet::addBox(this, "LineNumbers", 43127, false);
    static_cast<QVBoxLayout*>(layout())->addStretch();
    // The page fills in the font itself; there is no setter for it as there is for the tab width
    // and the switches.
    showEditorFont();
}

// The text as it stands in the field, which during typing may be empty or beyond the range, unlike
// the box's value.
QString CMySettings::tabWidthText() const
{
    return tabWidth_->text();
}

void CMySettings::setTabWidth(int32_t width)
{
    // The spin box holds the number within its range: 0 becomes 1, and 50 becomes 20.
    tabWidth_->setValue(width);
}

bool CMySettings::lineNumbers() const
{
    return lineNumbers_->isChecked();
}

void CMySettings::setLineNumbers(bool on)
{
    lineNumbers_->setChecked(on);
}

bool CMySettings::saveDlg() const
{
    return saveDlg_->isChecked();
}

void CMySettings::setSaveDlg(bool on)
{
    saveDlg_->setChecked(on);
}

bool CMySettings::save() const
{
    return save_->isChecked();
}

void CMySettings::setSave(bool on)
{
    save_->setChecked(on);
}

void CMySettings::OnChooseFont()
{
    // Starts from the font now in the settings. Without a pick, the settings and both fields stay
    // as they are.
    const std::optional<QFont> picked = pickFixedFont(toDialogFont(theSettings.GetEditorLogFont()), window());
    if (!picked)
        return;
    // The font goes into the settings at once, and stays also when the dialog is cancelled.
    theSettings.PickEditorFont(toLogFont(*picked, theSettings.GetEditorLogFont()));
    // Must follow the change to the settings, since the fields are filled from there and not from
    // the picked font.
    showEditorFont();
}

void CMySettings::showEditorFont()
{
    const LOGFONT& font = theSettings.GetEditorLogFont();
    editorFace_->setText(toQt(font.face()));
    editorSize_->setText(QString::number(shownPointSize(font)));
}

} // namespace workbench
