// The editor page of the options: the editor font, the tab width and three switches of the editor.
#pragma once

#include <QValidator>
#include <QWidget>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace workbench {

inline constexpr int32_t kNarrowestTab = 1;
inline constexpr int32_t kWidestTab = 20;

/// The decimal value of a text, 0 without digits, then held within the limits.
int32_t clampedNumber(const QString& text, int32_t lowest, int32_t highest);
/// A number field takes digits alone, and may be empty while it is typed.
QValidator::State digitsOnly(const QString& text);
/// A field that shows a font's face or size, which only the font dialog changes.
QLineEdit* readOnlyField(const char* name);
/// The face with the button that chooses the font beside it, and the size in points below.
void addFontRows(QFormLayout& form, QLineEdit& face, QLineEdit& size, QPushButton& choose);

/// The switches are off and the tab width is empty until the sheet sets them. The editor font is read from the
/// settings, and a font chosen here is written into them at once.
class CMySettings final : public QWidget {
public:
    CMySettings();

    QSpinBox& tabWidthBox() const { return *tabWidth_; }
    QString tabWidthText() const;
    void setTabWidth(int32_t width);
    bool lineNumbers() const;
    void setLineNumbers(bool on);
    bool saveDlg() const;
    void setSaveDlg(bool on);
    bool save() const;
    void setSave(bool on);

    /// Opens the font dialog on the fixed-pitch fonts.
    void OnChooseFont();

private:
    void showEditorFont();

    QSpinBox* tabWidth_;
    QLineEdit* editorFace_;
    QLineEdit* editorSize_;
    QCheckBox* save_;
    QCheckBox* saveDlg_;
    QCheckBox* lineNumbers_;
};

} // namespace workbench
