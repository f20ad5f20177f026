// The options of the workbench in one dialog of five pages: application, compiler, editor, colours and printing.
// The settings change only on OK, but for the editor font, which the editor page and the colours page write at once,
// and the print colours, which the colours page hands to the print page until the dialog is cancelled.
#pragma once

#include "host/log_font.h"
#include "langres/langres.h"
#include "workbench/app/ui/style_editor.h"

#include <QDialog>

#include <array>

class CMrvQuelleDoc;
class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;

namespace workbench {

class CMySettings;
class CMySettings2;

class CMrvPropertySheet final : public QDialog {
public:
    explicit CMrvPropertySheet(QWidget* parent);

    QTabWidget& pages() const { return *pages_; }
    QCheckBox* box(const char* name) const;
    QSpinBox& tabWidth() const;
    QLineEdit& maxStringLength() const { return *maxStringLength_; }
    /// The kinds of text whose items the colours page shows: the source text's, then the test values'.
    QListWidget& colourCategories() const;
    StyleEditor& colours() const;
    StyleEditor& printStyles() const { return *printEditor_; }

    /// The buttons of a sheet as one row, OK beside Cancel, as the sheets have no Apply button. The breakpoint sheet
    /// shows its buttons so too.
    static QWidget* buttonRow(QDialogButtonBox& buttons);
    /// A check box of that name below the page's last control.
    static QCheckBox* addBox(QWidget* page, const char* name, langres::TextId text, bool checked);

    /// Refuses a string length outside 1 to 254 and keeps the compiler page open, as leaving that page does.
    void accept() override;
    /// Writes the pages into the settings.
    void takeBack() const;

private:
    QWidget* applicationPage();
    QWidget* compilerPage();
    QWidget* editorPage();
    QWidget* coloursPage();
    QWidget* printPage();
    void showPrintFont();
    void changePage(int page);
    bool isStringLengthValid() const;
    void refuseStringLength();
    void setPrintColours();

    QTabWidget* pages_;
    int shownPage_ = 0;
    QLineEdit* maxStringLength_ = nullptr;
    CMySettings* editorPage_ = nullptr;
    CMySettings2* coloursPage_ = nullptr;
    QLineEdit* printFace_ = nullptr;
    QLineEdit* printSize_ = nullptr;
    StyleEditor* printEditor_ = nullptr;

    PrintColours printColourValues_;
    std::array<StyleRecord, category::kSyntaxCount> printStyleValues_;
    LOGFONT printFontValue_;
    /// Chosen in the font dialog or by the defaults: stored as it is, also where it is the face shown in place of
    /// another.
    bool printFontPicked_ = false;
};

/// Runs the options dialog. On OK the views of the document are told, and every window takes up the new options.
void EditOptions(CMrvQuelleDoc* document);

} // namespace workbench
