// The find and replace dialog.
#include "workbench/source/ui/find_replace.h"

#include "controls/editor/control.h"
#include "host/code_page.h"
#include "langres/langres.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/own_events.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/status_bar.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/source/ui/source_editing.h"
#include "workbench/source/ui/source_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTextCursor>
#include <QVBoxLayout>

#include <limits>
#include <utility>

namespace workbench {
namespace {

constexpr langres::TextId kTitle = 128;
constexpr langres::TextId kNoSearchText = 32250;
constexpr langres::TextId kNotFound = 32251;
constexpr langres::TextId kEndReached = 32253;
// The way on after a search towards one end of the text, on the status bar: by the scope.
constexpr langres::TextId kRestToTheStart = 47378;
constexpr langres::TextId kRestToTheEnd = 47379;
constexpr langres::TextId kDialogTitle = 43170;
constexpr langres::TextId kLabels[] = {43171, 43172, 43173, 43174};
constexpr langres::TextId kScopeTexts[] = {43175, 43176, 43177, 43178};
constexpr langres::TextId kButtons[] = {43179, 43180, 43181, 43182, 43183};
constexpr langres::TextId kShowReplacePart = 5185;
constexpr langres::TextId kHideReplacePart = 5186;
// What the folded dialog's Replace and Replace All put in, out of sight: a text, or nothing.
constexpr langres::TextId kFoldedReplacesWith = 48227;
constexpr langres::TextId kFoldedDeletes = 48228;
constexpr langres::TextId kFindNextFirst = 46995;
constexpr langres::TextId kReadOnlyReplace = 46996;
constexpr uint32_t kHelpContext = 131214;

constexpr size_t kHistoryLength = 7;
constexpr int kMaxTextLength = 255;
constexpr int kReplaceRow = 1;

CMrvDlgSuchenErsetzen* openDialog = nullptr;

/// The text moves to the top of its history, once.
void remember(History& history, QComboBox& field, const std::string& text)
{
    if (text.empty())
        return;
    std::vector<std::string> entries;
    for (const std::string& entry : history)
        if (!entry.empty() && entry != text)
            entries.push_back(entry);
    entries.insert(entries.begin(), text);
    entries.resize(std::min(entries.size(), kHistoryLength));
    history = {};
    std::ranges::copy(entries, history.begin());
    field.clear();
    for (const std::string& entry : entries)
        field.addItem(toQt(entry));
    field.setCurrentIndex(0);
}

/// The column behind the line's last character: the editor takes a column beyond it as that.
int32_t endColumnOf(IRaVizAsciiView& text, int32_t line)
{
    const editor::Position end{line, std::numeric_limits<int32_t>::max()};
    text.SetSelection({end, end});
    return text.GetSelection().end.column;
}

bool atOrBeyond(editor::Position position, editor::Position end)
{
    return position.line >= end.line && position.column >= end.column;
}

} // namespace

CMRVSearchOptions& searchOptions()
{
    static CMRVSearchOptions options;
    return options;
}

CMrvDlgSuchenErsetzen::CMrvDlgSuchenErsetzen(CMrvSourceView& view, const QString& initialText, bool inSelection)
    : QDialog(&mainFrame()->window()), view_(&view), search_(new QComboBox), replace_(new QComboBox),
      matchCase_(new QCheckBox(qtText(kLabels[2]))), wholeWord_(new QCheckBox(qtText(kLabels[3])))
{
    setObjectName(QStringLiteral("FindReplace"));
    setWindowTitle(qtText(kDialogTitle));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    CMRVSearchOptions& options = searchOptions();
    // Neither has this dialog moved the caret yet, nor is the notice of an earlier one still to come.
    options.caretNotificationsExpected = 0;
    for (QComboBox* field : {search_, replace_}) {
        field->setEditable(true);
        field->setMinimumWidth(240);
        field->setInsertPolicy(QComboBox::NoInsert);
        field->lineEdit()->setMaxLength(kMaxTextLength);
        // What is searched for and put in is what was typed: a history entry comes only when it is chosen from the
        // list, as a completion of "total" to an older "total2" would replace with a text nobody typed.
        field->setCompleter(nullptr);
    }
    for (const std::string& entry : theSettings.searchHistory)
        if (!entry.empty())
            search_->addItem(toQt(entry));
    for (const std::string& entry : theSettings.replaceHistory)
        if (!entry.empty())
            replace_->addItem(toQt(entry));
    search_->setEditText(initialText);
    replace_->setEditText(toQt(options.replaceText));
    matchCase_->setChecked(options.matchCase);
    wholeWord_->setChecked(options.wholeWord);

    auto* layout = new QGridLayout(this);
    fields_ = new QFormLayout;
    fields_->addRow(qtText(kLabels[0]), search_);
    fields_->addRow(qtText(kLabels[1]), replace_);
    layout->addLayout(fields_, 0, 0);
    scopeBox_ = new QGroupBox;
    auto* scopeLayout = new QVBoxLayout(scopeBox_);
    for (int index = 0; index < 4; ++index) {
        scopes_[index] = new QRadioButton(qtText(kScopeTexts[index]));
        scopeLayout->addWidget(scopes_[index]);
    }
    const int32_t stored = options.scopeIndex == 3 ? 0 : options.scopeIndex;
    scopes_[inSelection ? 3 : stored]->setChecked(true);
    auto* optionsBox = new QVBoxLayout;
    foldedReplace_ = new QLabel;
    foldedReplace_->setObjectName(QStringLiteral("FoldedReplace"));
    foldedReplace_->setWordWrap(true);
    foldedReplace_->hide();
    optionsBox->addWidget(foldedReplace_);
    optionsBox->addWidget(matchCase_);
    optionsBox->addWidget(wholeWord_);
    optionsBox->addWidget(scopeBox_);
    layout->addLayout(optionsBox, 1, 0);

    auto* buttons = new QVBoxLayout;
    QPushButton** made[] = {&findNext_, &replaceButton_, &replaceAll_, &close_, &help_};
    for (size_t index = 0; index < std::size(made); ++index) {
        *made[index] = new QPushButton(qtText(kButtons[index]));
        buttons->addWidget(*made[index]);
    }
    showReplace_ = new QPushButton(qtText(kHideReplacePart));
    buttons->addWidget(showReplace_);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 1, 2, 1);
    findNext_->setDefault(true);
    markHelpButton(*help_);
    connect(findNext_, &QPushButton::clicked, this, [this] { OnFindNext(); });
    connect(replaceButton_, &QPushButton::clicked, this, [this] { OnReplace(); });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { OnReplaceAll(); });
    replaceButton_->installEventFilter(this);
    replaceAll_->installEventFilter(this);
    connect(close_, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(help_, &QPushButton::clicked, this, [] { workbench::user().showHelp(kHelpContext); });
    connect(showReplace_, &QPushButton::clicked, this, [this] { OnShowReplace(); });
    connect(search_, &QComboBox::activated, this, [] { searchOptions().matchFoundInSelection = false; });
    // As in the source: Ctrl+F puts the keys into Find, with its text selected.
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] { focusSearchText(); });
    // Ctrl+Z takes back the source's last change, such as the dialog's Replace All, as Edit > Undo does; a field that
    // has typing of its own to take back takes that back first.
    connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this, [this] { undoInSource(); });
    for (QComboBox* field : {search_, replace_})
        field->installEventFilter(this);
    setReplaceEnabled(!initialText.isEmpty());
    focusSearchText();
    openDialog = this;
}

CMrvDlgSuchenErsetzen::~CMrvDlgSuchenErsetzen()
{
    if (openDialog == this)
        openDialog = nullptr;
}

CMrvDlgSuchenErsetzen* CMrvDlgSuchenErsetzen::current()
{
    return openDialog;
}

void CMrvDlgSuchenErsetzen::setView(CMrvSourceView* view)
{
    // What the former view was to tell may never come.
    searchOptions().caretNotificationsExpected = 0;
    view_ = view;
    refreshReplaceEnabled();
}

void CMrvDlgSuchenErsetzen::focusSearchText()
{
    search_->setFocus();
    search_->lineEdit()->selectAll();
}

void CMrvDlgSuchenErsetzen::OnCancel()
{
    openDialog = nullptr;
    QDialog::reject();
    close();
}

IRaVizAsciiView* CMrvDlgSuchenErsetzen::editor() const
{
    return view_ ? view_->control() : nullptr;
}

void CMrvDlgSuchenErsetzen::setReplaceEnabled(bool enabled)
{
    replaceWanted_ = enabled;
    refreshReplaceEnabled();
}

void CMrvDlgSuchenErsetzen::refreshReplaceEnabled()
{
    const bool enabled = replaceWanted_ && editor() && !editor()->GetReadOnly();
    const bool hadKeys = replaceButton_->hasFocus() || replaceAll_->hasFocus();
    replaceButton_->setEnabled(enabled);
    replaceAll_->setEnabled(enabled);
    // Greyed, the button would pass the keys on to the next control, Close, which Return would then press.
    if (!enabled && hadKeys)
        findNext_->setFocus(Qt::OtherFocusReason);
    // A reason that no longer holds, as that of a test that has ended, goes as well.
    if (enabled || toQt(whyReplaceIsGreyed()) != toldWhyGreyed_)
        takeBackWhyReplaceIsGreyed();
}

void CMrvDlgSuchenErsetzen::takeBackWhyReplaceIsGreyed()
{
    // The reason holds only while the buttons stay greyed in an open dialog: a key's reason has no Leave to end it.
    QStatusBar& bar = mainFrame()->statusBarPanes();
    if (!toldWhyGreyed_.isEmpty() && bar.currentMessage() == toldWhyGreyed_)
        bar.clearMessage();
}

void CMrvDlgSuchenErsetzen::hideEvent(QHideEvent* event)
{
    takeBackWhyReplaceIsGreyed();
    QDialog::hideEvent(event);
}

// A read-only text says why it is so, as a key typed into it does.
std::string CMrvDlgSuchenErsetzen::whyReplaceIsGreyed() const
{
    if (!editor() || !editor()->GetReadOnly())
        return langres::text(kFindNextFirst);
    const CMrvQuelleDoc* document = view_ ? view_->GetDocument() : nullptr;
    if (std::optional<std::string> why = document ? whyNotEditable(*document) : std::nullopt)
        return *why;
    return langres::text(kReadOnlyReplace);
}

void CMrvDlgSuchenErsetzen::tellWhyReplaceIsGreyed()
{
    toldWhyGreyed_ = toQt(whyReplaceIsGreyed());
    mainFrame()->statusBarPanes().showMessage(toldWhyGreyed_);
}

bool CMrvDlgSuchenErsetzen::eventFilter(QObject* watched, QEvent* event)
{
    // A field takes Ctrl+Z as its own; with nothing of its own to undo, the key undoes in the source.
    if (auto* field = qobject_cast<QComboBox*>(watched); field && event->type() == QEvent::KeyPress &&
                                                         static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo) &&
                                                         !field->lineEdit()->isUndoAvailable()) {
        undoInSource();
        return true;
    }
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button && !button->isEnabled()) {
        if (event->type() == QEvent::Enter)
            tellWhyReplaceIsGreyed();
        else if (event->type() == QEvent::Leave)
            takeBackWhyReplaceIsGreyed();
    }
    return QDialog::eventFilter(watched, event);
}

const QPushButton* CMrvDlgSuchenErsetzen::greyedButtonOf(const QKeyEvent& key) const
{
    if (key.modifiers() != Qt::AltModifier)
        return nullptr;
    for (const QPushButton* button : {replaceButton_, replaceAll_})
        if (!button->isEnabled() && QKeySequence::mnemonic(button->text()) ==
                                        QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key.key()))))
            return button;
    return nullptr;
}

bool CMrvDlgSuchenErsetzen::event(QEvent* event)
{
    // Taken for the greyed button's shortcut, the key would come to nothing; it says why instead.
    if (event->type() == QEvent::ShortcutOverride && greyedButtonOf(static_cast<QKeyEvent&>(*event))) {
        tellWhyReplaceIsGreyed();
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

SearchScope CMrvDlgSuchenErsetzen::scope() const
{
    for (int index = 0; index < 4; ++index)
        if (scopes_[index]->isChecked())
            return static_cast<SearchScope>(index + 1);
    return SearchScope::ToEnd;
}

int32_t CMrvDlgSuchenErsetzen::flags() const
{
    return (wholeWord_->isChecked() ? editor::kFindWholeWord : 0) |
           (matchCase_->isChecked() ? editor::kFindMatchCase : 0);
}

void CMrvDlgSuchenErsetzen::store()
{
    CMRVSearchOptions& options = searchOptions();
    const auto take = [&options](auto& field, const auto& value) {
        if (field != value) {
            field = value;
            options.optionsChanged = true;
        }
    };
    take(options.searchText, fromQt(search_->currentText()));
    take(options.replaceText, fromQt(replace_->currentText()));
    take(options.scopeIndex, static_cast<int32_t>(scope()) - 1);
    take(options.matchCase, matchCase_->isChecked());
    take(options.wholeWord, wholeWord_->isChecked());
}

void CMrvDlgSuchenErsetzen::tell(const std::string& text)
{
    mainFrame()->windowUser().tell(langres::text(kTitle), text);
    // The box belongs to the main window, which would otherwise keep the keys meant for the dialog.
    raise();
    activateWindow();
}

void CMrvDlgSuchenErsetzen::expectCaretEventsOf(const std::function<void()>& edit)
{
    const int32_t before = view_->caretEventsRaised();
    edit();
    searchOptions().caretNotificationsExpected += view_->caretEventsRaised() - before;
}

void CMrvDlgSuchenErsetzen::select(editor::Range range)
{
    expectCaretEventsOf([&] { editor()->SetSelection(range); });
}

bool CMrvDlgSuchenErsetzen::find(int32_t searchFlags, editor::Range range, const std::string& text,
                                 std::optional<editor::Position> startsBy)
{
    const std::optional<editor::Range> match = editor()->Find(searchFlags, range, host::toWide(text));
    if (!match || (startsBy && match->start > *startsBy))
        return false;
    found_ = *match;
    lastMatchStart_ = match->start;
    lastMatchText_ = text;
    select(*match);
    moveOffMatch();
    if (scope() == SearchScope::Selection)
        searchOptions().matchFoundInSelection = true;
    setReplaceEnabled(true);
    return true;
}

// The dialog opens centred, which may cover the match: it then moves above the match, or below it where the screen has
// no room above, so that the person sees what was found.
void CMrvDlgSuchenErsetzen::moveOffMatch()
{
    auto* control = dynamic_cast<QWidget*>(editor());
    const QPlainTextEdit* pane = control ? control->findChild<QPlainTextEdit*>() : nullptr;
    if (!pane || !isVisible())
        return;
    QTextCursor start = pane->textCursor();
    start.setPosition(start.selectionStart());
    const QRect inPane = pane->cursorRect(start).united(pane->cursorRect());
    const QRect match(pane->viewport()->mapToGlobal(inPane.topLeft()), inPane.size());
    const QRect place = frameGeometry();
    if (!place.intersects(match))
        return;
    constexpr int kGap = 8;
    const QRect screenArea = screen()->availableGeometry();
    int top = match.top() - kGap - place.height();
    if (top < screenArea.top())
        top = match.bottom() + 1 + kGap;
    if (top + place.height() > screenArea.bottom() + 1)
        return;
    move(place.left(), top);
}

void CMrvDlgSuchenErsetzen::OnFindNext()
{
    IRaVizAsciiView* text = editor();
    if (!text)
        return;
    // The way on that an earlier search left on the status bar is of that search.
    for (const langres::TextId rest : {kRestToTheStart, kRestToTheEnd})
        mainFrame()->windowUser().clearStatusText(langres::text(rest));
    const std::string searchText = fromQt(search_->currentText().left(255));
    remember(theSettings.searchHistory, *search_, searchText);
    store();
    CMRVSearchOptions& options = searchOptions();
    const SearchScope searchScope = scope();
    int32_t searchFlags = flags();
    editor::Range range{text->GetSelection().start, text->GetEndPos()};
    switch (searchScope) {
    case SearchScope::ToEnd:
    case SearchScope::Wrapping: break;
    case SearchScope::ToStart:
        range = {{1, 1}, text->GetCaretPos()};
        searchFlags |= editor::kFindBackwards;
        break;
    case SearchScope::Selection:
        if (options.selectionChangedByUser) {
            options.selection = text->GetSelection();
            options.selectionChangedByUser = false;
            options.matchFoundInSelection = false;
        }
        range = options.selection;
        if (options.matchFoundInSelection)
            range.start = {lastMatchStart_.line, lastMatchStart_.column + 1};
        searchFlags |= editor::kFindWithinRange;
        break;
    }
    // A search that goes on from a match of its text, still selected, has found it before; it only ran out of further
    // ones. Towards the start the range ends at that match, so its start tells nothing.
    const bool afterReplacedMatch = std::exchange(replacedMatch_, false);
    const bool goesOnFromMatch = (text->GetSelection() == found_ || afterReplacedMatch) && lastMatchText_ == searchText;
    if (lastMatchStart_ != range.start)
        nextStart_ = range.start;
    // Left by a search towards the start, or one that ran out, the next start may lie above a range that goes
    // towards the end: such a search would find a match that the person placed the selection below.
    if (searchScope != SearchScope::ToStart && nextStart_ < range.start)
        nextStart_ = range.start;
    if (searchText.empty()) {
        tell(langres::text(kNoSearchText));
        return;
    }
    const std::string notFound = langres::format(kNotFound, searchText);
    bool matched = find(searchFlags, {nextStart_, range.end}, searchText);
    if (!matched) {
        switch (searchScope) {
        case SearchScope::ToEnd:
        case SearchScope::ToStart:
            setReplaceEnabled(false);
            tell(langres::format(kEndReached, searchText) + (goesOnFromMatch ? "" : "\r" + notFound));
            mainFrame()->windowUser().setStatusText(
                langres::text(searchScope == SearchScope::ToEnd ? kRestToTheStart : kRestToTheEnd));
            break;
        case SearchScope::Wrapping:
            nextStart_ = {1, 1};
            // The wrapped part takes in the match that begins where the search began: a sole match is found again.
            matched = find(searchFlags | editor::kFindWithinRange, {{1, 1}, range.end}, searchText, range.start);
            // After a match of its text, replaced just now, the search only ran out.
            if (!matched) {
                setReplaceEnabled(false);
                tell(goesOnFromMatch ? langres::format(kEndReached, searchText) : notFound);
            }
            break;
        case SearchScope::Selection:
            // Replace would now overwrite the whole selection.
            setReplaceEnabled(false);
            options.matchFoundInSelection = false;
            select(options.selection);
            tell(langres::format(kEndReached, searchText));
            break;
        }
    }
    if (!matched)
        return;
    nextStart_ = found_.start;
    if (atOrBeyond(nextStart_, range.end))
        nextStart_ = {1, 1};
}

bool CMrvDlgSuchenErsetzen::isMatch(editor::Range selection) const
{
    const std::string searchText = fromQt(search_->currentText().left(255));
    if (searchText.empty())
        return false;
    return editor()->Find(flags() | editor::kFindWithinRange, selection, host::toWide(searchText)) == selection;
}

// Only a match of the text to find is replaced; any other selection, the user's own or a match of a text searched
// before, stays as it is, and the search that follows selects the match that a second press replaces.
void CMrvDlgSuchenErsetzen::OnReplace()
{
    const std::string replacement = fromQt(replace_->currentText().left(255));
    remember(theSettings.replaceHistory, *replace_, replacement);
    store();
    if (view_ && editor() && isMatch(editor()->GetSelection())) {
        CMRVSearchOptions& options = searchOptions();
        const editor::Range replaced = editor()->GetSelection();
        replacedMatch_ = replaced == found_;
        editor::Position behind;
        expectCaretEventsOf([&] {
            view_->InsertText(host::toWide(replacement));
            // The search goes on behind the new text, never into it; backwards, before it.
            behind = editor()->GetCaretPos();
            if (scope() == SearchScope::ToStart)
                editor()->SetCaretPos(replaced.start);
        });
        if (scope() == SearchScope::Selection && replaced.end.line == options.selection.end.line)
            options.selection.end.column += behind.column - replaced.end.column;
        nextStart_ = behind;
        lastMatchStart_ = {behind.line, behind.column - 1};
        options.selectionChangedByUser = false;
        endTypingToUndo();
    }
    setEnabled(true);
    raise();
    activateWindow();
    OnFindNext();
}

void CMrvDlgSuchenErsetzen::OnReplaceAll()
{
    if (running_) {
        stop_ = true;
        running_ = false;
        return;
    }
    IRaVizAsciiView* text = editor();
    if (!text)
        return;
    running_ = true;
    stop_ = false;
    const std::string searchText = fromQt(search_->currentText().left(255));
    const std::string replacement = fromQt(replace_->currentText().left(255));
    remember(theSettings.searchHistory, *search_, searchText);
    remember(theSettings.replaceHistory, *replace_, replacement);
    store();
    close_->setEnabled(false);
    replaceButton_->setEnabled(false);

    CMRVSearchOptions& options = searchOptions();
    const SearchScope searchScope = scope();
    int32_t searchFlags = flags();
    // From the selection on, which after a search is its match: never above it, also when pressed again.
    editor::Range range{text->GetSelection().start, text->GetEndPos()};
    switch (searchScope) {
    case SearchScope::ToEnd: break;
    case SearchScope::ToStart:
        range = {{1, 1}, text->GetCaretPos()};
        searchFlags |= editor::kFindBackwards;
        break;
    case SearchScope::Wrapping: range = {{1, 1}, text->GetEndPos()}; break;
    case SearchScope::Selection:
        if (options.selectionChangedByUser) {
            options.selection = text->GetSelection();
            options.selectionChangedByUser = false;
        }
        range = options.selection;
        searchFlags |= editor::kFindWithinRange;
        break;
    }
    if (!searchText.empty()) {
        const bool inSelection = searchScope == SearchScope::Selection;
        // The replacements change the length of the selection's last line, not what follows it there.
        const int32_t behindRange = inSelection ? endColumnOf(*text, range.end.line) - range.end.column : 0;
        int32_t count = 0;
        HRESULT replaced = S_OK;
        expectCaretEventsOf([&] {
            const HeldInput heldInput;
            replaced = text->ReplaceAll(searchFlags, range, host::toWide(searchText), host::toWide(replacement), count);
        });
        if (replaced == S_OK)
            lastMatchStart_ = found_.start;
        if (count > 0)
            endTypingToUndo();
        if (inSelection) {
            options.selection.end.column = endColumnOf(*text, range.end.line) - behindRange;
            select(options.selection);
            if (replaced == S_OK)
                tell(langres::format(kEndReached, searchText));
        }
    }
    setReplaceEnabled(false);
    close_->setEnabled(true);
    raise();
    nextStart_ = {1, 1};
    running_ = false;
}

void CMrvDlgSuchenErsetzen::undoInSource()
{
    mainFrame()->runCommand(command::kUndo);
}

// The fields' texts went into the source, whose change is now the last one to take back: the typing before it is no
// longer the fields' to undo. Setting a field's text starts its undo afresh.
void CMrvDlgSuchenErsetzen::endTypingToUndo()
{
    for (QComboBox* field : {search_, replace_})
        field->lineEdit()->setText(field->lineEdit()->text());
}

void CMrvDlgSuchenErsetzen::OnShowReplace()
{
    if (!collapsed_)
        fullHeight_ = height();
    collapsed_ = !collapsed_;
    showReplacePart(!collapsed_);
    layout()->activate();
    if (collapsed_) {
        showReplace_->setText(qtText(kShowReplacePart));
        resize(width(), minimumSizeHint().height());
        return;
    }
    showReplace_->setText(qtText(kHideReplacePart));
    resize(width(), std::max(fullHeight_, minimumSizeHint().height()));
    // The grown dialog stays on the screen, and the button under the mouse.
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const int overlap = frameGeometry().bottom() - screen->availableGeometry().bottom();
    if (overlap <= 0)
        return;
    const bool underMouse = showReplace_->underMouse();
    move(x(), y() - overlap);
    if (underMouse)
        QCursor::setPos(QCursor::pos() - QPoint(0, overlap));
}

void CMrvDlgSuchenErsetzen::showReplacePart(bool shown)
{
    fields_->setRowVisible(kReplaceRow, shown);
    replace_->setEnabled(shown);
    for (QWidget* part : std::initializer_list<QWidget*>{matchCase_, wholeWord_, scopeBox_}) {
        part->setVisible(shown);
        part->setEnabled(shown);
    }
    // Replace and Replace All stay, and put in what the hidden part holds: the folded dialog says what that is.
    if (!shown) {
        const std::string replacement = fromQt(replace_->currentText().left(kMaxTextLength));
        const std::string where = fromQt(scopes_[static_cast<int>(scope()) - 1]->text().remove(u'&'));
        foldedReplace_->setText(toQt(replacement.empty() ? langres::format(kFoldedDeletes, where)
                                                         : langres::format(kFoldedReplacesWith, replacement, where)));
    }
    foldedReplace_->setVisible(!shown);
}

bool CMrvDlgSuchenErsetzen::stopQuery()
{
    serveOnly(*this);
    return stop_;
}

} // namespace workbench
