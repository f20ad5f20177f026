// The online test of a document: its block infos, its breakpoints, its state and its test pane. States move
// 0 -> 1 -> 9 for monitoring and 0 -> 2 -> 6 -> 8 -> 0 for a breakpoint test; the debugger's position reports switch
// a running test between 1 and 6. The commands are in test_commands.cpp, the debugger's answers in
// debugger_answers.cpp, and what all documents share in test_process.cpp.
#include "workbench/source/online/test_session.h"

#include "host/scope_guard.h"
#include "langres/langres.h"
#include "suite/online/functions.h"
#include "workbench/app/application.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/block_list.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/block_infos.h"
#include "workbench/source/online/test_process.h"
#include "workbench/source/online/test_view.h"

#include <algorithm>

namespace workbench {
namespace {

constexpr langres::TextId kMonitorEnded = 48021;
constexpr langres::TextId kBreakpointsActive = 48351;
constexpr langres::TextId kBreakpointOnNextStatement = 48798;

bool isMonitored(TCSRV_BLOCK_TYPE kind)
{
    return kind == TCSRV_OB || kind == TCSRV_FB || kind == TCSRV_FC;
}

} // namespace

TestSession::TestSession(CMrvQuelleDoc& document)
    : document_(document), commands_([this](const host::Message& message) {
          OnCommand(static_cast<CommandId>(message.wParam));
          return LRESULT{0};
      })
{
}

TestSession::~TestSession()
{
    if (testView_) {
        testView_->detachEditor();
        testView_->OnDestroy();
        if (!closing_)
            --testProcess().openPaneCount;
    }
    testView_.reset();
    RemoveFromTestDocList();
    if (testProcess().activeDocument == &document_)
        testProcess().activeDocument = nullptr;
    forgetHalts();
    letGoOfTheTestsOpenedForItsSteps();
    DestroyBreakPoints();
    dropBlockInfos();
}

void TestSession::dropBlockInfos()
{
    for (const auto& info : infos_) {
        if (host::isAlive(info->GetFBWndHandle()))
            host::sendMessage(info->GetFBWndHandle(), {.number = WM_DBG_CLOSE});
        info->blockWindow = 0;
    }
    infos_.clear();
}

void TestSession::DestroyBreakPoints()
{
    for (int32_t i = breakpoints_.GetSize() - 1; i >= 0; --i) {
        CMrvBrkPointInfo* breakpoint = breakpoints_[i];
        breakpoints_.RemoveAt(i);
        delete breakpoint;
    }
}

// Block infos

const std::vector<std::unique_ptr<CBlkInfo>>& TestSession::blockInfoArray()
{
    // A compile has made new blocks: the old records go, and with them their windows. A make may compile the source
    // under test; that test goes on against the blocks that the controller holds, and the records go after it.
    const bool isTestOn = testView_ || state_ != TestState::Off;
    if (infosGeneration_ != document_.blockInfos().generation() && !isTestOn) {
        positionBlock_ = nullptr;
        dropBlockInfos();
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
        // One whose block the text no longer holds keeps what it has.
        const int32_t index = blocks.FindBlockAtLine(info->startLine);
        if (index < 0)
            continue;
        const CMrvBaustein& block = *blocks.GetBlocks()[static_cast<size_t>(index)];
        info->callPath = block.Environment.effectivePath();
        info->condition = block.Environment.effectiveCondition();
    }
}

void TestSession::RebuildBlockInfos()
{
    blockInfoArray();
    if (infos_.empty()) {
        for (BlockDescription& description : document_.compiler().blocks().CreateBlkInfos()) {
            auto& info = *infos_.emplace_back(std::make_unique<CBlkInfo>(&connections()));
            static_cast<BlockDescription&>(info) = std::move(description);
            info.ownerBreakpoints = &breakpoints_;
        }
    }
    int32_t endLine = document_.GetLineCount();
    for (auto info = infos_.rbegin(); info != infos_.rend();) {
        if (!isMonitored((*info)->kind)) {
            if (positionBlock_ == info->get())
                positionBlock_ = nullptr;
            info = decltype(info)(infos_.erase(std::next(info).base()));
            continue;
        }
        (*info)->previousEndLine = std::exchange((*info)->endLine, endLine);
        endLine = (*info)->startLine - 1;
        ++info;
    }
    for (int32_t i = 0; i < breakpoints_.GetSize(); ++i) {
        CMrvBrkPointInfo* breakpoint = breakpoints_[i];
        if (breakpoint->IsDeleted())
            continue;
        const auto holder = std::ranges::find_if(infos_, [&](const auto& info) {
            return info->startLine <= breakpoint->GetLine() && breakpoint->GetLine() <= info->endLine;
        });
        if (holder == infos_.end())
            breakpoint->SetActive(TI_BRK_STATUS::Inactive);
        else
            breakpoint->AttachBlockInfo(holder->get());
    }
}

bool TestSession::isInNoBlock(int32_t line) const
{
    return document_.compiler().blocks().FindBlockAtLine(line) < 0;
}

std::optional<TestSession::BlockWithoutStatements> TestSession::blockWithoutStatementsAt(int32_t line) const
{
    const CMrvBausteinListe& list = document_.compiler().blocks();
    const int32_t index = list.FindBlockAtLine(line);
    if (index < 0)
        return std::nullopt;
    const CMrvBaustein& block = *list.GetBlocks()[static_cast<size_t>(index)];
    if (block.Junk || (block.BlockType != TCSRV_DB && block.BlockType != TCSRV_GDT))
        return std::nullopt;
    return BlockWithoutStatements{.name = block.GetDisplayName(), .isType = block.BlockType == TCSRV_GDT};
}

CBlkInfo* TestSession::FindBlockInfoAtLine(int32_t& line, int code)
{
    if (blockInfoArray().empty())
        RebuildBlockInfos();
    CBlkInfo* untyped = nullptr;
    // The info of no block keeps the line of the search that made it last; it is no block to search for.
    if (code == 0 || code == kSearchForward) {
        for (const auto& info : infos_) {
            if (info->kind == TCSRV_UNDEF) {
                untyped = info.get();
                continue;
            }
            if (info->startLine <= line && line <= info->endLine)
                return info.get();
            if (line < info->startLine) {
                line = info->startLine;
                return info.get();
            }
        }
    } else if (code == kSearchBackward) {
        for (auto info = infos_.rbegin(); info != infos_.rend(); ++info) {
            if ((*info)->kind == TCSRV_UNDEF) {
                untyped = info->get();
                continue;
            }
            if ((*info)->startLine <= line && line <= (*info)->endLine)
                return info->get();
            if (line > (*info)->endLine) {
                line = (*info)->endLine;
                return info->get();
            }
        }
    }
    if (!untyped) {
        untyped = infos_.emplace_back(std::make_unique<CBlkInfo>(&connections())).get();
        untyped->kind = TCSRV_UNDEF;
        untyped->ownerBreakpoints = &breakpoints_;
    }
    untyped->startLine = untyped->endLine = line;
    return untyped;
}

CBlkInfo* TestSession::FindBlockInfo(int32_t number, TCSRV_BLOCK_TYPE kind)
{
    if (blockInfoArray().empty())
        RebuildBlockInfos();
    const auto found =
        std::ranges::find_if(infos_, [&](const auto& info) { return info->number == number && info->kind == kind; });
    return found == infos_.end() ? nullptr : found->get();
}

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
    const TestState before = state_;
    testView_->StartTestMode(CMrvTestView::Mode::StatusAtCaret);
    if (!isBreakpointTest(before))
        SetTestState(TestState::BreakpointPlacing);
    testView_->DeleteAllBreakpoints();
    SetTestState(before);
}

void TestSession::ToggleBreakPointAtLine(int32_t line)
{
    if (line == -1)
        return;
    CBlkInfo* block = FindBlockInfoAtLine(line, 0);
    CMrvBrkPointInfo* breakpoint = nullptr;
    if (block && block->kind != TCSRV_UNDEF) {
        breakpoint = block->SetBreakPointAtLine(line, TI_BRK_MODE::Normal);
        if (breakpoint && breakpoint->IsDeleted())
            breakpointsChanged_ = true;
    }
    document_.UpdateAllViews(nullptr, Hint::BreakpointsChanged, breakpoint);
    // A test places it at once, on the statement that the line leads to; a line without one says where it went, until
    // the next toggle.
    if (!toldBreakpointMove_.empty())
        user().clearStatusText(std::exchange(toldBreakpointMove_, {}));
    if (breakpoint && breakpoints_.Find(breakpoint) >= 0 && !breakpoint->IsDeleted() && breakpoint->GetLine() > line) {
        toldBreakpointMove_ = langres::format(kBreakpointOnNextStatement, line, breakpoint->GetLine());
        user().setStatusText(toldBreakpointMove_);
    }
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
        metDeleted = breakpointsChanged_ = true;
        // With its block's debug window gone, as after a lost controller, nothing else takes its placed one out.
        if (const CBlkInfo* block = breakpoint->GetBlockInfo(); block && !block->GetFBWnd())
            breakpoint->DeleteDebugBrkInfo();
        if (!breakpoint->IsDeletedComplete()) {
            ++i;
            continue;
        }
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

void TestSession::SetTestValue(int32_t value)
{
    // What Resume said of a stopped controller is true only until it runs again.
    if (value != testValue_ && testValue_ == kStopText)
        user().clearStatusText(langres::text(kResumeInStop));
    testValue_ = value;
    // The test has reached a controller, which loaded the station's blocks when it started.
    if (value != kUnknownText && value != kNoTestValue) {
        lostController_.clear();
        theApp.TakeBackWordOfLoadAtStart();
    }
    document_.UpdateAllViews(nullptr, Hint::TestValueChanged, value);
}

void TestSession::ForgetUnknownRunState()
{
    if (testView_ || testValue_ != kUnknownText)
        return;
    lostController_.clear();
    testValue_ = kNoTestValue;
    document_.UpdateAllViews(nullptr, Hint::TestValueChanged, testValue_);
}

void TestSession::ForgetRunStateOfLostController(const std::string& online)
{
    if (!lostController_.empty() && lostController_ == online)
        ForgetUnknownRunState();
}

// The test pane

CMrvTestView* TestSession::OpenTestPane()
{
    SourceEditor* editor = document_.GetSourceView();
    if (testView_ || !editor)
        return testView_.get();
    IRaVizDebugView* debugView = editor->control() ? &editor->control()->GetDebugView() : nullptr;
    testView_ = std::make_unique<CMrvTestView>(document_, *this, debugView);
    DocumentFrame* frame = editor->frame();
    if (frame && !frame->showTestPane(true)) {
        testView_.reset();
        return nullptr;
    }
    if (frame)
        testView_->setParentWindow(frame->windowHandle());
    document_.AddView(*testView_);
    closing_ = false;
    ++testProcess().openPaneCount;
    if (debugView)
        debugView->SetSeparatorText(u", ");
    showDebugDisplay(true);
    return testView_.get();
}

void TestSession::showDebugDisplay(bool on)
{
    SourceEditor* editor = document_.GetSourceView();
    if (!editor || !editor->control())
        return;
    editor->control()->SetViewMode(on ? editor::ViewMode::Test : editor::ViewMode::Edit);
    editor->control()->Refresh();
}

void TestSession::CloseTestSession()
{
    // A failed start of a test may come here twice; the pane goes once.
    if (!testView_ || closing_)
        return;
    closing_ = true;
    --testProcess().openPaneCount;
    // Under a box, such as the one about the halted block of another source when the controller is lost, the window
    // that the box is about stays in front while it is read.
    if (DocumentFrame* frame = testView_->frame(); frame && !user().isBoxShown())
        frame->activateFrame();
    postCommand(command::kCloseTestPane);
}

void TestSession::OnCloseTestPane()
{
    if (!testView_ || !closing_)
        return;
    const bool hasSourceView = document_.GetSourceView() != nullptr;
    dropTestView();
    // Without a source view the document may have gone with the pane.
    if (!hasSourceView)
        return;
    document_.UpdateAllViews(nullptr, Hint::RunPendingOnlineCommand);
    RunPendingOnlineCommand();
}

void TestSession::dropTestView()
{
    if (!testView_)
        return;
    if (!closing_)
        --testProcess().openPaneCount;
    closing_ = true;
    std::unique_ptr<CMrvTestView> view = std::move(testView_);
    if (DocumentFrame* frame = view->frame())
        frame->showTestPane(false);
    if (!document_.GetSourceView())
        view->detachEditor();
    view->OnDestroy();
    endTest(TestEnd::PaneGone);
    // Leaving may close the document, and this with it.
    CMrvQuelleDoc& document = document_;
    document.RemoveView(*view);
}

void TestSession::endTest(TestEnd end)
{
    // The halt goes with the test; the caret stays where the user put it meanwhile.
    const host::ScopedValue keepCaret(followsPosition_, false);
    tellTestEnds();
    switch (end) {
    case TestEnd::MonitoringOff:
        if (testView_) {
            testView_->OnClose();
            // The last values stay until End Test, but no longer as the controller's present state.
            testView_->MarkValuesNotCurrent();
        }
        SetTestState(TestState::Stopped);
        // Nothing watches the controller any more: the run state of before would be a guess.
        SetTestValue(kUnknownText);
        // Said, since nothing else shows it at once: a second click of a double click ends it before a value came.
        user().setStatusText(langres::format(kMonitorEnded, document_.GetObjectName()));
        break;
    case TestEnd::Command:
        showDebugDisplay(false);
        CloseTestSession();
        DeleteAllBreakPoints();
        break;
    case TestEnd::BlockGone:
        inTestList_ = false;
        CloseTestSession();
        break;
    case TestEnd::FailedStart:
    case TestEnd::Released: CloseTestSession(); break;
    case TestEnd::SourceGone:
        // The test view goes right after, and closes the block windows at once rather than by a posted close that
        // would come after the document.
        break;
    case TestEnd::PaneGone: clearTest(); return;
    }
    statusLine_ = 0;
    user().refreshCaptions();
}

void TestSession::clearTest()
{
    forgetTheStepThatOpenedIt();
    letGoOfTheTestsOpenedForItsSteps();
    SetSecondaryTestState(0);
    SetTestState(TestState::Off);
    document_.SetReadOnly(false);
    RemoveFromTestDocList();
    statusLine_ = 0;
    // Once the pane has gone nothing watches the controller any more, whatever it said last.
    testValue_ = kUnknownText;
    runState_ = true;
    if (testProcess().activeDocument == &document_)
        SetActiveTestDocument(true);
    forgetHalts();
    showDebugDisplay(false);
    // What another program wrote into the file while the test held the text is taken now, before the person edits it.
    document_.FollowFileOnDisk();
}

void TestSession::tellTestStarts()
{
    theApp.CallOnlineService(OnlineFunction::TestStarts, &document_.GetPath(), {}, false);
    isOnlineServiceTold_ = true;
}

void TestSession::tellBreakpointsActiveAfterMonitor()
{
    user().replaceStatusText(langres::format(kMonitorEnded, document_.GetObjectName()),
                             langres::format(kBreakpointsActive, document_.GetObjectName()));
}

void TestSession::tellTestEnds()
{
    if (!isOnlineServiceTold_)
        return;
    theApp.CallOnlineService(OnlineFunction::TestEnds, &document_.GetPath(), {}, false);
    isOnlineServiceTold_ = false;
}

void TestSession::onViewsChanged()
{
    if (!testView_ || document_.GetSourceView())
        return;
    EndTestView();
    dropTestView();
}

int TestSession::GetLineExtent(int32_t, int32_t, int32_t& top, int32_t& bottom) const
{
    top = bottom = 0;
    return 0;
}

} // namespace workbench
