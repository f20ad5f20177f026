// The editing view of a source.
#include "workbench/source/ui/source_view.h"

#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"

#include "controls/editor/control.h"
#include "host/code_page.h"
#include "workbench/app/application.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/shell.h"
#include "workbench/app/user_interface.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"
#include "workbench/source/ui/find_replace.h"
#include "workbench/source/ui/source_editing.h"
#include "workbench/source/ui/source_print.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace workbench;

namespace {

using host::kCommandMessage;
constexpr langres::TextId kCaption = 32207;
constexpr langres::TextId kNoTextOpensReadOnly = 32225;
constexpr langres::TextId kHeldOpensReadOnly = 32229;
constexpr langres::TextId kHeldHereOpensReadOnly = 47664;
constexpr langres::TextId kFileOpensReadOnly = 43572;
constexpr langres::TextId kObjectOpensReadOnly = 43721;
constexpr langres::TextId kBreakpointWentWithFileText = 46361;
constexpr langres::TextId kBreakpointsWentWithFileText = 46362;

// Another window of this workbench may hold the file under another name, as a link makes it: that window is named.
std::string heldNotice(const CMrvQuelleDoc& document)
{
    const auto holder = std::ranges::find_if(theSourceDocuments, [&](const CMrvQuelleDoc* other) {
        std::error_code unknown;
        return other != &document && !other->IsOpenedHidden() &&
               std::filesystem::equivalent(other->GetPathName(), document.GetPathName(), unknown);
    });
    if (holder == theSourceDocuments.end())
        return langres::format(kHeldOpensReadOnly, document.GetObjectName());
    return langres::format(kHeldHereOpensReadOnly, document.GetObjectName(), host::fromUtf8(document.GetPathName()),
                           host::fromUtf8((*holder)->GetPathName()), (*holder)->GetTitle());
}

// The events of the control, as the commands that they are posted as.
constexpr CommandId kModifiedChanged = 2100;
constexpr CommandId kCaretMoved = 2101;
constexpr CommandId kTextChanged = 2103;
constexpr CommandId kContextMenuAt = 2104;
constexpr CommandId kValuePaneMenuAt = 2105;
constexpr CommandId kOverwriteChanged = 2106;
constexpr CommandId kEditRefused = 2107;

constexpr langres::TextId kInsertMode = 33001;
constexpr langres::TextId kOverwriteMode = 33002;
constexpr langres::TextId kReadOnlyMode = 33003;
constexpr langres::TextId kLineLabel = 33011;
constexpr langres::TextId kColumnLabel = 33012;
constexpr langres::TextId kModifiedMark = 33013;

/// The text is edited in these states; in the others it is under test.
bool isEditing(TestState state)
{
    return state == TestState::Off || state == TestState::BreakpointPlacing;
}

/// On a real display asking the clipboard is a round trip to its owner, so the answer is kept until it changes.
bool clipboardHoldsText()
{
    static QPointer<QClipboard> watched;
    static std::optional<bool> holdsText;
    QClipboard* clipboard = QApplication::clipboard();
    if (watched != clipboard) {
        watched = clipboard;
        holdsText.reset();
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] { holdsText.reset(); });
    }
    if (!holdsText) {
        const QMimeData* data = clipboard->mimeData();
        holdsText = data && data->hasText();
    }
    return *holdsText;
}

/// The point is packed into one value: x in the low half, y in the high half.
int32_t packedPoint(int32_t x, int32_t y)
{
    return static_cast<int32_t>(static_cast<uint32_t>(x & 0xFFFF) | static_cast<uint32_t>(y) << 16);
}

QPoint unpackedPoint(LPARAM value)
{
    const auto packed = static_cast<uint32_t>(value);
    return {static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16)};
}

} // namespace

CMrvSourceView::CMrvSourceView(CMrvQuelleDoc& document, CMrvMdiWnd& frame)
    : document_(&document), frame_(&frame), control_(new CRaVizControl(this)),
      endpoint_([this](const host::Message& message) { return onMessage(message); }), colours_(theSettings.colours),
      styles_(theSettings.styles)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control_);
    setFocusProxy(control_);
    control_->Advise(this);
    control_->GetMarkerView().Advise(this);
    control_->GetDebugView().Advise(&valuePaneEvents_);
    addCommands();
    addInsertCommands();
    document.AddView(*this);
}

CMrvSourceView::~CMrvSourceView()
{
    control_->Advise(nullptr);
    control_->GetMarkerView().Advise(nullptr);
    control_->GetDebugView().Advise(nullptr);
}

DocumentFrame* CMrvSourceView::frame() const
{
    return frame_;
}

IRaVizAsciiView* CMrvSourceView::control() const
{
    return control_;
}

void CMrvSourceView::closeView()
{
    if (frame_)
        frame_->destroyFrame();
}

void CMrvSourceView::OnDestroy()
{
    if (CMrvDlgSuchenErsetzen* dialog = CMrvDlgSuchenErsetzen::current())
        dialog->setView(nullptr);
    if (CMrvQuelleDoc* document = std::exchange(document_, nullptr))
        document->RemoveView(*this);
    frame_ = nullptr;
}

void CMrvSourceView::OnInitialUpdate()
{
    if (document_)
        document_->testSession().SetTestState(TestState::Off);
    SetupSyntaxColoring();
    CreateMarkerPicture();
    initialUpdateDone_ = true;
    LoadText();
    SetReadOnly(!isWritable());
    if (!document_ || !frame_)
        return;
    std::string notice;
    if (document_->HoldsZeroByte())
        notice = langres::format(kNoTextOpensReadOnly, host::fromUtf8(document_->GetPathName()));
    else if (document_->file().isHeldByAnother())
        notice = heldNotice(*document_);
    else if (document_->file().wasReadOnlyWhenOpened() && !document_->IsObjectReadOnly())
        notice = langres::format(kFileOpensReadOnly, document_->GetObjectName());
    else if (document_->IsObjectReadOnly())
        notice = langres::format(kObjectOpensReadOnly, document_->GetObjectName());
    if (notice.empty())
        return;
    // A window that a request opened tells it on the status line: a box would hold up that request and the next.
    if (theApp.state.requestOpens)
        user().setStatusText(notice);
    else
        QTimer::singleShot(0, frame_, [notice] { user().tell(langres::text(kCaption), notice); });
}

void CMrvSourceView::LoadText()
{
    if (!document_)
        return;
    control_->SetText(document_->GetText());
    document_->noteTextEdited();
    textLoaded_ = true;
    document_->SetModifiedFlag(control_->GetModified());
    CommitText();
    document_->compiler().PrepareBlocks();
}

void CMrvSourceView::tellTextFollowers()
{
    std::erase_if(textFollowers_, [](const std::function<bool()>& follower) { return !follower(); });
}

void CMrvSourceView::CommitText()
{
    if (document_)
        document_->SetText(control_->GetText(), this);
}

bool CMrvSourceView::isWritable() const
{
    return document_ && document_->mayWriteSource();
}

void CMrvSourceView::SetReadOnly(bool readOnly)
{
    control_->SetReadOnly(readOnly);
    if (!readOnly && !refusedKeyWord_.empty())
        user().clearStatusText(std::exchange(refusedKeyWord_, {}));
    if (CMrvDlgSuchenErsetzen* dialog = CMrvDlgSuchenErsetzen::current())
        dialog->refreshReplaceEnabled();
}

void CMrvSourceView::replaceText(std::u16string_view text)
{
    const editor::Position caret = control_->GetCaretPos();
    control_->SetSelection({{0, 0}, {0, 0}});
    control_->InsertText(text);
    if (control_->SetCaretPos(caret) == E_INVALIDARG)
        control_->SetCaretPos({caret.line, 1});
}

void CMrvSourceView::onSaved()
{
    control_->SetModified(false);
    // Saved before a compile for a make, the text would take the front, and the make file's window its list.
    if (!theApp.state.compileRunning)
        control_->setFocus();
}

workbench::HistoryTexts CMrvSourceView::textsOfUndoAndRedo()
{
    editor::ReachedTexts reached = control_->GetReachedTexts();
    return {std::move(reached.byUndo), std::move(reached.byRedo)};
}

bool CMrvSourceView::GoToPosition(int32_t line, int32_t column, bool mark)
{
    if (control_->SetCaretPos({line, column}) == E_INVALIDARG)
        control_->SetCaretPos({line, 1});
    if (frame_)
        frame_->activateFrame();
    control_->setFocus();
    if (document_)
        document_->UpdateAllViews(nullptr, Hint::ValuesNeedLayout);
    MarkLine(line, mark);
    return true;
}

// F4 pressed in a floating tool window, such as the output window, leaves the caret at the error in a window that is
// not active; the main window is activated so that the keys follow it. An error without a place moved no caret.
void CMrvSourceView::takeKeysFromToolWindow()
{
    const CErrEntry* shown = document_->messages().shownList().GetCurrentEntry();
    if (shown && shown->GetLine() > 0 && !window()->isActiveWindow())
        window()->activateWindow();
}

void CMrvSourceView::GoToLine(int32_t line)
{
    control_->SetCaretPos({line, 1});
    control_->setFocus();
    if (document_)
        document_->UpdateAllViews(nullptr, Hint::ValuesNeedLayout);
}

void CMrvSourceView::MarkLine(int32_t line, bool on)
{
    IRaVizMarkerView& markers = control_->GetMarkerView();
    if (markedLineMarker_)
        markers.RemoveMarker(std::exchange(markedLineMarker_, 0));
    markedLine_ = 1;
    if (!on || line < 1)
        return;
    markedLine_ = line;
    markedLineMarker_ = markers.AddMarker(markerKinds_[2], {line, 1});
}

HRESULT CMrvSourceView::InsertText(std::u16string_view text)
{
    const bool inserts = control_->GetInsertState();
    control_->SetInsertState(true);
    const HRESULT result = control_->InsertText(text);
    control_->SetInsertState(inserts);
    return result;
}

void CMrvSourceView::CreateMarkerPicture()
{
    IRaVizMarkerView& markers = control_->GetMarkerView();
    constexpr COLORREF kCyan = 0x00FFFF00;
    markerKinds_[3] = markers.CreateMarkerKind(editor::MarkerKind::MonitoredRange);
    bookmarkKind_ = markers.CreatePictureMarkerKind(kCyan);
    for (int kind = 1; kind <= 3; ++kind)
        markerKinds_[kind - 1] = markers.CreateMarkerKind(static_cast<editor::MarkerKind>(kind));
    markers.EnableTracking(true);
    control_->SetMarkerBar(true);
}

void CMrvSourceView::ShowTestMarkers(CaretFollow caret)
{
    UpdateBreakpointMarkers();
    IRaVizMarkerView& markers = control_->GetMarkerView();
    if (haltMarker_)
        markers.RemoveMarker(std::exchange(haltMarker_, 0));
    if (!showsHalt())
        return;
    const int32_t halt = document_->testSession().onlinePosition().firstLine;
    constexpr size_t kCurrentStatement = static_cast<size_t>(editor::MarkerKind::CurrentStatement) - 1;
    haltMarker_ = markers.AddMarker(markerKinds_[kCurrentStatement], {halt, 1});
    if (caret == CaretFollow::ToHalt && document_->testSession().followsPosition())
        control_->SetCaretPos({halt, 1});
}

// The statement where the controller holds is marked in the source of the test that is worked from, while the
// controller is at that halt. Every test on the controller hears that it holds; only the one whose block halted has
// its line, and another's last line is no longer where the controller stands.
bool CMrvSourceView::showsHalt() const
{
    const workbench::TestSession& session = document_->testSession();
    const CMrvTestView* view = session.testView();
    return view && view->isHalted() && session.GetTestState() == TestState::BreakpointTest &&
           session.GetTestValue() == workbench::TestSession::kHaltedText && session.IsActiveTestDocument() &&
           session.onlinePosition().firstLine >= 1;
}

// A breakpoint's marker stays the one it has, moved to its line and shown as its state is; a breakpoint new to the
// view gets one, and the markers of breakpoints that have gone are removed.
void CMrvSourceView::UpdateBreakpointMarkers()
{
    IRaVizMarkerView& markers = control_->GetMarkerView();
    constexpr size_t kBreakpoint = static_cast<size_t>(editor::MarkerKind::Breakpoint) - 1;
    std::map<editor::MarkerId, const CMrvBrkPointInfo*> shown;
    const workbench::TestSession& session = document_->testSession();
    for (int32_t i = 0; i < session.GetBreakPointCount(); ++i) {
        const CMrvBrkPointInfo* breakpoint = session.GetBreakPoint(i, false);
        if (!breakpoint)
            continue;
        editor::MarkerId marker = 0;
        if (const auto held =
                std::ranges::find_if(breakpointMarkers_, [&](const auto& entry) { return entry.second == breakpoint; });
            held != breakpointMarkers_.end()) {
            marker = held->first;
            breakpointMarkers_.erase(held);
            // A text loaded anew has none of its markers left.
            if (!markers.GetMarkerLine(marker) || FAILED(markers.MoveMarker(marker, breakpoint->GetLine()))) {
                markers.RemoveMarker(marker);
                marker = 0;
            }
        }
        if (!marker)
            marker = markers.AddMarker(markerKinds_[kBreakpoint], {breakpoint->GetLine(), 0});
        if (!marker)
            continue;
        markers.SetMarkerDisabled(marker, breakpoint->IsInActive());
        shown[marker] = breakpoint;
    }
    for (const auto& [marker, gone] : breakpointMarkers_)
        markers.RemoveMarker(marker);
    breakpointMarkers_ = std::move(shown);
}

void CMrvSourceView::ShowMonitoredRange()
{
    RemoveMonitorMarker();
    const workbench::TestSession& session = document_->testSession();
    const OnlinePosition& position = session.onlinePosition();
    if (session.GetTestState() != TestState::Monitoring || position.firstLine < 1)
        return;
    // The debugger names the line behind the range; a range that ends before it starts marks its first line.
    constexpr size_t kMonitoredRange = static_cast<size_t>(editor::MarkerKind::MonitoredRange) - 1;
    monitorMarker_ = control_->GetMarkerView().AddRangeMarker(markerKinds_[kMonitoredRange],
                                                              {{position.firstLine, 0}, {position.lastLine - 1, 0}});
}

void CMrvSourceView::RemoveMonitorMarker()
{
    if (monitorMarker_)
        control_->GetMarkerView().RemoveMarker(std::exchange(monitorMarker_, 0));
}

void CMrvSourceView::OnUpdate(DocumentView* /*sender*/, Hint hint, const HintValue& value)
{
    switch (hint) {
    case Hint::BreakpointsChanged:
    case Hint::BreakpointStateChanged: ShowTestMarkers(CaretFollow::Stays); break;
    case Hint::TestPositionChanged:
        ShowTestMarkers(CaretFollow::ToHalt);
        ShowMonitoredRange();
        break;
    // Told at each turn to the window: the caret stays where the person left it, maybe on the line to run to.
    case Hint::TestValueChanged: ShowTestMarkers(CaretFollow::Stays); break;
    case Hint::TestStateChanged:
        ShowTestMarkers(CaretFollow::ToHalt);
        if (document_->testSession().GetTestState() != TestState::Monitoring)
            RemoveMonitorMarker();
        break;
    case Hint::MarkLine: {
        const int32_t line = std::get<int32_t>(value);
        if (line == -1) {
            MarkLine(-1, false);
            break;
        }
        GoToPosition(line, 1, true);
        break;
    }
    case Hint::DocumentOpened:
        if (initialUpdateDone_ && !textLoaded_)
            LoadText();
        break;
    case Hint::TextLoaded:
        // Read again from the file: the editor starts afresh from it, and what follows the text follows it too. The
        // person keeps their place: the caret's line (or the last one, if the text is shorter now) and the view.
        if (initialUpdateDone_ && textLoaded_) {
            editor::Position place = control_->GetCaretPos();
            const QPoint view = control_->GetScrollPos();
            const std::u16string before = control_->GetText();
            // The editor loses every marker with its old text: the breakpoints are matched to the new one below.
            breakpointMarkers_.clear();
            LoadText();
            keepBreakpointsOfKeptLines(before);
            place.line = std::clamp(place.line, 1, std::max(control_->GetLineCount(), 1));
            if (FAILED(control_->SetCaretPos(place)))
                control_->SetCaretPos({place.line, 1});
            control_->SetScrollPos(view);
            tellTextFollowers();
        }
        break;
    case Hint::WriteTextToFile: {
        const auto* name = std::get_if<std::string_view>(&value);
        if (!name || name->empty())
            break;
        std::ofstream stream{std::string(*name), std::ios::binary};
        if (!stream)
            break;
        control_->SaveToStream(stream);
        if (document_)
            document_->SetModifiedFlag(control_->GetModified());
        break;
    }
    default: break;
    }
}

void CMrvSourceView::OnActivateView(bool active)
{
    if (theApp.state.compileRunning || !document_)
        return;
    if (!active) {
        if (CMrvMainFrame* frame = mainFrame())
            frame->NotifyDocument(*document_, false, this);
        // A run to the caret goes to the caret of the window that the user has left: it is called off.
        if (CMrvTestView* testView = document_->testSession().testView())
            testView->ClearBreakpointsAfterStop();
        return;
    }
    document_->testSession().SetActiveTestDocument(false);
    // The source turned to offers its text to Replace, unless that text cannot be changed.
    if (CMrvDlgSuchenErsetzen* dialog = CMrvDlgSuchenErsetzen::current()) {
        dialog->setView(this);
        dialog->setReplaceEnabled(true);
    }
    document_->messages().OnViewActivated();
    // Behind a box the text stays as the command that asks has read it, and the station as the download read it.
    if (!QApplication::activeModalWidget()) {
        document_->FollowFileOnDisk();
        document_->TellRenamedElsewhere();
        theApp.TakeBackWordsOfChangedStation();
        theApp.TakeBackWordsOfChangedController();
        theApp.TakeBackWordsOfLoadedBlocks();
    }
}

void CMrvSourceView::OnFindReplace()
{
    if (CMrvDlgSuchenErsetzen* open = CMrvDlgSuchenErsetzen::current()) {
        open->setView(this);
        open->setEnabled(true);
        open->raise();
        open->activateWindow();
        open->focusSearchText();
        return;
    }
    const editor::Range selection = control_->GetSelection();
    QString initial;
    bool inSelection = false;
    if (selection.start != selection.end) {
        searchOptions().selection = selection;
        if (selection.start.line == selection.end.line)
            initial = QString::fromStdU16String(control_->GetSelectedText());
        else
            inSelection = true;
    }
    auto* dialog = new CMrvDlgSuchenErsetzen(*this, initial, inSelection);
    dialog->show();
}

// The events

void CMrvSourceView::post(CommandId id, int32_t value)
{
    host::postMessage(endpoint_.handle(), {kCommandMessage, static_cast<WPARAM>(id), value, {}});
}

void CMrvSourceView::OnModifiedChanged()
{
    post(kModifiedChanged);
}

void CMrvSourceView::OnCaretMoved()
{
    ++caretEventsRaised_;
    post(kCaretMoved);
}

void CMrvSourceView::OnTextChanged()
{
    if (document_)
        document_->noteTextEdited();
    post(kTextChanged);
}

void CMrvSourceView::OnContextMenu(int32_t x, int32_t y)
{
    post(kContextMenuAt, packedPoint(x, y));
}

void CMrvSourceView::ValuePaneEvents::OnContextMenu(int32_t x, int32_t y)
{
    view.post(kValuePaneMenuAt, packedPoint(x, y));
}

void CMrvSourceView::OnOverwriteChanged(bool overwrites)
{
    post(kOverwriteChanged, overwrites);
}

void CMrvSourceView::OnEditRefused()
{
    post(kEditRefused);
}

bool CMrvSourceView::OnQueryStop()
{
    CMrvDlgSuchenErsetzen* dialog = CMrvDlgSuchenErsetzen::current();
    return dialog && dialog->stopQuery();
}

void CMrvSourceView::OnMarkerChanged(editor::MarkerId marker)
{
    OnMarkerRemoved(marker);
}

void CMrvSourceView::ShowContextMenu(int32_t x, int32_t y)
{
    // Only an MRV source has the source's menu; any other text, the second source type among them, has the make
    // file's, whose entries all work on it.
    const bool isMrvText = document_->GetPath().GetObjectType() == objapi::type::kSource;
    const ContextMenu menu = !isEditing(document_->testSession().GetTestState()) ? ContextMenu::EditorInTest
                             : isMrvText                                         ? ContextMenu::Editor
                                                                                 : ContextMenu::MakeFileEditor;
    shell().showContextMenu(menu, control_->mapToGlobal(QPoint(x, y)));
}

void CMrvSourceView::OnMarkerRemoved(editor::MarkerId marker)
{
    if (!marker)
        return;
    const std::optional<int32_t> line = control_->GetMarkerView().GetMarkerLine(marker);
    if (marker == markedLineMarker_) {
        if (line)
            markedLine_ = *line;
        else
            markedLineMarker_ = 0;
        return;
    }
    const auto bookmark = std::ranges::find(bookmarks_, marker, &Bookmark::marker);
    if (bookmark != bookmarks_.end()) {
        // Two lines joined by an edit bring their bookmarks onto one line, which keeps one: else a toggle there would
        // remove one and leave the line marked as before. The control has moved every marker of the edit by now.
        const bool isOnAnother =
            line && std::ranges::any_of(bookmarks_, [&](const Bookmark& other) {
                return other.marker != marker && control_->GetMarkerView().GetMarkerLine(other.marker) == line;
            });
        if (line && !isOnAnother) {
            bookmark->line = *line;
            return;
        }
        if (line)
            control_->GetMarkerView().RemoveMarker(marker);
        bookmarks_.erase(bookmark);
        return;
    }
    const auto shown = breakpointMarkers_.find(marker);
    if (shown == breakpointMarkers_.end())
        return;
    // A breakpoint keeps to its statement, as a bookmark does, and goes with its line at once, so that a key pressed
    // right after finds it gone. The dots are shown again by the idle pass: the edit's other markers are still to
    // be told, and showing them now would put those back on their old lines.
    CMrvBrkPointInfo* breakpoint = shownBreakpoint(shown->second);
    if (line && breakpoint) {
        const int32_t moved = *line - breakpoint->GetLine();
        breakpoint->SetLine(*line);
        breakpoint->SetEditLine(breakpoint->GetEditLine() + moved);
        return;
    }
    breakpointMarkers_.erase(shown);
    if (breakpoint)
        document_->testSession().DeleteBreakPoint(breakpoint);
}

namespace {

std::vector<std::u16string_view> linesOf(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find(u'\n', start);
        lines.push_back(text.substr(start, end == std::u16string_view::npos ? end : end - start));
        if (end == std::u16string_view::npos)
            return lines;
        start = end + 1;
    }
}

/// Beyond this many pairs of changed lines, only a line of the same text at the same place counts as kept.
constexpr size_t kLongestMatch = 4'000'000;

/// For each old line, counted from 0, the new line that holds it unchanged, counted from 1, or 0 where the new text
/// does not. The lines before the first change and after the last keep to their text; between them, the most lines
/// that both texts hold in the same order do.
std::vector<int32_t> keptLines(std::u16string_view before, std::u16string_view after)
{
    const std::vector<std::u16string_view> old = linesOf(before);
    const std::vector<std::u16string_view> now = linesOf(after);
    std::vector<int32_t> kept(old.size(), 0);
    size_t head = 0;
    while (head < old.size() && head < now.size() && old[head] == now[head]) {
        kept[head] = static_cast<int32_t>(head + 1);
        ++head;
    }
    size_t tail = 0;
    while (tail < old.size() - head && tail < now.size() - head &&
           old[old.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        kept[old.size() - 1 - tail] = static_cast<int32_t>(now.size() - tail);
        ++tail;
    }
    const size_t rows = old.size() - head - tail;
    const size_t columns = now.size() - head - tail;
    if (rows == 0 || columns == 0)
        return kept;
    if (rows * columns > kLongestMatch) {
        for (size_t line = head; line < head + std::min(rows, columns); ++line)
            kept[line] = old[line] == now[line] ? static_cast<int32_t>(line + 1) : 0;
        return kept;
    }
    // common[i][j]: the most lines in common of the old lines from i and the new lines from j.
    std::vector<int32_t> common((rows + 1) * (columns + 1), 0);
    const auto at = [columns](size_t i, size_t j) { return i * (columns + 1) + j; };
    for (size_t i = rows; i-- > 0;) {
        for (size_t j = columns; j-- > 0;)
            common[at(i, j)] = old[head + i] == now[head + j] ? common[at(i + 1, j + 1)] + 1
                                                              : std::max(common[at(i + 1, j)], common[at(i, j + 1)]);
    }
    for (size_t i = 0, j = 0; i < rows && j < columns;) {
        if (old[head + i] == now[head + j]) {
            kept[head + i] = static_cast<int32_t>(head + j + 1);
            ++i;
            ++j;
        } else if (common[at(i + 1, j)] >= common[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    return kept;
}

} // namespace

// The breakpoint of a line that the new text holds unchanged keeps to it; one whose line went or changed goes, and
// the output window says so.
void CMrvSourceView::keepBreakpointsOfKeptLines(std::u16string_view before)
{
    const std::vector<int32_t> kept = keptLines(before, control_->GetText());
    workbench::TestSession& session = document_->testSession();
    std::vector<CMrvBrkPointInfo*> breakpoints;
    for (int32_t i = 0; i < session.GetBreakPointCount(); ++i) {
        if (CMrvBrkPointInfo* breakpoint = session.GetBreakPoint(i, false))
            breakpoints.push_back(breakpoint);
    }
    std::vector<int32_t> gone;
    for (CMrvBrkPointInfo* breakpoint : breakpoints) {
        const int32_t line = breakpoint->GetLine();
        const int32_t now = line >= 1 && static_cast<size_t>(line) <= kept.size() ? kept[line - 1] : 0;
        if (now) {
            breakpoint->SetEditLine(breakpoint->GetEditLine() + now - line);
            breakpoint->SetLine(now);
            continue;
        }
        gone.push_back(line);
        session.DeleteBreakPoint(breakpoint);
    }
    ShowTestMarkers(CaretFollow::Stays);
    if (gone.empty())
        return;
    std::ranges::sort(gone);
    std::vector<std::string> lines;
    for (int32_t line : gone)
        lines.push_back(std::to_string(line));
    const std::string note =
        langres::format(gone.size() == 1 ? kBreakpointWentWithFileText : kBreakpointsWentWithFileText,
                        document_->GetObjectName(), langres::listOfNames(lines));
    // After the note that the window took the file's text, which the document gives once its views have it.
    QTimer::singleShot(0, this, [this, note] {
        if (document_)
            document_->messages().addNoteToShownList(note);
    });
}

CMrvBrkPointInfo* CMrvSourceView::shownBreakpoint(const CMrvBrkPointInfo* shown) const
{
    // The document may have dropped it since the markers were last shown: only one that it still lists is used.
    const workbench::TestSession& session = document_->testSession();
    for (int32_t i = 0; i < session.GetBreakPointCount(); ++i) {
        if (CMrvBrkPointInfo* breakpoint = session.GetBreakPoint(i, false); breakpoint == shown)
            return breakpoint;
    }
    return nullptr;
}

LRESULT CMrvSourceView::onMessage(const host::Message& message)
{
    if (message.number == host::kSetFocusMessage)
        setFocus();
    if (message.number != kCommandMessage || !document_)
        return 0;
    switch (static_cast<CommandId>(message.wParam)) {
    case kModifiedChanged: document_->SetModifiedFlag(control_->GetModified()); break;
    case kCaretMoved: {
        document_->testSession().MonitorAtCaret(0, TestSession::kStatusAtSelection, 0);
        // The find dialog's own edits announce their caret events; any other is the user's.
        CMRVSearchOptions& options = searchOptions();
        options.selectionChangedByUser = options.caretNotificationsExpected <= 0;
        if (options.caretNotificationsExpected > 0)
            --options.caretNotificationsExpected;
        break;
    }
    case kTextChanged:
        if (control_->GetModified())
            document_->file().StampChangeTime();
        else
            document_->file().noteTextBackToSaved();
        document_->compiler().forcePreParse = true;
        document_->takeBackUntrueWordsOfText();
        tellTextFollowers();
        followDownloadedText(*document_);
        document_->compiler().followTypedOnText();
        break;
    case kContextMenuAt: {
        const QPoint point = unpackedPoint(message.lParam);
        ShowContextMenu(point.x(), point.y());
        break;
    }
    case kValuePaneMenuAt: shell().showContextMenu(ContextMenu::ValuePane, unpackedPoint(message.lParam)); break;
    case kOverwriteChanged: overwrites_ = message.lParam & 1; break;
    case kEditRefused:
        if (std::optional<std::string> why = whyNotEditable(*document_)) {
            refusedKeyWord_ = std::move(*why);
            user().setStatusText(refusedKeyWord_);
        }
        break;
    default: {
        // Any other command is one of the view's own map.
        const CommandRouter router([this] { return CommandRouter::Route{&commands()}; });
        router.execute(static_cast<CommandId>(message.wParam));
        break;
    }
    }
    return 0;
}

void CMrvSourceView::focusInEvent(QFocusEvent* event)
{
    ViewWindow::focusInEvent(event);
    control_->setFocus();
}

// The commands

bool CMrvSourceView::hasSelection() const
{
    const editor::Range selection = control_->GetSelection();
    return selection.start != selection.end;
}

void CMrvSourceView::addCommands()
{
    CommandMap& map = commands();
    const auto editable = [this] { return isWritable() && !control_->GetReadOnly(); };

    map.on(
        command::kCopy, [this] { control_->Copy(); }, [this] { return hasSelection(); });
    map.on(
        command::kCut, [this] { control_->Cut(); }, [this, editable] { return hasSelection() && editable(); });
    map.on(
        command::kPaste, [this] { control_->Paste(); }, [editable] { return clipboardHoldsText() && editable(); });
    map.on(
        command::kUndo, [this] { control_->Undo(); }, [this, editable] { return editable() && control_->CanUndo(); });
    map.on(
        command::kRedo, [this] { control_->Redo(); }, [this, editable] { return editable() && control_->CanRedo(); });
    map.on(
        command::kDeleteSelection, [this] { InsertText(u""); },
        [this, editable] { return hasSelection() && editable(); });
    map.on(command::kFindReplace, [this] { OnFindReplace(); });
    map.on(command::kPrint, [this] { printSourceAsked(*document_); });
    map.on(command::kPrintPreview, [this] { OnPrintPreview(*document_); });
    map.on(command::kSelectAll, [this] { control_->SetSelection({{0, 0}, {0, 0}}); });
    map.on(
        command::kDeselect,
        [this] {
            const editor::Position caret = control_->GetCollapsePos();
            control_->SetSelection({caret, caret});
        },
        [this] { return hasSelection(); });
    map.on(
        command::kPreviousError,
        [this] {
            document_->messages().GoToPreviousError();
            takeKeysFromToolWindow();
        },
        [this] { return document_ && document_->messages().HasPreviousError(); });
    map.on(
        command::kNextError,
        [this] {
            document_->messages().GoToNextError();
            takeKeysFromToolWindow();
        },
        [this] { return document_ && document_->messages().HasNextError(); });

    map.onUpdate(command::kEditModePane, [this](CommandState& state) {
        const auto testState = document_ ? static_cast<int32_t>(document_->testSession().GetTestState()) : 0xFFFF;
        constexpr int32_t kLastTestingState = 6;
        if (testState > kLastTestingState) {
            state.text = "";
            return;
        }
        const langres::TextId mode = testState > 0 || control_->GetReadOnly() ? kReadOnlyMode
                                     : overwrites_                            ? kOverwriteMode
                                                                              : kInsertMode;
        state.text = langres::text(mode);
    });
    map.onUpdate(command::kCaretPane, [this](CommandState& state) {
        const editor::Position caret = control_->GetCaretPos();
        state.text = langres::text(kLineLabel) + " " + std::to_string(caret.line) + " " + langres::text(kColumnLabel) +
                     " " + std::to_string(caret.column);
    });
    map.onUpdate(command::kModifiedPane, [this](CommandState& state) {
        if (!control_->GetModified()) {
            state.text = "";
            return;
        }
        if (document_)
            document_->SetModifiedFlag(true);
        state.text = langres::text(kModifiedMark);
    });
}

uint32_t CMrvSourceView::OnHelpHitTest()
{
    constexpr uint32_t kSourceWindowContext = 0x20081;
    if (!document_)
        return 0;
    workbench::shell().setSkipNextHelp(0);
    return kSourceWindowContext;
}

bool CMrvSourceView::event(QEvent* event)
{
    const auto showContext = [this](const QPoint&) {
        if (const uint32_t context = OnHelpHitTest())
            workbench::user().showHelp(context);
    };
    if (workbench::answerHelpMode(event, showContext))
        return true;
    return ViewWindow::event(event);
}
