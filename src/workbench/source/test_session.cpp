// The test state of a document and its commands. States move 0 -> 1 -> 9 for monitoring and 0 -> 2 -> 6 -> 8 -> 0
// for a breakpoint test; the debugger's position reports switch a running test between 1 and 6.
#include "workbench/source/test_session.h"

#include "debugger/data/connection.h"
#include "langres/langres.h"
#include "suite/online/functions.h"
#include "workbench/app/application.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/block_list.h"
#include "workbench/source/block_infos.h"
#include "workbench/source/document.h"
#include "workbench/source/source_compiler.h"
#include "workbench/source/test_view.h"

#include <algorithm>

namespace workbench {
namespace {

constexpr langres::TextId kHaltedQuestion = 40060;
constexpr langres::TextId kDebuggerCaption = 40057;
constexpr langres::TextId kDeleteBreakpointText = 32020;
constexpr langres::TextId kSetBreakpointText = 32021;

/// The pending online commands that restart a test on another CPU.
constexpr int16_t kPendingMonitoring = 1;
constexpr int16_t kPendingBreakpointTest = 2;

// Borrowed: setHost stores the pointer for every session at once, and nothing here deletes it.
TestHost* currentHost = nullptr;
// Counts the panes that are open and not yet asked to close. CloseTestSession lowers it at the
// request, not at the later destruction, and closing_ then tells dropTestView and the destructor
// that this pane has been counted off already.
int32_t testPaneCount = 0;
CMrvQuelleDoc* activeDocument = nullptr;
// Plain pointers to documents that live elsewhere. An entry must go before its document does,
// which endTest and the destructor see to through RemoveFromTestDocList.
std::vector<CMrvQuelleDoc*> documentsUnderTest;

// RebuildBlockInfos keeps records of these three kinds and drops the rest, so the lines of a block
// of another kind fall to the monitored block before it.
bool isMonitored(TCSRV_BLOCK_TYPE kind)
{
    return kind == TCSRV_OB || kind == TCSRV_FB || kind == TCSRV_FC;
}

// BreakpointPlacing and BreakpointsReleased do not count. commandState therefore still offers
// monitoring in those two, and OnMonitoring has a path of its own for them.
bool isBreakpointTest(TestState state)
{
    return state == TestState::BreakpointsStarting || state == TestState::BreakpointTest;
}

/// The states in which a breakpoint test may start.
bool isIdle(TestState state)
{
    return state == TestState::Off || state == TestState::BreakpointPlacing ||
           state == TestState::BreakpointsReleased || state == TestState::Stopped;
}

} // namespace

// commands_ receives what postCommand posts, with the command id in wParam. A posted command runs
// after the current call has returned, so it may destroy a pane that is still busy further up the
// call stack.
TestSession::TestSession(CMrvQuelleDoc& document)
    : document_(document), commands_([this](const host::Message& message) {
          OnCommand(static_cast<CommandId>(message.wParam));
          return LRESULT{0};
      })
{
}

TestSession::~TestSession()
{
    // The view was given this session and the document, so it is taken down first, while the
    // breakpoints and block infos it may reach still exist.
    if (testView_) {
        testView_->detachEditor();
        testView_->OnDestroy();
        if (!closing_)
            --testPaneCount;
    }
    testView_.reset();
    RemoveFromTestDocList();
    if (activeDocument == &document_)
        activeDocument = nullptr;
    // The list holds plain pointers that this session owns, so each breakpoint is deleted by hand.
    // They go before infos_, because AttachBlockInfo has tied them to records there.
    for (int32_t i = breakpoints_.GetSize() - 1; i >= 0; --i)
        delete breakpoints_[i];
    breakpoints_.RemoveAll();
    infos_.clear();
}

void TestSession::setHost(TestHost* host)
{
    currentHost = host;
}

TestHost* TestSession::host()
{
    return currentHost;
}

int32_t TestSession::openTestPaneCount()
{
    return testPaneCount;
}

CMrvQuelleDoc* TestSession::activeTestDocument()
{
    return activeDocument;
}

CMrvAsArray& TestSession::connections()
{
    // One list for the sessions of all documents, made at the first call. Each CBlkInfo is built
    // with its address.
    static CMrvAsArray list;
    return list;
}

// Block infos

const std::vector<std::unique_ptr<CBlkInfo>>& TestSession::blockInfoArray()
{
    // A compile has made new blocks: the old records go, and with them their windows.
    if (infosGeneration_ != document_.blockInfos().generation()) {
        // It points to a record in infos_ and would dangle after the clear. The list then stays
        // empty until RebuildBlockInfos fills it, which is why the searches test for an empty list
        // first.
        positionBlock_ = nullptr;
        infos_.clear();
        infosGeneration_ = document_.blockInfos().generation();
    }
    return infos_;
}

void TestSession::UpdateBlockInfosFromBlocks()
{
    const CMrvBausteinListe& blocks = document_.compiler().blocks();
    for (const auto& info : blockInfoArray()) {
        if (!isMonitored(info->kind))
            continue;
        const int32_t index = blocks.FindBlockAtLine(info->startLine);
        const CMrvBaustein* block = index >= 0 ? blocks.GetBlocks()[static_cast<size_t>(index)].get() : nullptr;
        // Both values are written even when no compiled block lies at the start line: the defaults
        // then replace whatever path and condition a breakpoint had left in the record.
        info->callPath = block ? block->Environment.effectivePath() : CallPath{};
        info->condition = block ? block->Environment.effectiveCondition() : TriggerCondition{};
    }
}

void TestSession::RebuildBlockInfos()
{
    // Called for its effect: it empties infos_ after a compile. The records are made anew only if
    // the list is empty, so a second call without a compile keeps the same CBlkInfo objects, and
    // pointers to them stay good.
    blockInfoArray();
    if (infos_.empty()) {
        for (BlockDescription& description : document_.compiler().blocks().CreateBlkInfos()) {
            auto& info = *infos_.emplace_back(std::make_unique<CBlkInfo>(&connections()));
            // Assigning through the base class moves in the description alone. What the
            // constructor set up in the derived part, such as the connection list, is kept.
            static_cast<BlockDescription&>(info) = std::move(description);
            info.ownerBreakpoints = &breakpoints_;
        }
    }
    // Ranges are dealt out from the last block to the first, each ending just before the next
    // monitored one. In 100 lines with an FC at 10, a block of another kind at 40 and an FB at 60,
    // the FB gets 60 to 100, the middle one is dropped, and the FC gets 10 to 59.
    int32_t endLine = document_.GetLineCount();
    for (auto info = infos_.rbegin(); info != infos_.rend();) {
        if (!isMonitored((*info)->kind)) {
            if (positionBlock_ == info->get())
                positionBlock_ = nullptr;
            // A reverse iterator's base lies one element further on, so next(info).base() is the
            // element itself. The iterator made from erase's result denotes the element before the
            // erased one, and the walk goes on there. The TCSRV_UNDEF record of
            // FindBlockInfoAtLine is dropped here too.
            info = decltype(info)(infos_.erase(std::next(info).base()));
            continue;
        }
        (*info)->previousEndLine = (*info)->endLine;
        (*info)->endLine = endLine;
        endLine = (*info)->startLine - 1;
        ++info;
    }
    for (int32_t i = 0; i < breakpoints_.GetSize(); ++i) {
        CMrvBrkPointInfo* breakpoint = breakpoints_[i];
        if (breakpoint->IsDeleted())
            continue;
        // The ranges join without gaps, so a breakpoint finds no holder if it lies before the
        // first monitored block, behind the last line, or if there is no such block. It stays in
        // the list, but inactive.
        const auto holder = std::ranges::find_if(infos_, [&](const auto& info) {
            return info->startLine <= breakpoint->GetLine() && breakpoint->GetLine() <= info->endLine;
        });
        if (holder == infos_.end())
            breakpoint->SetActive(TI_BRK_STATUS::Inactive);
        else
            breakpoint->AttachBlockInfo(holder->get());
    }
}

CBlkInfo* TestSession::FindBlockInfoAtLine(int32_t& line, int code)
{
    if (blockInfoArray().empty())
        RebuildBlockInfos();
    CBlkInfo* untyped = nullptr;
    if (code == 0 || code == kSearchForward) {
        for (const auto& info : infos_) {
            if (info->startLine <= line && line <= info->endLine)
                return info.get();
            if (line < info->startLine) {
                line = info->startLine;
                return info.get();
            }
            if (info->kind == TCSRV_UNDEF)
                untyped = info.get();
        }
    } else if (code == kSearchBackward) {
        for (auto info = infos_.rbegin(); info != infos_.rend(); ++info) {
            if ((*info)->startLine <= line && line <= (*info)->endLine)
                return info->get();
            if (line > (*info)->endLine) {
                line = (*info)->endLine;
                return info->get();
            }
        }
    }
    if (!untyped) {
        // The vector may move its unique_ptrs as it grows, but the records stay where they are, so
        // pointers handed out before remain valid.
        untyped = infos_.emplace_back(std::make_unique<CBlkInfo>(&connections())).get();
        untyped->kind = TCSRV_UNDEF;
        untyped->ownerBreakpoints = &breakpoints_;
    }
    // The record for no block covers just the line asked for and is moved along with each further
    // search that reuses it.
    untyped->startLine = untyped->endLine = line;
    return untyped;
}

// Number and kind must both match, since an FB 1 and an FC 1 can stand in the same source. Null if
// the source has no such block.
CBlkInfo* TestSession::FindBlockInfo(int32_t number, TCSRV_BLOCK_TYPE kind)
{
    if (blockInfoArray().empty())
        RebuildBlockInfos();
    const auto found =
        std::ranges::find_if(infos_, [&](const auto& info) { return info->number == number && info->kind == kind; });
    return found == infos_.end() ? nullptr : found->get();
}

// Compares addresses without reading the block, so it can be asked about a pointer whose record
// may be gone. It does not look for a newer compile: older records count until blockInfoArray next
// runs.
bool TestSession::owns(const CBlkInfo* block) const
{
    return block && std::ranges::any_of(infos_, [&](const auto& info) { return info.get() == block; });
}

// Breakpoints

CMrvBrkPointInfo* TestSession::GetBreakPoint(int32_t index, bool includeDeleted) const
{
    if (index < 0 || index >= breakpoints_.GetSize())
        return nullptr;
    // The debugger's temporary breakpoint of a run to a line shares the list; it is not the user's.
    CMrvBrkPointInfo* breakpoint = breakpoints_[index];
    if (!breakpoint->IsCyclic())
        return nullptr;
    return breakpoint->IsDeleted() && !includeDeleted ? nullptr : breakpoint;
}

bool TestSession::hasBreakpoints() const
{
    return std::ranges::any_of(breakpoints_,
                               [](const CMrvBrkPointInfo* found) { return found->IsCyclic() && !found->IsDeleted(); });
}

// Asks for the deletion but does not take the entry out of the list; PurgeDeletedBreakPoints does
// that at idle time. Callers can thus walk the list by index while they delete.
void TestSession::DeleteBreakPoint(CMrvBrkPointInfo* breakpoint)
{
    if (!breakpoint->IsDeletedComplete())
        breakpoint->DoDelete();
    // One that the debugger still holds is freed by a later purge, which must therefore run.
    if (breakpoint->IsDeleted())
        breakpointsChanged_ = true;
}

void TestSession::DeleteAllBreakPoints()
{
    for (int32_t i = 0; i < breakpoints_.GetSize(); ++i)
        DeleteBreakPoint(breakpoints_[i]);
    if (!testView_)
        return;
    if (state_ == TestState::Monitoring || state_ == TestState::Stopped) {
        testView_->DeleteAllBreakpoints();
        return;
    }
    // In the other states the view is first put into a mode for deleting, and the state is
    // BreakpointPlacing for that time unless a breakpoint test is on. The state from before is put
    // back at the end, so views may see two changes.
    const TestState before = state_;
    testView_->StartTestMode(CMrvTestView::Mode::StatusAtCaret);
    if (!isBreakpointTest(before))
        SetTestState(TestState::BreakpointPlacing);
    testView_->DeleteAllBreakpoints();
    SetTestState(before);
}

void TestSession::ToggleBreakPointAtLine(int32_t line)
{
    // caretLine gives -1 when the caret is unknown; a forward search from there would land on the
    // first block.
    if (line == -1)
        return;
    CBlkInfo* block = FindBlockInfoAtLine(line, 0);
    CMrvBrkPointInfo* breakpoint = nullptr;
    if (block && block->kind != TCSRV_UNDEF) {
        breakpoint = block->SetBreakPointAtLine(line, TI_BRK_MODE::Normal);
        // A breakpoint that comes back deleted means that the toggle removed one, and the purge
        // has to be told.
        if (breakpoint && breakpoint->IsDeleted())
            breakpointsChanged_ = true;
    }
    document_.UpdateAllViews(nullptr, Hint::BreakpointsChanged, breakpoint);
}

void TestSession::PurgeDeletedBreakPoints()
{
    if (!breakpointsChanged_)
        return;
    breakpointsChanged_ = false;
    bool metDeleted = false;
    for (int32_t i = 0; i < breakpoints_.GetSize();) {
        CMrvBrkPointInfo* breakpoint = breakpoints_[i];
        if (!breakpoint->IsDeleted()) {
            ++i;
            continue;
        }
        // Set again for every deleted entry met, freed or not, so the purge repeats at each idle
        // time until a pass finds none. The views are told in each pass that met one.
        metDeleted = breakpointsChanged_ = true;
        if (!breakpoint->IsDeletedComplete()) {
            ++i;
            continue;
        }
        // The index stays, because the next entry has moved into this place. With the second of
        // three removed, index 1 now holds the former third.
        breakpoints_.RemoveAt(i);
        delete breakpoint;
    }
    if (metDeleted)
        document_.UpdateAllViews(nullptr, Hint::BreakpointsChanged, static_cast<CMrvBrkPointInfo*>(nullptr));
}

// State

void TestSession::SetTestState(TestState state)
{
    if (state == state_)
        return;
    // The new state is in place before the views hear of it, so a view that asks during the update
    // gets the new one; the hint carries the old one.
    const TestState old = std::exchange(state_, state);
    document_.UpdateAllViews(nullptr, Hint::TestStateChanged, static_cast<int32_t>(old));
    if (state == TestState::Off)
        SetSecondaryTestState(0);
}

void TestSession::SetSecondaryTestState(int16_t state)
{
    if (state == secondaryState_)
        return;
    const int16_t old = std::exchange(secondaryState_, state);
    document_.UpdateAllViews(nullptr, Hint::SecondaryTestStateChanged, int32_t{old});
}

// The value is also the id of the text in the mode pane, and commandState compares it with
// kHaltedText and kRunningText to enable the steps. Views are told even if it has not changed.
void TestSession::SetTestValue(int32_t value)
{
    testValue_ = value;
    document_.UpdateAllViews(nullptr, Hint::TestValueChanged, value);
}

// Clearing empties the shared pointer whichever document is active, so endTest first checks that
// it is this one. The value is sent again unchanged, to make the views look anew.
void TestSession::SetActiveTestDocument(bool clear)
{
    activeDocument = clear ? nullptr : &document_;
    document_.UpdateAllViews(nullptr, Hint::TestValueChanged, testValue_);
}

bool TestSession::IsActiveTestDocument() const
{
    return activeDocument == &document_;
}

bool TestSession::AddToTestDocList()
{
    if (std::ranges::find(documentsUnderTest, &document_) == documentsUnderTest.end())
        documentsUnderTest.push_back(&document_);
    return true;
}

bool TestSession::RemoveFromTestDocList()
{
    // This flag is the check mark of the monitoring command and is separate from the shared list;
    // it is cleared even if the document was not listed.
    inTestList_ = false;
    const auto found = std::ranges::find(documentsUnderTest, &document_);
    if (found == documentsUnderTest.end())
        return false;
    documentsUnderTest.erase(found);
    return true;
}

// The test pane

CMrvTestView* TestSession::OpenTestPane()
{
    SourceEditor* editor = document_.GetSourceView();
    // An existing pane is handed out again, even one that is waiting for its posted close. Null
    // means that there is no pane and no editor to open one beside.
    if (testView_ || !editor)
        return testView_.get();
    IRaVizDebugView* debugView = editor->control() ? &editor->control()->GetDebugView() : nullptr;
    testView_ = std::make_unique<CMrvTestView>(document_, *this, debugView);
    if (const DocumentFrame* frame = editor->frame())
        testView_->setParentWindow(frame->windowHandle());
    document_.AddView(*testView_);
    closing_ = false;
    ++testPaneCount;
    if (debugView)
        debugView->SetSeparatorText(u", ");
    if (editor->control())
        editor->control()->SetViewMode(editor::ViewMode::Test);
    return testView_.get();
}

// Only asks for the close: the view lives until the posted kCloseTestPane reaches OnCloseTestPane.
// OnReleaseAndRun and OnMonitoring rely on this when they still send Continue through testView_
// afterwards.
void TestSession::CloseTestSession()
{
    // A failed start of a test may come here twice; the pane goes once.
    if (!testView_ || closing_)
        return;
    closing_ = true;
    --testPaneCount;
    if (DocumentFrame* frame = testView_->frame())
        frame->activateFrame();
    postCommand(command::kCloseTestPane);
}

void TestSession::OnCloseTestPane()
{
    // A posted close can arrive late. If the pane has already gone with its editor, or a new one
    // has been opened since, this makes the message do nothing.
    if (!testView_ || !closing_)
        return;
    // Asked before the drop, because afterwards the document and this session may no longer exist.
    const bool hasSourceView = document_.GetSourceView() != nullptr;
    dropTestView();
    // Without a source view the document may have gone with the pane.
    if (!hasSourceView)
        return;
    document_.UpdateAllViews(nullptr, Hint::RunPendingOnlineCommand);
    RunPendingOnlineCommand();
}

void TestSession::RunPendingOnlineCommand()
{
    const int16_t pending = pendingOnlineCommand_;
    if (pending != kPendingMonitoring && pending != kPendingBreakpointTest)
        return;
    // Cleared before the command runs, so the command is not repeated, and a new request made
    // while it runs is not lost. The old pane is gone by now, and the command opens a fresh one.
    pendingOnlineCommand_ = 0;
    onlineSelection_ = 0;
    if (pending == kPendingMonitoring)
        OnMonitoring();
    else
        OnBreakpointTest();
}

void TestSession::dropTestView()
{
    if (!testView_)
        return;
    if (!closing_)
        --testPaneCount;
    closing_ = true;
    // testView_ is empty from here on, so an onViewsChanged call during the steps below finds no
    // pane and does not drop it a second time. The local pointer keeps the view alive until
    // RemoveView has returned.
    std::unique_ptr<CMrvTestView> view = std::move(testView_);
    if (!document_.GetSourceView())
        view->detachEditor();
    view->OnDestroy();
    endTest();
    // Leaving may close the document, and this with it.
    CMrvQuelleDoc& document = document_;
    document.RemoveView(*view);
}

void TestSession::endTest()
{
    // SetTestState clears the secondary state only when the state changes to Off. Clearing it here
    // covers a test that is off already.
    SetSecondaryTestState(0);
    SetTestState(TestState::Off);
    document_.SetReadOnly(false);
    RemoveFromTestDocList();
    statusLine_ = 0;
    // Without a test nothing reports the controller's state: the pane shows none rather than "unknown".
    testValue_ = kNoTestValue;
    if (activeDocument == &document_)
        SetActiveTestDocument(true);
    if (SourceEditor* editor = document_.GetSourceView(); editor && editor->control())
        editor->control()->SetViewMode(editor::ViewMode::Edit);
}

void TestSession::EndTestView()
{
    if (testView_) {
        tellTestEnds();
        testView_->OnClose();
    }
    statusLine_ = 0;
}

void TestSession::tellTestStarts()
{
    theApp.CallOnlineService(OnlineFunction::TestStarts, &document_.GetPath(), {}, false);
    isOnlineServiceTold_ = true;
}

void TestSession::tellTestEnds()
{
    // One test may reach this by several paths, such as a release by OnBreakpointTest followed by
    // OnEndTest. The flag lets just the first report the end, and none does if no start was
    // reported.
    if (!isOnlineServiceTold_)
        return;
    theApp.CallOnlineService(OnlineFunction::TestEnds, &document_.GetPath(), {}, false);
    isOnlineServiceTold_ = false;
}

void TestSession::onViewsChanged()
{
    // The pane cannot outlive the editor. The drop may close the document and this session with
    // it, so nothing may follow the call.
    if (testView_ && !document_.GetSourceView())
        dropTestView();
}

void TestSession::MonitorAtCaret(int32_t lineOrCode, int mode, WPARAM flags)
{
    (void)flags;
    // statusLock_ is set while OnDebuggerPosition handles a report; requests that arrive meanwhile
    // are ignored.
    if (!testView_ || state_ == TestState::Off || statusLock_)
        return;
    int32_t first = 0;
    int32_t column = 0;
    document_.GetCaretPos(first, column);
    int32_t last = 0;
    if (IRaVizAsciiView* control = document_.GetSourceView() ? document_.GetSourceView()->control() : nullptr) {
        const editor::Range selection = control->GetSelection();
        if (selection.start != selection.end) {
            first = selection.start.line;
            last = selection.end.column == 1 ? selection.end.line - 1 : selection.end.line;
        }
    }
    if (state_ == TestState::Monitoring) {
        if (mode == 2 && lineOrCode == kSearchBackward)
            first = statusLine_ < 2 ? statusLine_ : statusLine_ - 1;
        else if (mode == 2 && lineOrCode == kSearchForward)
            first = statusLine_ >= document_.GetLineCount() ? statusLine_ : statusLine_ + 1;
        else if (mode == 3)
            first = lineOrCode;
        testView_->StatusAtPosition(first, last, mode == 2 ? lineOrCode : 0);
        statusLine_ = first;
    } else if (state_ == TestState::BreakpointTest && testView_->isHalted()) {
        statusLine_ = first;
    }
}

void TestSession::OnTestStopRequest()
{
    if (state_ == TestState::Monitoring && testView_) {
        testView_->ToggleStatus();
    } else if (state_ == TestState::BreakpointTest) {
        // Released before the state goes off: the view releases nothing once the test is off.
        if (testView_)
            testView_->ReleaseBreakpoints();
        SetTestState(TestState::Off);
    }
}

LRESULT TestSession::OnDebuggerPosition(uint32_t message, LPARAM value)
{
    statusLock_ = true;
    if (message == WM_DBG_CLOSED) {
        document_.UpdateAllViews(nullptr, Hint::MarkLine, -1);
        // The monitored block's window has closed by itself (the controller is lost, say): the test ends, as it does
        // when a load is refused, and no value stays that no longer comes.
        if (state_ == TestState::Monitoring && positionBlock_ && !positionBlock_->blockWindow) {
            inTestList_ = false;
            CloseTestSession();
            user().refreshCaptions();
        }
        // OnMonitoring and StartBreakpointTest can both start again from Stopped. If the pane is
        // closing, its posted close turns the state to Off later.
        SetTestState(TestState::Stopped);
    } else if (message == WM_DBG_STATUSPOS || message == WM_DBG_BREAKPOS) {
        // A report that comes in after the test went off does not switch it on again.
        if (state_ != TestState::Off)
            SetTestState(message == WM_DBG_STATUSPOS ? TestState::Monitoring : TestState::BreakpointTest);
        // The upper 16 bits hold the first line and the lower 16 the last: 0x000C000F means 12 to
        // 15. The cast to unsigned keeps first lines from 32768 up positive. Equal lines are
        // widened by one, so 0x000C000C gives 12 and 13.
        position_.firstLine = static_cast<int32_t>(static_cast<uint32_t>(value) >> 16);
        position_.lastLine = static_cast<uint16_t>(value);
        if (position_.lastLine == position_.firstLine)
            position_.lastLine = position_.firstLine + 1;
        // A copy, because the search may move the line, while position_ must keep the line as
        // reported: OnRunToCaret compares the caret with it.
        int32_t line = position_.firstLine;
        positionBlock_ = FindBlockInfoAtLine(line, kSearchForward);
        document_.UpdateAllViews(nullptr, Hint::TestPositionChanged);
    }
    statusLock_ = false;
    return 0;
}

int TestSession::GetLineExtent(int32_t, int32_t, int32_t& top, int32_t& bottom) const
{
    top = bottom = 0;
    return 0;
}

// Commands

void TestSession::postCommand(CommandId id)
{
    host::postMessage(commands_.handle(), {.wParam = static_cast<WPARAM>(id)});
}

void TestSession::OnIdle()
{
    PurgeDeletedBreakPoints();
}

// Stays -1 if the document reports no caret, and callers test for that.
int32_t TestSession::caretLine() const
{
    int32_t line = -1;
    int32_t column = 0;
    document_.GetCaretPos(line, column);
    return line;
}

// A new test command must be added here as well as in OnCommand. OnCommand also takes kFileClose,
// which abandon posts and which is no test command.
bool TestSession::isTestCommand(CommandId id) const
{
    switch (id) {
    case command::kEndTest:
    case command::kMonitor:
    case command::kBreakpointTest:
    case command::kToggleBreakpoint:
    case command::kDeleteAllBreakpoints:
    case command::kResume:
    case command::kRunToCaret:
    case command::kStepOver:
    case command::kStepInto:
    case command::kTestOption1:
    case command::kTestOption2:
    case command::kDisplayOption:
    case command::kChooseRedundantCpu:
    case command::kCloseTestPane:
    case command::kTestPaneEntry: return true;
    default: return false;
    }
}

bool TestSession::OnCommand(CommandId id)
{
    switch (id) {
    case command::kMonitor: OnMonitoring(); return true;
    case command::kBreakpointTest: OnBreakpointTest(); return true;
    case command::kResume: OnReleaseAndRun(); return true;
    case command::kToggleBreakpoint: ToggleBreakPointAtLine(caretLine()); return true;
    case command::kDeleteAllBreakpoints: DeleteAllBreakPoints(); return true;
    // Closing the document may destroy this session, so no member is touched after the call.
    case command::kFileClose: document_.OnCloseDocument(); return true;
    case command::kRunToCaret: OnRunToCaret(); return true;
    case command::kStepOver: OnStep(DebugMode::StepOver); return true;
    case command::kStepInto: OnStep(DebugMode::StepInto); return true;
    case command::kTestOption1: OnTestOption(1); return true;
    case command::kTestOption2: OnTestOption(2); return true;
    case command::kDisplayOption: OnDisplayOption(); return true;
    case command::kEndTest: OnEndTest(); return true;
    case command::kCloseTestPane: OnCloseTestPane(); return true;
    case command::kChooseRedundantCpu: OnChooseRedundantCpu(); return true;
    case command::kTestPaneEntry: return true;
    default: return false;
    }
}

CommandState TestSession::commandState(CommandId id)
{
    const bool isSource = document_.IsMrvSource();
    // A modified source offers no monitoring, breakpoint test, resume or step, but breakpoints can
    // still be set and deleted in it.
    const bool isUnmodified = isSource && !document_.IsModified();
    const bool isBreakpointTesting = isBreakpointTest(state_);
    // The test value alone is not enough: the document must also be the active one, so a halt
    // enables the steps in one document at a time.
    const bool isHaltedHere = isSource && isBreakpointTesting && testValue_ == kHaltedText && IsActiveTestDocument();
    // While the controller runs on between halts, a run to the caret line halts it there.
    const bool isRunningHere = isSource && isBreakpointTesting && testValue_ == kRunningText && IsActiveTestDocument();
    CommandState shown;
    switch (id) {
    case command::kEndTest: shown.enabled = testView_ != nullptr; break;
    case command::kMonitor:
        shown.enabled = isUnmodified && !isBreakpointTesting;
        shown.checked = shown.enabled && inTestList_;
        break;
    case command::kBreakpointTest:
        shown.enabled = isUnmodified && CanUseBreakpoints();
        shown.checked = shown.enabled && isBreakpointTesting;
        break;
    case command::kToggleBreakpoint: {
        shown.enabled = isSource && CanUseBreakpoints();
        // While the caret is unknown the entry keeps the text it has.
        if (const int32_t line = caretLine(); line >= 0)
            shown.text = langres::text(HasBreakPointAtLine(line) ? kDeleteBreakpointText : kSetBreakpointText);
        break;
    }
    case command::kResume:
        shown.enabled = isUnmodified && (isBreakpointTesting || state_ == TestState::BreakpointsReleased);
        break;
    case command::kRunToCaret:
        shown.enabled = (isHaltedHere || isRunningHere) && testView_ && testView_->IsCursorBlockActive();
        break;
    case command::kStepOver:
    case command::kStepInto: shown.enabled = isHaltedHere && !document_.IsModified(); break;
    case command::kTestOption1:
    case command::kTestOption2:
        shown.enabled = document_.GetSourceView() != nullptr;
        shown.checked = testOption_ == (id == command::kTestOption1 ? 1 : 2);
        break;
    case command::kDisplayOption: shown.checked = displayOption_; break;
    case command::kChooseRedundantCpu: shown.enabled = document_.GetPath().IsInHSystem(); break;
    case command::kDeleteAllBreakpoints: shown.enabled = hasBreakpoints(); break;
    case command::kModePane: {
        // The value is used directly as a text id. Without a run state or a value the text is
        // empty, which also disables the pane.
        const std::string text = runState_ && testValue_ != kNoTestValue
                                     ? langres::text(static_cast<langres::TextId>(testValue_))
                                     : std::string();
        shown.enabled = !text.empty();
        shown.text = text;
        break;
    }
    default: break;
    }
    return shown;
}

bool TestSession::HasBreakPointAtLine(int32_t line) const
{
    return std::ranges::any_of(breakpoints_, [&](const CMrvBrkPointInfo* breakpoint) {
        return !breakpoint->IsDeleted() && breakpoint->IsCyclic() && breakpoint->covers(line);
    });
}

// One command with three outcomes: it leaves a placed or released breakpoint test and posts itself
// again, ends a running test, or starts monitoring from Off or Stopped. The check mark is cleared
// first and set again only when monitoring has started.
void TestSession::OnMonitoring()
{
    inTestList_ = false;
    if (state_ == TestState::BreakpointPlacing || state_ == TestState::BreakpointsReleased) {
        if (testView_ && !testView_->isReleased() && hasBreakpoints() && state_ == TestState::BreakpointsReleased) {
            CloseTestSession();
            testView_->SendConnectionCommand(DebugMode::Continue, -1);
            SetTestState(TestState::Off);
            DeleteAllBreakPoints();
        }
        if (testView_)
            testView_->OnClose();
        statusLine_ = 0;
        // Without a live block window nothing would change the state, and the command would repeat for ever.
        if (state_ == TestState::BreakpointPlacing || state_ == TestState::BreakpointsReleased)
            SetTestState(TestState::Stopped);
        // Posted, not called, so it queues behind the kCloseTestPane that CloseTestSession may
        // have posted above. The old pane is then gone before monitoring opens its own.
        postCommand(command::kMonitor);
        user().refreshCaptions();
        return;
    }
    // Something is running, so the command acts as a switch and turns it off. The pane is not
    // asked to close here; a further command starts from Stopped.
    if (state_ != TestState::Off && state_ != TestState::Stopped) {
        if (testView_) {
            tellTestEnds();
            testView_->OnClose();
        }
        SetTestState(TestState::Stopped);
        statusLine_ = 0;
        user().refreshCaptions();
        return;
    }
    // A breakpoint test has given the block infos the environments of its breakpoints.
    UpdateBlockInfosFromBlocks();
    CMrvTestView* view = OpenTestPane();
    if (view && view->ToggleMonitoring()) {
        tellTestStarts();
        view->StartTestMode(CMrvTestView::Mode::Status);
        MonitorAtCaret(caretLine(), 3, 0);
        inTestList_ = true;
    } else {
        CloseTestSession();
    }
    user().refreshCaptions();
}

void TestSession::OnBreakpointTest()
{
    if (!isIdle(state_)) {
        tellTestEnds();
        if (testView_)
            testView_->ReleaseBreakpoints();
        // The way through Off is deliberate in effect: SetTestState clears the secondary state
        // there, which a direct change to BreakpointsReleased would leave standing.
        SetTestState(TestState::Off);
        SetTestState(TestState::BreakpointsReleased);
    } else {
        continueOnClose_ = !hasBreakpoints();
        if (StartBreakpointTest()) {
            tellTestStarts();
        } else {
            CloseTestSession();
            for (int32_t i = 0; i < breakpoints_.GetSize(); ++i)
                DeleteBreakPoint(breakpoints_[i]);
        }
    }
    user().refreshCaptions();
}

// True also means that a test is already running or that no pane could be opened; false comes back
// only when the view refuses the test mode, and the pane is then already closing.
bool TestSession::StartBreakpointTest()
{
    if (!isIdle(state_))
        return true;
    CMrvTestView* view = OpenTestPane();
    if (!view)
        return true;
    // Has to come before the test mode starts: it gives each block its line range and ties the
    // breakpoints to the blocks that hold them.
    RebuildBlockInfos();
    if (!view->StartTestMode(CMrvTestView::Mode::BreakpointTest)) {
        noContinue_ = true;
        CloseTestSession();
        return false;
    }
    SetTestState(TestState::BreakpointTest);
    return true;
}

void TestSession::OnReleaseAndRun()
{
    document_.UpdateAllViews(nullptr, Hint::MarkLine, -1);
    if (!testView_)
        return;
    // After a release there is no test left to go on with: the controller is set running and the
    // pane closes. From other states the test stays on and waits for the next halt.
    if (state_ == TestState::BreakpointsReleased) {
        continueOnClose_ = true;
        CloseTestSession();
        testView_->SendConnectionCommand(DebugMode::Continue, -1);
        SetTestState(TestState::Off);
        return;
    }
    SetTestState(TestState::BreakpointTest);
    continueOnClose_ = !hasBreakpoints();
    testView_->SendConnectionCommand(DebugMode::Continue, -1);
}

void TestSession::OnRunToCaret()
{
    int32_t line = caretLine();
    // At a halt, the line of the halt is where the controller stands already.
    if (!testView_ || (testView_->isHalted() && line == position_.firstLine))
        return;
    // Called for its effect on the line: a caret between blocks is moved to the start of the next
    // one, and the controller runs to that line.
    FindBlockInfoAtLine(line, kSearchForward);
    SetTestState(TestState::BreakpointTest);
    testView_->SendConnectionCommand(DebugMode::RunToLine, line);
}

void TestSession::OnStep(DebugMode mode)
{
    if (!testView_)
        return;
    SetTestState(TestState::BreakpointTest);
    testView_->SendRunCommand(mode);
}

void TestSession::OnTestOption(uint8_t option)
{
    // Kept even without a pane, since commandState shows the check mark from it.
    testOption_ = option;
    if (testView_)
        testView_->SendTestOption(option, caretLine());
}

void TestSession::OnDisplayOption()
{
    displayOption_ = !displayOption_;
    document_.UpdateAllViews(nullptr, Hint::DisplayOptionChanged, int32_t{displayOption_});
}

void TestSession::OnChooseRedundantCpu()
{
    CPath& path = document_.GetPath();
    const ObjectSetBracket inPathSet(path);
    const HObject cpu = path.HasSelectedCpu() ? path.GetSelectedCpuObject() : path.GetCpuObject();
    if (!cpu)
        return;
    HObject chosen = 0;
    // A failed call, no choice and the choice of the same CPU all leave the running test alone.
    // Below, the path changes only if the program of the chosen CPU is found too.
    if (KXvb_SelectHCpu(static_cast<intptr_t>(cpu), 0, reinterpret_cast<intptr_t>(&chosen)) != 0 || !chosen ||
        chosen == cpu)
        return;
    if (HObject program = 0; KXvb_HGetCpu0Res(chosen, &program) == 0 && program)
        path.SelectCpu(chosen, program);
    switch (state_) {
    case TestState::Monitoring:
        onlineSelection_ = 1;
        // The restart waits for the pane: OnEndTest posts its close, OnCloseTestPane drops it, and
        // RunPendingOnlineCommand then starts monitoring anew.
        pendingOnlineCommand_ = kPendingMonitoring;
        OnEndTest();
        break;
    case TestState::Stopped:
        onlineSelection_ = 0;
        OnEndTest();
        break;
    case TestState::BreakpointsStarting:
    case TestState::BreakpointPlacing:
    case TestState::BreakpointTest:
        onlineSelection_ = 1;
        pendingOnlineCommand_ = kPendingBreakpointTest;
        // From BreakpointTest the first call leads to BreakpointsReleased, and in that state the
        // second one sends Continue and closes the pane. That close is what brings the pending
        // command to run.
        OnBreakpointTest();
        OnReleaseAndRun();
        break;
    case TestState::BreakpointsReleased:
        onlineSelection_ = 0;
        OnReleaseAndRun();
        break;
    default: break;
    }
}

void TestSession::OnEndTest()
{
    // Asked only at a halt, because ending the test then affects a controller that stands still.
    // Any answer but Yes keeps the test as it is.
    if (state_ == TestState::BreakpointTest && testView_ && testView_->isHalted() &&
        user().ask(langres::text(kDebuggerCaption), langres::text(kHaltedQuestion), Buttons::YesNo) != Answer::Yes) {
        noContinue_ = false;
        return;
    }
    tellTestEnds();
    CloseTestSession();
    // The view still exists here, as its close is only posted, so it can take part in deleting the
    // breakpoints.
    DeleteAllBreakPoints();
    user().refreshCaptions();
    noContinue_ = false;
}

namespace {

// Holds no state of its own: each call goes to the session of the document passed in, so one
// object serves them all.
class DocumentTestSessions final : public TestSessions {
public:
    CBlkInfo* FindBlockInfo(CMrvQuelleDoc& document, int32_t number, TCSRV_BLOCK_TYPE kind) override
    {
        return document.testSession().FindBlockInfo(number, kind);
    }

    LRESULT GetBlockTestHandle(CMrvQuelleDoc& document, CBlkInfo& block) override
    {
        if (block.GetFBWnd())
            return reinterpret_cast<LRESULT>(block.GetFBWnd());
        TestSession& session = document.testSession();
        // The test starts with the block asked for, not with the one at the caret, which may not be testable.
        if (isIdle(session.GetTestState())) {
            CMrvTestView* view = session.OpenTestPane();
            if (!view || !view->EnsureBlockLoaded(nullptr, 0, &block))
                return 0;
        }
        // If a test is already running this returns true without starting another. The window is
        // looked up again afterwards, since the start may have made it, and is asked of the view
        // as a last resort.
        if (!session.StartBreakpointTest())
            return 0;
        if (block.GetFBWnd())
            return reinterpret_cast<LRESULT>(block.GetFBWnd());
        CMrvTestView* view = session.testView();
        return view ? reinterpret_cast<LRESULT>(view->GetBlockWindow(&block)) : 0;
    }

    void abandon(CMrvQuelleDoc& document) override
    {
        // Both steps are posted, the pane's close before the document's, so the pane goes first
        // and the caller has returned before either happens.
        document.testSession().CloseTestSession();
        document.testSession().postCommand(command::kFileClose);
    }
};

} // namespace

TestSessions& documentTestSessions()
{
    static DocumentTestSessions sessions;
    return sessions;
}

} // namespace workbench
