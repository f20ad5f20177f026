// The colours page of the options: four switches of the editor, and the colour and style of each kind of text.
#pragma once

#include "langres/langres.h"
#include "workbench/app/appearance.h"
#include "workbench/app/ui/style_editor.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QListWidget;

namespace workbench {

/// The names of the kinds of text that the page offers, the syntax's and then the debugger's. The print page names
/// its kinds so too.
inline constexpr langres::TextId kStyleItemNames[] = {60455, 60459, 60468, 60469, 60470, 60471, 60460, 60456,
                                                      60457, 60458, 60461, 60462, 60463, 60464, 60465};

/// The switches are off until the sheet sets them; the colours and styles are those that the sheet sets.
class CMySettings2 final : public QWidget {
public:
    CMySettings2();

    bool changeCase() const;
    void setChangeCase(bool on);
    bool autoIndent() const;
    void setAutoIndent(bool on);
    bool keywordIndent() const;
    void setKeywordIndent(bool on);
    bool syntaxColoring() const;
    void setSyntaxColoring(bool on);
    COLORREF colour(size_t item) const { return colours_[item]; }
    void setColour(size_t item, COLORREF colour);
    int32_t styleCode(size_t item) const { return styles_[item].code(); }
    void setStyleCode(size_t item, int32_t code);

    /// The kinds of text whose items the page shows: the source text's, then the test values'.
    QListWidget& categories() const { return *categories_; }
    StyleEditor& styleEditor() const { return *editor_; }

    void OnChooseColour();
    /// The factory's switches, colours and styles.
    void OnDefaults();
    /// The text's style is the editor font's own, which the editor page may just have changed.
    void OnSetActive();
    /// The editor font and the print colours go into the settings at once: the font stays also when the dialog is
    /// cancelled, the print colours until then.
    void OnKillActive();

private:
    void showCategory(int row);
    void lockIndent(bool keywords);

    QCheckBox* changeCase_;
    QCheckBox* autoIndent_;
    QCheckBox* keywordIndent_;
    QCheckBox* syntaxColoring_;
    QListWidget* categories_;
    StyleEditor* editor_;
    Colours colours_{};
    std::array<StyleRecord, category::kCount> styles_{};
};

} // namespace workbench
