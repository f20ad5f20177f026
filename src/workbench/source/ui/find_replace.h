// The one find and replace dialog over the active source. The editor searches; the dialog chooses the range, keeps
// the histories and the place from one search to the next, and says when nothing more is found.
#pragma once

#include "controls/editor/interfaces.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class CMrvSourceView;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace workbench {

/// What outlives the dialog.
struct CMRVSearchOptions {
    /// The coming caret events that the dialog's own edits raised; any other caret event is the user's.
    int32_t caretNotificationsExpected = 0;
    bool selectionChangedByUser = false;
    bool matchFoundInSelection = false;
    /// Set whenever the dialog stores options that differ from these.
    bool optionsChanged = true;
    std::string searchText;
    std::string replaceText;
    int32_t scopeIndex = 0;
    bool matchCase = false;
    bool wholeWord = false;
    editor::Range selection;
};

CMRVSearchOptions& searchOptions();

enum class SearchScope { ToEnd = 1, ToStart = 2, Wrapping = 3, Selection = 4 };

class CMrvDlgSuchenErsetzen final : public QDialog {
public:
    /// In the selection's scope when it spans several lines.
    CMrvDlgSuchenErsetzen(CMrvSourceView& view, const QString& initialText, bool inSelection);
    ~CMrvDlgSuchenErsetzen() override;

    /// Null while none is open.
    static CMrvDlgSuchenErsetzen* current();
    /// The view that it acts on from now.
    void setView(CMrvSourceView* view);
    /// What is typed next replaces the text to find.
    void focusSearchText();

    QComboBox& searchField() const { return *search_; }
    QComboBox& replaceField() const { return *replace_; }
    QRadioButton& scopeButton(SearchScope scope) const { return *scopes_[static_cast<int>(scope) - 1]; }
    QCheckBox& matchCaseBox() const { return *matchCase_; }
    QCheckBox& wholeWordBox() const { return *wholeWord_; }
    QPushButton& showReplaceButton() const { return *showReplace_; }

    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();
    /// Asked by the editor during replace all; a second press of the button answers yes.
    bool stopQuery();
    void setReplaceEnabled(bool enabled);
    /// Replace and replace all as the last search left them, and never for a read-only text.
    void refreshReplaceEnabled();
    /// Hides the replace field, the options and the scopes, or shows them again.
    void OnShowReplace();
    /// Closes the dialog; its options stay for the next one.
    void OnCancel();

private:
    void reject() override { OnCancel(); }
    /// A greyed Replace or Replace All says on the status bar why, as the pointer rests on it or its key is pressed.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    std::string whyReplaceIsGreyed() const;
    void tellWhyReplaceIsGreyed();
    /// The status bar gives up the reason once the buttons work or the dialog closes.
    void takeBackWhyReplaceIsGreyed();
    void hideEvent(QHideEvent* event) override;
    /// The greyed Replace or Replace All whose key that is, else null.
    const QPushButton* greyedButtonOf(const QKeyEvent& key) const;
    SearchScope scope() const;
    int32_t flags() const;
    void store();
    void tell(const std::string& text);
    IRaVizAsciiView* editor() const;
    /// A match that begins behind startsBy counts as none.
    bool find(int32_t flags, editor::Range range, const std::string& text,
              std::optional<editor::Position> startsBy = std::nullopt);
    void select(editor::Range range);
    /// Out of the way of the selected match, where the dialog covers it.
    void moveOffMatch();
    /// Whether the range holds just a match of the text to find, under the options as they are checked.
    bool isMatch(editor::Range selection) const;
    /// Runs an edit of the dialog's own, whose caret events are then expected.
    void expectCaretEventsOf(const std::function<void()>& edit);
    void showReplacePart(bool shown);
    /// Ctrl+Z in the dialog: the source's last change goes, as by Edit > Undo.
    void undoInSource();
    /// After a replace in the source, Ctrl+Z in a field takes back that replace before what was typed there.
    void endTypingToUndo();

    CMrvSourceView* view_;
    QComboBox* search_;
    QComboBox* replace_;
    QCheckBox* matchCase_;
    QCheckBox* wholeWord_;
    QFormLayout* fields_;
    QGroupBox* scopeBox_;
    /// In the folded dialog, in place of the replace part: what Replace and Replace All put in, and where.
    QLabel* foldedReplace_;
    QRadioButton* scopes_[4];
    QPushButton* findNext_;
    QPushButton* replaceButton_;
    QPushButton* replaceAll_;
    QPushButton* close_;
    QPushButton* help_;
    QPushButton* showReplace_;
    int fullHeight_ = 0;
    bool collapsed_ = false;
    bool replaceWanted_ = false;
    /// The reason for the greyed buttons that the status bar was given last.
    QString toldWhyGreyed_;
    editor::Position nextStart_{1, 1};
    editor::Position lastMatchStart_{0, 0};
    /// What the last match was a match of.
    std::string lastMatchText_;
    editor::Range found_;
    /// The text that Replace took was the last match, so the search that follows goes on from a match.
    bool replacedMatch_ = false;
    bool running_ = false;
    bool stop_ = false;
};

} // namespace workbench
