// The test commands of a document, what their menu entries and buttons show, and the caret that steers monitoring.
#include "debugger/data/connection.h"
#include "host/code_page.h"
#include "langres/langres.h"
#include "suite/online/functions.h"
#include "workbench/app/application.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/block_list.h"
#include "workbench/source/compile/source_compiler.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"

#include <algorithm>

namespace workbench {
namespace {

constexpr langres::TextId kHaltedQuestion = 40060;
constexpr langres::TextId kHaltedWithoutBreakpoints = 46951;
constexpr langres::TextId kHaltedUnderAnotherTest = 45223;
constexpr langres::TextId kHaltedBesideAnotherTest = 46371;
constexpr langres::TextId kDebuggerCaption = 40057;
constexpr langres::TextId kDeleteBreakpointText = 32020;
constexpr langres::TextId kSetBreakpointText = 32021;
constexpr langres::TextId kNoBlockToMonitor = 47427;
constexpr langres::TextId kFolderGoneNoTest = 47574;
constexpr langres::TextId kTestNotStarted = 47575;
constexpr langres::TextId kRunToTheHaltedLine = 48001;
constexpr langres::TextId kTestGoesOnWithoutFolder = 48426;
constexpr langres::TextId kEndedWithoutFolder = 48610;
/// The pending online commands that restart a test on another CPU.
constexpr int16_t kPendingMonitoring = 1;
constexpr int16_t kPendingBreakpointTest = 2;

} // namespace

void TestSession::postCommand(CommandId id)
{
    host::postMessage(commands_.handle(), {.wParam = static_cast<WPARAM>(id)});
}

void TestSession::OnIdle()
{
    PurgeDeletedBreakPoints();
}

int32_t TestSession::caretLine() const
{
    int32_t line = -1;
    int32_t column = 0;
    document_.GetCaretPos(line, column);
    return line;
}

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
    case command::kResume:
        OnReleaseAndRun();
        tellWhetherTheFolderIsGone();
        return true;
    case command::kToggleBreakpoint: ToggleBreakPointAtLine(caretLine()); return true;
    case command::kDeleteAllBreakpoints: DeleteAllBreakPoints(); return true;
    case command::kFileClose: document_.OnCloseDocument(); return true;
    case command::kRunToCaret:
        OnRunToCaret();
        tellWhetherTheFolderIsGone();
        return true;
    case command::kStepOver:
        OnStep(DebugMode::StepOver);
        tellWhetherTheFolderIsGone();
        return true;
    case command::kStepInto:
        OnStep(DebugMode::StepInto);
        tellWhetherTheFolderIsGone();
        return true;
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

bool TestSession::isHaltedHere() const
{
    // Every window under test on the controller hears that it holds; only the source of the block it holds in steps.
    // A halt on another controller stops another machine and leaves this one's steps to this source.
    return document_.IsMrvSource() && isBreakpointTest(state_) && testValue_ == kHaltedText && IsActiveTestDocument() &&
           isHaltedDocument();
}

CommandState TestSession::commandState(CommandId id)
{
    const bool isSource = document_.IsMrvSource();
    const bool isUnmodified = isSource && !document_.IsModified();
    const bool isBreakpointTesting = isBreakpointTest(state_);
    const bool isHaltedHere = this->isHaltedHere();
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
    case command::kRunToCaret: shown.enabled = isHaltedHere && testView_ && testView_->IsCursorBlockActive(); break;
    case command::kStepOver:
    case command::kStepInto: shown.enabled = isHaltedHere && !document_.IsModified(); break;
    case command::kTestOption1:
    case command::kTestOption2:
        shown.enabled = document_.GetSourceView() != nullptr;
        shown.checked = testOption_ == (id == command::kTestOption1 ? 1 : 2);
        break;
    case command::kDisplayOption: shown.checked = displayOption_; break;
    case command::kChooseRedundantCpu: shown.enabled = document_.GetPath().IsInHSystem(); break;
    case command::kDeleteAllBreakpoints: shown.enabled = GetBreakPointCount() > 0; break;
    case command::kModePane: {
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

void TestSession::OnMonitoring()
{
    inTestList_ = false;
    forgetTheStepThatOpenedIt();
    if (state_ == TestState::BreakpointPlacing || state_ == TestState::BreakpointsReleased) {
        const WaitCursor wait;
        if (testView_ && !testView_->isReleased() && hasBreakpoints() && state_ == TestState::BreakpointsReleased) {
            CloseTestSession();
            testView_->SendConnectionCommand(DebugMode::Continue, -1);
            SetTestState(TestState::Off);
            DeleteAllBreakPoints();
        }
        // The repeated command may take up the block's window again: a close posted now would end it at once.
        if (testView_)
            testView_->OnClose(false);
        statusLine_ = 0;
        // Without a live block window nothing would change the state, and the command would repeat for ever.
        if (state_ == TestState::BreakpointPlacing || state_ == TestState::BreakpointsReleased)
            SetTestState(TestState::Stopped);
        postCommand(command::kMonitor);
        user().refreshCaptions();
        return;
    }
    if (state_ != TestState::Off && state_ != TestState::Stopped) {
        endTest(TestEnd::MonitoringOff);
        return;
    }
    // A text without a block leaves the debugger nothing to load.
    if (const auto& blocks = document_.compiler().blocks().GetBlocks();
        std::ranges::none_of(blocks, [](const auto& block) { return !block->Junk && !block->Name.empty(); })) {
        user().setStatusText(langres::text(kNoBlockToMonitor));
        return;
    }
    if (refusesTestWithoutFolder())
        return;
    const WaitCursor wait;
    // A breakpoint test has given the block infos the environments of its breakpoints.
    UpdateBlockInfosFromBlocks();
    CMrvTestView* view = OpenTestPane();
    if (view && view->ToggleMonitoring()) {
        tellTestStarts();
        view->StartTestMode(CMrvTestView::Mode::Status);
        MonitorAtCaret(0, kStatusAtSelection, 0);
        view->tellWhetherMonitorBeganInStop();
        inTestList_ = true;
        user().refreshCaptions();
    } else {
        endTest(TestEnd::FailedStart);
    }
}

bool TestSession::refusesTestWithoutFolder()
{
    // With the project gone behind the window neither its program nor its CPU can be found: one box says why, with
    // the way on, in place of the debugger's words for a block that has no program and no controller.
    const auto folder = document_.folderGoneUnderText();
    if (!folder)
        return false;
    user().alert(langres::text(kDebuggerCaption),
                 langres::format(kFolderGoneNoTest, host::fromUtf8(document_.GetPathName()), host::fromUtf8(*folder)),
                 Severity::Error, false);
    user().setStatusText(langres::format(kTestNotStarted, document_.GetObjectName()));
    return true;
}

void TestSession::OnBreakpointTest()
{
    forgetTheStepThatOpenedIt();
    showDebugDisplay(true);
    if (!isIdle(state_)) {
        tellTestEnds();
        if (testView_)
            testView_->ReleaseBreakpoints();
        SetTestState(TestState::Off);
        SetTestState(TestState::BreakpointsReleased);
    } else if (!refusesTestWithoutFolder()) {
        continueOnClose_ = !hasBreakpoints();
        // A refused start keeps the breakpoints as the user set them: the same command uses them once what refused it
        // is mended. Those that the refusal switched off are switched on again.
        std::vector<std::pair<CMrvBrkPointInfo*, TI_BRK_STATUS>> switchedOn;
        for (int32_t i = 0; i < breakpoints_.GetSize(); ++i) {
            CMrvBrkPointInfo* breakpoint = breakpoints_[i];
            if (!breakpoint->IsInActive() && !breakpoint->IsDeleted())
                switchedOn.emplace_back(breakpoint, breakpoint->IsActiveandChanged() ? TI_BRK_STATUS::Changed
                                                                                     : TI_BRK_STATUS::Active);
        }
        if (StartBreakpointTest()) {
            tellTestStarts();
            tellBreakpointsActiveAfterMonitor();
        } else {
            endTest(TestEnd::FailedStart);
            for (const auto& [breakpoint, state] : switchedOn) {
                if (breakpoint->IsInActive())
                    breakpoint->SetActive(state);
            }
        }
    }
    user().refreshCaptions();
}

bool TestSession::StartBreakpointTest()
{
    if (!isIdle(state_))
        return true;
    const WaitCursor wait;
    CMrvTestView* view = OpenTestPane();
    if (!view)
        return true;
    RebuildBlockInfos();
    if (!view->StartTestMode(CMrvTestView::Mode::BreakpointTest)) {
        noContinue_ = true;
        endTest(TestEnd::FailedStart);
        return false;
    }
    SetTestState(TestState::BreakpointTest);
    return true;
}

void TestSession::OnReleaseAndRun()
{
    document_.UpdateAllViews(nullptr, Hint::MarkLine, -1);
    if (state_ == TestState::BreakpointsReleased) {
        continueOnClose_ = true;
        endTest(TestEnd::Released);
        if (testView_)
            testView_->SendConnectionCommand(DebugMode::Continue, -1);
        SetTestState(TestState::Off);
        return;
    }
    // Without its view no breakpoint test runs that could go on.
    if (!testView_)
        return;
    const bool isStopped = testValue_ == kStopText;
    SetTestState(TestState::BreakpointTest);
    continueOnClose_ = !hasBreakpoints();
    testView_->SendConnectionCommand(DebugMode::Continue, -1);
    // A stopped controller has no halt to go on from; it is not started from here.
    if (isStopped)
        user().setStatusText(langres::text(kResumeInStop));
}

void TestSession::OnRunToCaret()
{
    int32_t line = caretLine();
    if (!testView_)
        return;
    // The controller already halts there: nothing runs, and the person is told why.
    if (line == position_.firstLine) {
        user().setStatusText(langres::format(kRunToTheHaltedLine, line));
        return;
    }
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

void TestSession::tellWhetherTheFolderIsGone()
{
    const auto folder = document_.folderGoneUnderText();
    if (!folder || !testView_ || isFolderGoneTold_) {
        isFolderGoneTold_ = folder && isFolderGoneTold_;
        return;
    }
    isFolderGoneTold_ = true;
    user().alert(
        langres::text(kDebuggerCaption),
        langres::format(kTestGoesOnWithoutFolder, host::fromUtf8(document_.GetPathName()), host::fromUtf8(*folder)),
        Severity::Warning, false);
    // The box may have stood over the words of a halt that came meanwhile.
    testView_->TellHaltAgain();
}

void TestSession::OnTestOption(uint8_t option)
{
    const bool changes = option != testOption_;
    testOption_ = option;
    if (!testView_)
        return;
    testView_->SendTestOption(option, caretLine());
    // The running job keeps the pass it was made with.
    if (changes && state_ == TestState::Monitoring)
        testView_->tellPassShowsLater();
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
    if (KXvb_SelectHCpu(static_cast<intptr_t>(cpu), 0, reinterpret_cast<intptr_t>(&chosen)) != 0 || !chosen ||
        chosen == cpu)
        return;
    if (HObject program = 0; KXvb_HGetCpu0Res(chosen, &program) == 0 && program)
        path.SelectCpu(chosen, program);
    switch (state_) {
    case TestState::Monitoring:
        onlineSelection_ = 1;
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

std::string TestSession::haltedQuestion() const
{
    // Halted in a block that a step opened, with no breakpoint of its own, the test of another source holds the
    // breakpoints: they stay, and the controller halts at them again. The words name the test whose step it was, or
    // the other test whose breakpoints stay.
    const auto holdsBreakpoints = [this](const CMrvQuelleDoc* other) {
        const TestSession* session = other ? &other->testSession() : nullptr;
        return session && other != &document_ && session->GetTestState() == TestState::BreakpointTest &&
               session->hasBreakpoints() && isOnThisStation(*other);
    };
    const CMrvQuelleDoc* holder = stepOwner_;
    if (!holdsBreakpoints(holder)) {
        const auto found = std::ranges::find_if(theSourceDocuments, holdsBreakpoints);
        holder = found != theSourceDocuments.end() ? *found : nullptr;
    }
    // With breakpoints of its own, only this window's go; the other test's still halt the controller.
    if (!holder)
        return langres::text(hasBreakpoints() ? kHaltedQuestion : kHaltedWithoutBreakpoints);
    return langres::format(hasBreakpoints() ? kHaltedBesideAnotherTest : kHaltedUnderAnotherTest,
                           holder->GetObjectName());
}

void TestSession::OnEndTest()
{
    // F1 on the question at a halt explains the halt and the breakpoints that the answer Yes deletes.
    if (holdsTheHalt() && user().askExplainedBy(command::kBreakpointTest, langres::text(kDebuggerCaption),
                                                haltedQuestion(), Buttons::YesNo, Severity::Warning) != Answer::Yes) {
        noContinue_ = false;
        return;
    }
    endTestsOpenedForItsSteps();
    endTest(TestEnd::Command);
    noContinue_ = false;
    // Nothing reaches the controller through a project that has gone: the line says what is known of it, and why no
    // more is.
    if (const auto folder = document_.folderGoneUnderText())
        user().setStatusText(langres::format(kEndedWithoutFolder, document_.GetObjectName(), host::fromUtf8(*folder)));
}

void TestSession::endTestsOpenedForItsSteps()
{
    // Each ends with its pane posted to close; the list stays as it is meanwhile.
    const std::vector<CMrvQuelleDoc*> documents = theSourceDocuments;
    for (CMrvQuelleDoc* other : documents) {
        TestSession& session = other->testSession();
        if (other != &document_ && session.isOpenedForAStepOf(document_) && session.testView_ &&
            isOnThisStation(*other) && !session.hasBreakpoints() && !session.isHaltedHere())
            session.endTest(TestEnd::Command);
    }
}

void TestSession::RunPendingOnlineCommand()
{
    const int16_t pending = pendingOnlineCommand_;
    if (pending != kPendingMonitoring && pending != kPendingBreakpointTest)
        return;
    // The close that runs it is posted, so the handler cannot come back here before both are cleared.
    if (pending == kPendingMonitoring)
        OnMonitoring();
    else
        OnBreakpointTest();
    pendingOnlineCommand_ = 0;
    onlineSelection_ = 0;
}

void TestSession::MonitorAtCaret(int32_t lineOrCode, int mode, WPARAM flags)
{
    (void)flags;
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
        if (mode == kStatusBySearch && lineOrCode == kSearchBackward)
            first = statusLine_ < 2 ? statusLine_ : statusLine_ - 1;
        else if (mode == kStatusBySearch && lineOrCode == kSearchForward)
            first = statusLine_ >= document_.GetLineCount() ? statusLine_ : statusLine_ + 1;
        else if (mode == kStatusAtLine)
            first = lineOrCode;
        testView_->StatusAtPosition(first, last, mode == kStatusBySearch ? lineOrCode : 0);
        statusLine_ = first;
    } else if (state_ == TestState::BreakpointTest && testView_->isHalted()) {
        statusLine_ = first;
    }
}

} // namespace workbench
