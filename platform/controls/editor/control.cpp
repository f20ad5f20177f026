/*
 * Shows a text pane and, in test mode, a value pane beside it, and answers the view interface
 * mostly by passing calls on to the text pane, its document and its source text. Positions become
 * document offsets through the source text's offsetOf and come back through positionAt. Editing
 * commands go through edit(), which refuses them while the text is read-only; ReplaceAll makes
 * that check itself and edits the document directly. The text pane also holds the listener that
 * its signals are passed on to. Printing needs BeginPrint before PrintPage, which paints from the
 * job created there.
 */
#include "controls/editor/control.h"

#include "controls/editor/formats.h"
#include "controls/editor/print_job.h"
#include "controls/editor/search.h"
#include "controls/editor/value_pane.h"
#include "host/code_page.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <ostream>

using namespace editor;

namespace {

constexpr int32_t kReplacementsBetweenStopQueries = 64;

// The shares of the width in test mode.
constexpr int kTextShare = 550;
constexpr int kValuesShare = 450;

QTextCursor selectionOf(QTextCursor cursor, int anchor, int position)
{
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

CRaVizControl::CRaVizControl(QWidget* parent)
    : QSplitter(parent), text_(new TextPane), values_(new ValuePane(*text_)), printFont_(text_->font())
{
    addWidget(text_);
    addWidget(values_);
    values_->hide();
    setChildrenCollapsible(false);
    setFocusProxy(text_);

    const auto raise = [this](auto signal, void (IRaVizAsciiViewEvents::*event)()) {
        // The listener is looked up when the signal comes, so Advise may change or clear it at any
        // time without connecting anew.
        connect(text_, signal, this, [this, event] {
            if (text_->listener)
                (text_->listener->*event)();
        });
    };
    raise(&TextPane::modificationChanged, &IRaVizAsciiViewEvents::OnModifiedChanged);
    raise(&TextPane::cursorPositionChanged, &IRaVizAsciiViewEvents::OnCaretMoved);
    raise(&TextPane::selectionChanged, &IRaVizAsciiViewEvents::OnSelectionChanged);
}

CRaVizControl::~CRaVizControl()
{
    // The panes are deleted as child widgets only after this body, and signals sent on the way
    // must no longer reach the listener.
    text_->disconnect();
}

void CRaVizControl::SetFont(const QFont& font)
{
    text_->setFont(font);
    Refresh();
}

HRESULT CRaVizControl::BeginPrint(PrintRecord& record)
{
    if (!record.painter || !record.painter->isActive() || record.area.isEmpty())
        return E_INVALIDARG;
    printJob_ =
        std::make_unique<PrintJob>(*text_->document(), text_->source(), text_->styles(), printFont_,
                                   text_->typingOptions().tabWidth, *record.painter->device(), record.area.size());
    record.pageCount = printJob_->pageCount();
    return S_OK;
}

HRESULT CRaVizControl::PrintPage(const PrintRecord& record)
{
    if (!printJob_ || !record.painter || record.pageIndex < 0 || record.pageIndex >= printJob_->pageCount())
        return E_INVALIDARG;
    // Only the corner of the area counts here; the page size was fixed when BeginPrint broke the
    // text into pages.
    printJob_->paint(*record.painter, record.pageIndex, record.area.topLeft());
    return S_OK;
}

void CRaVizControl::EndPrint()
{
    printJob_.reset();
}

void CRaVizControl::SetText(std::u16string_view text)
{
    text_->source().reset(text, [&] { text_->loadText(toQString(text)); });
    text_->learnStatesLater();
    text_->markers().loseAll();
    // Comes last, so that the new text counts as unmodified whatever loading it did to the flag.
    SetModified(false);
}

std::u16string CRaVizControl::GetText() const
{
    return text_->source().text();
}

size_t CRaVizControl::GetTextLength() const
{
    return text_->source().textLength();
}

void CRaVizControl::MarkText()
{
    text_->source().markText();
}

std::optional<bool> CRaVizControl::IsMarkedText() const
{
    return text_->source().isMarkedText();
}

HRESULT CRaVizControl::SaveToStream(std::ostream& stream) const
{
    // The flush is part of the tested expression, so a failure to write out buffered text gives
    // E_FAIL too.
    return stream << host::fromWide(GetText()) << std::flush ? S_OK : E_FAIL;
}

bool CRaVizControl::GetModified() const
{
    return text_->document()->isModified();
}

void CRaVizControl::SetModified(bool modified)
{
    text_->document()->setModified(modified);
}

bool CRaVizControl::GetReadOnly() const
{
    return text_->isReadOnly();
}

void CRaVizControl::SetReadOnly(bool readOnly)
{
    // Qt sets the interaction flags anew in setReadOnly, so the keyboard flag has to be added
    // afterwards.
    text_->setReadOnly(readOnly);
    // Testing goes by the caret, so it stays visible and can be moved.
    text_->setTextInteractionFlags(text_->textInteractionFlags() | Qt::TextSelectableByKeyboard);
}

bool CRaVizControl::GetInsertState() const
{
    return !text_->overwriteMode();
}

void CRaVizControl::SetInsertState(bool inserts)
{
    text_->setOverwriteMode(!inserts);
}

int32_t CRaVizControl::GetLineCount() const
{
    return text_->blockCount();
}

Position CRaVizControl::GetEndPos() const
{
    // characterCount includes the closing paragraph separator: an empty document counts 1 and ends
    // at offset 0.
    return text_->source().positionAt(text_->document()->characterCount() - 1);
}

Position CRaVizControl::GetCaretPos() const
{
    return text_->source().positionAt(text_->textCursor().position());
}

HRESULT CRaVizControl::SetCaretPos(Position position)
{
    position.column = position.column == 0 ? 1 : position.column;
    // A position that does not survive the way to an offset and back names no place in the text
    // and is refused.
    if (text_->source().positionAt(text_->source().offsetOf(position)) != position)
        return E_INVALIDARG;
    SetSelection({position, position});
    return S_OK;
}

Range CRaVizControl::GetSelection() const
{
    const QTextCursor cursor = text_->textCursor();
    return {text_->source().positionAt(cursor.selectionStart()), text_->source().positionAt(cursor.selectionEnd())};
}

void CRaVizControl::SetSelection(Range range)
{
    if (range == Range{})
        return text_->selectAll();
    const SourceText& source = text_->source();
    const QTextCursor cursor =
        selectionOf(text_->textCursor(), source.offsetOf(range.start), source.offsetOf(range.end));
    // Measured before setTextCursor, which itself scrolls just far enough to show the caret;
    // measured after it, the caret would seem in sight and the text would not be centred.
    const int y = text_->cursorRect(cursor).center().y();
    const bool isOutOfSight = y < 0 || y >= text_->viewport()->height();
    text_->setTextCursor(cursor);
    if (isOutOfSight)
        text_->centerCursor();
}

QPoint CRaVizControl::GetScrollPos() const
{
    return {text_->horizontalScrollBar()->value(), text_->verticalScrollBar()->value()};
}

void CRaVizControl::SetScrollPos(QPoint position)
{
    text_->horizontalScrollBar()->setValue(position.x());
    text_->verticalScrollBar()->setValue(position.y());
}

std::u16string CRaVizControl::GetSelectedText() const
{
    return text_->source().withLineEnds(text_->textCursor().selectedText());
}

editor::EditHistory CRaVizControl::GetEditHistory()
{
    editor::EditHistory history;
    // historyOf really undoes and redoes in the live document, so it runs inside editUnseen; that
    // is also why this method is not const.
    text_->editUnseen([&] { history = editor::historyOf(*text_->document()); });
    return history;
}

editor::ReachedTexts CRaVizControl::GetReachedTexts()
{
    const editor::SourceText& source = text_->source();
    return editor::reachedTexts(GetEditHistory(), [&source](const QString& raw) { return source.withLineEnds(raw); });
}

bool CRaVizControl::TakeEditHistory(const editor::EditHistory& history)
{
    bool isTaken = false;
    // Refused once the document has a step of its own to undo or redo, so it belongs after loading
    // the text and before any edit.
    text_->editUnseen([&] { isTaken = editor::takeHistory(*text_->document(), history); });
    return isTaken;
}

void CRaVizControl::EndTypingRun()
{
    text_->endTypingRun();
}

template <typename Action>
HRESULT CRaVizControl::edit(Action action)
{
    if (GetReadOnly())
        return E_ACCESSDENIED;
    // std::invoke takes both a lambda on the pane and a member such as &TextPane::undo. S_OK means
    // that the action ran, not that it changed the text.
    std::invoke(action, text_);
    text_->ensureCursorVisible();
    return S_OK;
}

HRESULT CRaVizControl::InsertText(std::u16string_view text)
{
    return edit([&](TextPane* pane) { pane->insertPlainText(toQString(text)); });
}

bool CRaVizControl::CanUndo() const
{
    return !GetReadOnly() && text_->document()->isUndoAvailable();
}

bool CRaVizControl::CanRedo() const
{
    return !GetReadOnly() && text_->document()->isRedoAvailable();
}

HRESULT CRaVizControl::Undo()
{
    return edit(&TextPane::undo);
}

HRESULT CRaVizControl::Redo()
{
    return edit(&TextPane::redo);
}

HRESULT CRaVizControl::Cut()
{
    return edit(&TextPane::cut);
}

void CRaVizControl::Copy()
{
    text_->copy();
}

HRESULT CRaVizControl::Paste()
{
    return edit(&TextPane::paste);
}

std::vector<size_t> CRaVizControl::matchesIn(Range range, std::u16string_view text, int32_t flags) const
{
    const SourceText& source = text_->source();
    const auto [first, last] = std::minmax(range.start, range.end);
    return findAll(viewOf(source.raw()), source.offsetOf(first), source.offsetOf(last), text, flags);
}

std::optional<Range> CRaVizControl::Find(int32_t flags, Range range, std::u16string_view text) const
{
    std::vector<size_t> matches = matchesIn(range, text, flags);
    if (flags & kFindBackwards)
        std::ranges::reverse(matches);
    for (size_t offset : matches) {
        const Range match{text_->source().positionAt(static_cast<int>(offset)),
                          text_->source().positionAt(static_cast<int>(offset + text.size()))};
        // Without kFindWithinRange a match that is already selected is passed over, so a repeated
        // search moves on: in "ab ab" with the first "ab" selected, the one at offset 3 is
        // returned.
        if (flags & kFindWithinRange || match != GetSelection())
            return match;
    }
    return std::nullopt;
}

HRESULT CRaVizControl::ReplaceAll(int32_t flags, Range range, std::u16string_view text, std::u16string_view replacement,
                                  int32_t& count)
{
    count = 0;
    if (GetReadOnly())
        return E_ACCESSDENIED;

    // All matches are found before the first replacement, so replacing "a" by "aa" never meets its
    // own output.
    const std::vector<size_t> matches = matchesIn(range, text, flags);
    if (matches.empty())
        return S_FALSE;
    // An undo puts the caret where the edit block's cursor stood when the block began: at the first replacement.
    QTextCursor cursor(text_->document());
    cursor.setPosition(static_cast<int>(matches.front()));
    const int lengthBefore = text_->document()->characterCount();
    size_t replacedUpTo = 0;
    cursor.beginEditBlock();
    for (size_t offset : matches) {
        // Should matches overlap, as "aa" at 0 and 1 in "aaa", the second is skipped because
        // replacedUpTo is 2.
        if (offset < replacedUpTo)
            continue;
        replacedUpTo = offset + text.size();
        // Offsets refer to the text before the loop, so the growth so far is added: after one "ab"
        // became "abcd", a match at 6 starts at 6 + 2 = 8.
        const int start = static_cast<int>(offset) + text_->document()->characterCount() - lengthBefore;
        selectionOf(cursor, start, start + static_cast<int>(text.size())).insertText(toQString(replacement));
        // A stop still passes through endEditBlock: the replacements made so far stay, are counted
        // and can be undone as one step.
        if (++count % kReplacementsBetweenStopQueries == 0 && text_->listener && text_->listener->OnQueryStop())
            break;
    }
    cursor.endEditBlock();
    return count > 0 ? S_OK : S_FALSE;
}

void CRaVizControl::SetTabWidth(int16_t width)
{
    text_->typingOptions().tabWidth = std::max<int>(width, 1);
    Refresh();
}

void CRaVizControl::SetFixedEditorOption(bool keepsTabs)
{
    text_->typingOptions().keepsTabs = keepsTabs;
}

void CRaVizControl::SetAutoIndent(bool on)
{
    text_->typingOptions().autoIndent = on;
}

void CRaVizControl::SetKeywordIndent(bool on)
{
    text_->typingOptions().keywordIndent = on;
}

void CRaVizControl::SetChangeCase(bool on)
{
    text_->typingOptions().changeCase = on;
}

void CRaVizControl::SetLineNumbers(bool on)
{
    text_->showLineNumbers(on);
}

void CRaVizControl::SetMarkerBar(bool on)
{
    text_->showMarkerBar(on);
}

void CRaVizControl::SetViewMode(ViewMode mode)
{
    // Read before setVisible changes it. Sizes are set only when the pane opens, so asking for
    // test mode again keeps a splitter that the user has moved.
    const bool opens = mode == ViewMode::Test && values_->isHidden();
    values_->setVisible(mode == ViewMode::Test);
    if (opens)
        setSizes({kTextShare, kValuesShare});
}

ViewMode CRaVizControl::GetViewMode() const
{
    // The mode is not stored anywhere else; isHidden goes by explicit hiding, so the answer is
    // right even while the window is not yet shown.
    return values_->isHidden() ? ViewMode::Edit : ViewMode::Test;
}

void CRaVizControl::Refresh()
{
    text_->refresh();
    values_->update();
}

IRaVizStyles& CRaVizControl::GetStyles()
{
    return text_->styles();
}

IRaVizMarkerView& CRaVizControl::GetMarkerView()
{
    return text_->markers();
}

IRaVizDebugView& CRaVizControl::GetDebugView()
{
    return *values_;
}

void CRaVizControl::Advise(IRaVizAsciiViewEvents* listener)
{
    // Only the pointer is stored, so a listener has to be withdrawn with a null pointer before it
    // is destroyed.
    text_->listener = listener;
}
