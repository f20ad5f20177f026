// Breakpoints, run and single step, as the block window places, installs and follows them.
//
// A step runs one item at a time: each event inside the statement's items steps again, and only the start of another
// statement is reported, with the values that the statement's items left.
#include "debugger/library/block_window.h"
#include "debugger/library/value_text.h"

#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "suite/objapi/trace.h"

namespace {

using compif::Status;

constexpr Status kFailed = -1;
// An install answer from this list counts as installed. takeInstallResult also logs the last of
// them as an error, although the breakpoint stays in place.
constexpr Status kAccepted[] = {compif::kOk, host::statusCode(0xFFDFD027), host::statusCode(0xFFDFD011)};
constexpr Status kRefused = host::statusCode(0xFFDF8001);
// In an install pass one of these stops the rest of the pass from being tried; for a single step
// it gives a warning and the test goes on.
constexpr Status kRejected[] = {compif::kTooManyBreakpoints, host::statusCode(0xFFDFD063)};
// kNotHalted is among them, so releasing the breakpoints of a controller that already runs does
// not end the test.
constexpr Status kRunAccepted[] = {compif::kOk, host::statusCode(0xFFDE000B), host::statusCode(0xFFDFD003),
                                   compif::kNotHalted};
constexpr Status kNotReleased = host::statusCode(0xFFDE0087);
constexpr LPARAM kHaltedAtStep = 0;

template <typename Codes>
bool isOneOf(Status status, const Codes& codes)
{
    return std::ranges::find(codes, status) != std::end(codes);
}

} // namespace

// END_IF, ELSE and END_CASE write a statement record but no code: the next record starts at the same item.
// The controller stands there before the next statement runs, so a halt there is that statement's.
bool CMrvFBDebugWindow::hasCodeOfItsOwn(int statement) const
{
    // The statement given must exist. With records at items 4, 4 and 7, the first has no code of
    // its own, the second has, and so has the third, because nothing follows it.
    const TestStatements& statements = *arrays_.statements;
    const TITestStmt* next = statements.find(statement + 1);
    return !next || next->readAList() != statements.find(statement)->readAList();
}

int CMrvFBDebugWindow::statementAtOrAfter(int line) const
{
    const TestStatements& statements = *arrays_.statements;
    for (int i = 0; i < statements.count(); ++i) {
        if (statements.find(i)->readLine() >= line && hasCodeOfItsOwn(i))
            return i;
    }
    return kNoStatement;
}

int CMrvFBDebugWindow::statementBefore(int statement) const
{
    for (int i = statement - 1; i >= 0; --i) {
        if (hasCodeOfItsOwn(i))
            return i;
    }
    return kNoStatement;
}

bool CMrvFBDebugWindow::isOutsideStatements(int line) const
{
    const TestStatements& statements = *arrays_.statements;
    // The test for an empty table comes first, because the other two read the first and the last
    // record. A line between these two counts as inside, even when no statement stands on it.
    return statements.count() == 0 || line < statements.find(0)->readLine() ||
           line > statements.find(statements.count() - 1)->readLine();
}

void CMrvFBDebugWindow::setStatus(CMrvTIBrkPoint& placed, TI_BRK_STATUS status)
{
    // A repeated status is dropped, except Installed: a breakpoint reinstalled for a changed call
    // environment may have kept that status all along, and the test view must still hear that it
    // is in place.
    if (placed.getStatus() == status && status != TI_BRK_STATUS::Installed)
        return;
    placed.setStatus(status);
    if (host::isAlive(testView_) && !placed.isTemporary())
        host::sendMessage(testView_, {.number = WM_DBG_BPSTATE,
                                      .wParam = static_cast<WPARAM>(placed.getLine()),
                                      .lParam = reinterpret_cast<LPARAM>(&placed)});
}

// Needs the list to exist, which the callers check. The result belongs to the list; null means
// that the line is outside the statements. Without a user breakpoint it makes a temporary one for
// running to a line.
CMrvTIBrkPoint* CMrvFBDebugWindow::place(CMrvBrkPointInfo* breakpoint, int line)
{
    if (isOutsideStatements(line)) {
        note(debugger::text::kBreakpointOutside, line);
        return nullptr;
    }
    note(debugger::text::kBreakpointPlaced, line);
    const int statement = statementAtOrAfter(line);
    const uint16_t trigger = statement == kNoStatement ? 0 : arrays_.statements->find(statement)->readAList();
    CMrvTIBrkPoint* placed = nullptr;
    if (breakpoint) {
        placed = breakpoint->GetDebugBrkInfo();
        // The user's breakpoint may point to an element that is not in this window's list, so
        // membership is checked before the element is used. If it is not in the list, a new
        // element is made and linked.
        if (placed && breakpoints_->contains(placed)) {
            // A reused one takes the new place, and leaves its old one.
            std::unique_ptr<CMrvTIBrkPoint> moved = breakpoints_->unlink(*placed);
            moved->setLine(line);
            moved->setTriggerAList(trigger);
            placed = breakpoints_->add(std::move(moved));
        } else {
            placed = breakpoints_->add(std::make_unique<CMrvTIBrkPoint>(line, trigger));
            breakpoint->SetDebugBrkInfo(placed);
        }
        breakpoint->SetLine(line);
    } else {
        // When the block gives no user breakpoint for the line, the placed one stays without an
        // owner. The install code allows for that: environmentOf then passes the mode alone.
        CMrvBrkPointInfo* temporary = blockInfo_->SetBreakPointAtLine(line, TI_BRK_MODE::Temporary);
        placed = breakpoints_->add(std::make_unique<CMrvTIBrkPoint>(line, trigger));
        if (temporary) {
            temporary->SetDebugBrkInfo(placed);
            if (connection)
                connection->AddBrkPntInfo(temporary);
        }
    }
    placed->setType(kCodeBreakpoint);
    // The window's mode decides, so setBreakpoint and runToLine set it before they call this. It
    // has to be stored before the status below, because setStatus tells the test view nothing of a
    // temporary breakpoint.
    placed->setMode(mode_ == DebugMode::PlacingTemporary ? TI_BRK_MODE::Temporary : TI_BRK_MODE::Normal);
    // One whose call environment changed is taken by the install pass at any status, and is told of once installed.
    if ((!breakpoint || breakpoint->IsActive()) && placed->getStatus() != TI_BRK_STATUS::Active)
        setStatus(*placed, TI_BRK_STATUS::Active);
    return placed;
}

// Moves the user's breakpoint to a statement with code, then places it, wakes an inactive one
// there, replaces a modified one or takes the existing one away. The controller hears of a new one
// at the next install pass.
void CMrvFBDebugWindow::setBreakpoint(CMrvBrkPointInfo* breakpoint, int line)
{
    if (!breakpoints_ || !breakpoint)
        return;
    if (breakpoint->IsDeleted()) {
        removeBreakpoint(breakpoints_->selectForLine(line));
        return;
    }
    if (connection)
        connection->AddBrkPntInfo(breakpoint);
    int snapped = line;
    int editLine = line;
    // This value serves the test for zero below; place works out the trigger item itself. The line
    // number stands in for it when no statement with code follows.
    uint16_t trigger = static_cast<uint16_t>(line);
    if (const int statement = statementAtOrAfter(line); statement != kNoStatement) {
        const TestStatements& statements = *arrays_.statements;
        snapped = statements.find(statement)->readLine();
        trigger = statements.find(statement)->readAList();
        if (const int before = statementBefore(statement); snapped != line && before != kNoStatement)
            editLine = statements.find(before)->readLine() + 1;
    }
    if (trigger == 0)
        return;
    breakpoint->SetLine(snapped);
    breakpoint->SetEditLine(editLine);
    if (CMrvTIBrkPoint* existing = breakpoints_->selectForLine(snapped)) {
        // Waking it changes the status alone; the next install pass picks it up because it is
        // Active.
        if (existing->getStatus() == TI_BRK_STATUS::Inactive && breakpoint->IsActive()) {
            setStatus(*existing, TI_BRK_STATUS::Active);
            return;
        }
        if (breakpoint->IsDeleted() || breakpoint->IsInActive() || editLine != snapped) {
            removeBreakpoint(existing);
            if (!breakpoint->IsInActive())
                breakpoint->DoDelete();
            return;
        }
        // An unmodified breakpoint that already stands here needs nothing. A modified one is
        // removed and placed afresh below, with its flag cleared so that the next call does not
        // replace it again.
        if (!breakpoint->IsModified())
            return;
        removeBreakpoint(existing);
        breakpoint->SetModified(false);
        breakpoint->SetLine(snapped);
    }
    mode_ = DebugMode::SettingBreakpoint;
    place(breakpoint, snapped);
}

// Null and elements of another list are ignored, so callers may pass the result of a search
// directly. After a removal the pointer must not be used again.
void CMrvFBDebugWindow::removeBreakpoint(CMrvTIBrkPoint* placed, bool withNote)
{
    if (!placed || !breakpoints_ || !breakpoints_->contains(placed))
        return;
    // The controller's breakpoint has to go while its handle is still at hand, since the element
    // that holds it is freed below.
    if (placed->isInstalled())
        destroyInstalled(*placed);
    placed->setStatus(TI_BRK_STATUS::Active);
    // Read before the unlink: the owner that unlink returns is discarded, which frees the element,
    // and the note still needs the line.
    const int line = placed->getLine();
    // The very element goes, not the first one of its line; it unlinks its user breakpoint as it ends.
    breakpoints_->unlink(*placed);
    if (withNote)
        note(debugger::text::kBreakpointRemoved, line);
}

bool CMrvFBDebugWindow::destroyInstalled(CMrvTIBrkPoint& placed)
{
    // The destroy call gets the address of the other copy and may change it; this one keeps the
    // value for the comparison with the user's breakpoint. The handle is cleared even when the
    // controller refuses.
    const uint32_t installed = placed.getBrkPointAgHandle();
    uint32_t handle = installed;
    const bool isDestroyed = alist_destroy_breakpoint(&handle) == compif::kOk;
    placed.setBrkPointAgHandle(0);
    // The user's breakpoint no longer names a breakpoint of the controller, so its owner may free it.
    CMrvBrkPointInfo* const owner = placed.getBrkInfo();
    if (owner && owner->GetBPHandle() == static_cast<int32_t>(installed))
        owner->SetBPHandle(0);
    return isDestroyed;
}

void CMrvFBDebugWindow::removeAll(bool temporaryOnly)
{
    if (!breakpoints_)
        return;
    for (CMrvTIBrkPoint* placed = breakpoints_->firstBrkPoint(); placed;) {
        // Fetched before the removal, which frees the current element.
        CMrvTIBrkPoint* const next = placed->getNextElem();
        if (!temporaryOnly || placed->isTemporary())
            removeBreakpoint(placed);
        placed = next;
    }
}

// One pass over the placed breakpoints. Once the controller has rejected one, it takes no more: the rest of the
// pass stays inactive, and the pass still counts as done.
LRESULT CMrvFBDebugWindow::installBreakpoints()
{
    if (!breakpoints_)
        return 1;
    // The test ends with its box once this command is done; nothing is installed into a block that is gone.
    if (isReplacedUnwatched()) {
        host::postMessage(handle_, {.number = host::kTimerMessage, .wParam = kReplacementTimer});
        return 1;
    }
    // Collects the handles of this pass alone, for releaseInstalled. Breakpoints installed by an
    // earlier pass are not released a second time.
    installed_.clear();
    bool isRejected = false;
    for (CMrvTIBrkPoint* placed = breakpoints_->firstBrkPoint(); placed;) {
        // Fetched first, because installing can remove the current element: takeInstallResult
        // takes a rejected temporary breakpoint out of the list.
        CMrvTIBrkPoint* const next = placed->getNextElem();
        if (isToBeInstalled(*placed)) {
            // With A, B and C active and B rejected, A stays installed, C turns inactive without
            // the controller being asked, and the pass returns 1. A failure leaves at once with 0,
            // as the window may be closing.
            if (isRejected)
                setStatus(*placed, TI_BRK_STATUS::Inactive);
            else if (const InstallOutcome outcome = installOne(*placed); outcome == InstallOutcome::Failed)
                return 0;
            else
                isRejected = outcome == InstallOutcome::Rejected;
        }
        placed = next;
    }
    // Comes after the loop and also after a rejection, so that those installed before the rejected
    // one can halt the controller.
    if (!releaseInstalled())
        return 0;
    if (!isRejected) {
        breakpoints_->relSelectedBrkPoint();
        // Looks at the whole list and not at this pass, so the note also appears when all of them
        // were installed earlier.
        bool isAnyInstalled = false;
        for (CMrvTIBrkPoint* placed = breakpoints_->firstBrkPoint(); placed; placed = placed->getNextElem())
            isAnyInstalled = isAnyInstalled || placed->isInstalled();
        if (isAnyInstalled)
            note(debugger::text::kBreakpointsInstalled);
    }
    return 1;
}

bool CMrvFBDebugWindow::isToBeInstalled(const CMrvTIBrkPoint& placed)
{
    const CMrvBrkPointInfo* const owner = placed.getBrkInfo();
    return placed.getStatus() == TI_BRK_STATUS::Active || (owner && owner->IsActiveandChanged());
}

AlistCallEnvironment CMrvFBDebugWindow::environmentOf(const CMrvTIBrkPoint& placed)
{
    const auto mode = static_cast<uint16_t>(placed.getMode());
    const CMrvBrkPointInfo* const owner = placed.getBrkInfo();
    if (!owner || placed.isTemporary())
        return AlistCallEnvironment{mode};
    const CallEnvironment& wanted = owner->environment;
    // The records are built anew in the member for each breakpoint, so the result is to be used
    // before the next call. installOne hands it to the controller straight away.
    return breakpointEnvironment_.build(wanted.effectivePath(), wanted.effectiveCondition(), mode);
}

void CMrvFBDebugWindow::dropReplaced(CMrvTIBrkPoint& placed)
{
    const CMrvBrkPointInfo* const owner = placed.getBrkInfo();
    // Without a change, or without a handle, there is nothing to replace. The status is left as it
    // is; the handle that takeInstallResult stores takes the place of this one.
    if (!owner || !owner->IsActiveandChanged() || !placed.getBrkPointAgHandle())
        return;
    uint32_t previous = placed.getBrkPointAgHandle();
    alist_destroy_breakpoint(&previous);
    placed.setBrkPointAgHandle(0);
}

CMrvFBDebugWindow::InstallOutcome CMrvFBDebugWindow::installOne(CMrvTIBrkPoint& placed)
{
    const AlistCallEnvironment environment = environmentOf(placed);
    dropReplaced(placed);
    uint32_t handle = 0;
    // Halts are delivered to the connection's window and not to this one; it passes them on
    // through haltEvent.
    const HWND window = connection ? connection->GetAsWndHandle() : 0;
    const Status created = alist_create_code_bp(online, window, breakpoints_->getCurrAList(), placed.getTriggerAList(),
                                                &environment, &handle);
    if (created != compif::kOk) {
        // The box's loop may close the window, so what follows uses local values alone. An answer
        // of kFailed passes 0 instead of a text id.
        resetAndClose(created == kFailed ? 0 : debugger::text::kBreakpointNotInstalled);
        if (created == compif::kNoStepHere)
            alist_destroy_breakpoint(&handle);
        return InstallOutcome::Failed;
    }
    return takeInstallResult(placed, handle, alist_install_breakpoint(handle));
}

CMrvFBDebugWindow::InstallOutcome CMrvFBDebugWindow::takeInstallResult(CMrvTIBrkPoint& placed, uint32_t handle,
                                                                       Status installing)
{
    if (isOneOf(installing, kAccepted)) {
        if (installing == host::statusCode(0xFFDFD011))
            AUTLogErrorNumber(installing, 3, nullptr);
        // The element and the user's breakpoint get the same handle; destroyInstalled compares the
        // two later, before it clears the user's.
        placed.setBrkPointAgHandle(handle);
        if (CMrvBrkPointInfo* const owner = placed.getBrkInfo())
            owner->SetBPHandle(static_cast<int32_t>(handle));
        setStatus(placed, TI_BRK_STATUS::Installed);
        installed_.push_back(handle);
        return InstallOutcome::Installed;
    }
    // From here on the answer was no acceptance. The handle has not been stored anywhere, so it is
    // destroyed here or it would be lost.
    alist_destroy_breakpoint(&handle);
    if (isOneOf(installing, kRejected)) {
        frame_.errorBox(debugger::text::kBreakpointRejected);
        resetMonitoring();
        // A rejected temporary breakpoint has no further use and is freed, so the caller must not
        // touch it again. The user's own stays in the list as inactive and can be woken by
        // setBreakpoint.
        if (placed.isTemporary())
            removeBreakpoint(&placed, false);
        else
            setStatus(placed, TI_BRK_STATUS::Inactive);
        return InstallOutcome::Rejected;
    }
    // This answer fails the run command but leaves the window open; the other failures end the
    // test.
    if (installing == kRefused) {
        frame_.errorBox(debugger::text::kBreakpointRefused);
        resetMonitoring();
    } else {
        resetAndClose(installing == kFailed ? 0 : debugger::text::kBreakpointNotInstalled);
    }
    return InstallOutcome::Failed;
}

bool CMrvFBDebugWindow::releaseInstalled()
{
    // With nothing installed in this pass there is no call at all. Otherwise the job list points
    // into installed_, which must stay unchanged until the call returns.
    if (installed_.empty())
        return true;
    const AlistJobList jobs{static_cast<uint16_t>(installed_.size()), installed_.data()};
    const Status status = alist_release_breakpoints(&jobs);
    if (status == compif::kOk || status == kNotReleased)
        return true;
    resetAndClose(debugger::text::kBreakpointsNotReleased);
    return false;
}

// Takes the breakpoints from the controller but keeps the user's own in the list as Active, so
// that the next install pass finds them again. Temporary ones are dropped.
LRESULT CMrvFBDebugWindow::releaseBreakpoints(WPARAM doNotContinue)
{
    isStepOutOfBlock_ = false;
    bool wasSelected = false;
    if (breakpoints_) {
        wasSelected = breakpoints_->getSelectedBrkPoint() != nullptr;
        // With this set, isReplacedUnwatched stays false, although the loop below leaves no
        // installed breakpoint to watch the block.
        isHalted_ = true;
        for (CMrvTIBrkPoint* placed = breakpoints_->firstBrkPoint(); placed;) {
            CMrvTIBrkPoint* const next = placed->getNextElem();
            if (placed->isInstalled()) {
                if (!destroyInstalled(*placed) && !isClosed_)
                    resetAndClose(debugger::text::kBreakpointNotDestroyed);
                setStatus(*placed, TI_BRK_STATUS::Active);
                if (placed->isTemporary())
                    removeBreakpoint(placed, false);
            }
            placed = next;
        }
    }
    alist_list_breakpoints(nullptr);
    // The controller runs on when the caller passed 0, this window stands at a halt that haltEvent
    // marked as Released, and there is a connection. In any other case it is left as it is.
    if (doNotContinue == 0 && mode_ == DebugMode::Released && online) {
        if (!isOneOf(alist_run(online, 0), kRunAccepted)) {
            resetAndClose(debugger::text::kCannotRun);
            return 0;
        }
    }
    if (wasSelected && breakpoints_)
        breakpoints_->relSelectedBrkPoint();
    if (!isClosed_)
        note(debugger::text::kBreakpointsReleased);
    return 0;
}

LRESULT CMrvFBDebugWindow::prepareRun(DebugMode command)
{
    mode_ = command;
    isStatusMode_ = command == DebugMode::Status;
    if (command == DebugMode::Continue || command == DebugMode::ContinueArmed) {
        breakLine_ = 0;
        // A step that is still running goes on with its own state: there is no install pass, and
        // the mark that it left its block is kept.
        if (isStepping_)
            return 1;
    }
    isStepOutOfBlock_ = false;
    return installBreakpoints();
}

LRESULT CMrvFBDebugWindow::runToLine(int line)
{
    isStepOutOfBlock_ = false;
    if (isOutsideStatements(line)) {
        note(debugger::text::kRunToOutside, line);
        return 0;
    }
    note(debugger::text::kRunningToLine, line);
    const TITestStmt* statement = arrays_.statements->find(statementAtOrAfter(line));
    if (!statement)
        return 0;
    const int snapped = statement->readLine();
    // reportBreakpoint finds the temporary breakpoint again by this line, so it has to be the line
    // of the statement and not the one asked for.
    breakLine_ = snapped;
    if (!breakpoints_)
        return 0;
    CMrvTIBrkPoint* existing = breakpoints_->selectForLine(snapped);
    if (!existing)
        existing = breakpoints_->select4ItemPos(statement->readAList());
    // An active or installed breakpoint at the line or the item halts there anyway, so no second
    // one is placed. An inactive one would not halt, and the temporary breakpoint is then added
    // beside it.
    if (existing && existing->getStatus() != TI_BRK_STATUS::Inactive)
        return 1;
    // The mode changes twice: place reads this one to make the breakpoint temporary, and RunToLine
    // afterwards tells haltEvent and reportBreakpoint what the halt belongs to.
    mode_ = DebugMode::PlacingTemporary;
    if (CMrvTIBrkPoint* placed = place(nullptr, snapped))
        placed->setMode(TI_BRK_MODE::Temporary);
    mode_ = DebugMode::RunToLine;
    return 1;
}

void CMrvFBDebugWindow::singleStep(DebugMode command, uint32_t, uint16_t)
{
    mode_ = command;
    // The step starts at stepAddress_ and stepIndex_, where the last halt left them. While a step
    // is running, a further command changes the mode and sends nothing.
    if (std::exchange(isStepping_, true))
        return;
    if (command != DebugMode::StepOver && command != DebugMode::StepInto)
        return;
    isRangeInBlock_ = true;
    const TestStatements& statements = *arrays_.statements;
    stepLine_ = 0;
    for (int i = 0; i < statements.count(); ++i) {
        const TITestStmt* next = statements.find(i + 1);
        // Records without code share the item, so the last one at the halt position names the
        // line. The line stays 0 when the position is not the start of a statement.
        if (statements.find(i)->readAList() == stepIndex_ && (!next || next->readAList() != stepIndex_)) {
            stepLine_ = statements.find(i)->readLine();
            break;
        }
    }
    prepareStepValues();
    stepLow_ = stepHigh_ = stepIndex_;
    for (const TITestStmt* statement : statements) {
        if (statement->readLine() <= stepLine_)
            continue;
        if (statement->readAList() >= stepLow_) {
            stepHigh_ = static_cast<uint16_t>(statement->readAList() - 1);
            break;
        }
        stepHigh_ = statement->readAList();
    }
    stepData_.clear();
    // Kept for the whole step, since stepAgain sends it with each further item; continueStep
    // clears it.
    stepInto_ = command == DebugMode::StepInto;
    const Status status = stepController();
    if (status == compif::kOk)
        return;
    // The item cannot be stepped, so the controller runs on instead. isStepping_ stays set, and
    // the next event is handled as part of this step.
    if (status == compif::kNoStepHere) {
        if (alist_run(online, 1) == compif::kOk)
            return;
        resetAndClose(debugger::text::kCannotRun);
    } else if (isOneOf(status, kRejected)) {
        frame_.errorBox(debugger::text::kNoStepNow, DebuggerHost::Icon::Warning);
    } else {
        frame_.errorBox(debugger::text::kStepRefused);
    }
    // The step has not begun. Were isStepping_ left set, the next step command would return at
    // once.
    stepData_.clear();
    isStepping_ = false;
}

void CMrvFBDebugWindow::prepareStepValues()
{
    firstLine_ = stepLine_;
    lastLine_ = stepLine_;
    for (const TITestStmt* statement : *arrays_.statements) {
        if (statement->readLine() > stepLine_) {
            lastLine_ = statement->readLine();
            break;
        }
    }
    prepareValues();
}

void CMrvFBDebugWindow::haltEvent(const AlistBreakEvent& event, const AlistPosition& position, bool isBreakpointHalt)
{
    if (isBreakpointHalt && isStepping_) {
        isStepping_ = isStepOutOfBlock_ = false;
        stepData_.clear();
    }
    haltingBreakpoint_ = isBreakpointHalt ? std::optional(position.index) : std::nullopt;
    const bool isOtherBlock =
        event.where.blockClass != event.from.blockClass || event.where.blockNumber != event.from.blockNumber;
    if (isOtherBlock) {
        // A monitored block that the step came into is of the breakpoint test from now on, as its source says; so are
        // its breakpoints, which the next run command installs, also where its source had released them before.
        if (mode_ == DebugMode::Status)
            endStatusForStep();
        // Must be worked out before the mode is reset below. isReplacedUnwatched needs the mark,
        // because the mode None alone would not show that a breakpoint test is going on.
        isSteppedInto_ = isSteppedInto_ || isBreakpointMode() || mode_ == DebugMode::Status;
        isStatusMode_ = isReleasedByItsTest_ = false;
        mode_ = DebugMode::None;
    } else if (!connection || connection->GetBlkWnd4SingelStepPrevious() != this) {
        // A halt within the block that did not follow a step of this window is taken as a
        // breakpoint's; the next test then clears the step state, and stepContinuation ends in
        // reportBreakpoint.
        mode_ = DebugMode::Released;
    }
    if (mode_ == DebugMode::Released || mode_ == DebugMode::RunToLine) {
        isStepping_ = isStepOutOfBlock_ = false;
    } else if (!isStepping_) {
        results_.clear();
        isStepping_ = true;
        stepAddress_ = addressList_;
        uint16_t index = position.index;
        for (const TITestStmt* statement : *arrays_.statements) {
            // Rounds the position up to the start of a statement. With statements at 4 and 9, a
            // position of 6 gives 9 and the range 8 to 8: stepContinuation then finds 6 inside the
            // first statement and steps on. A position of 9 lies outside the range and is
            // reported.
            if (statement->readAList() >= index) {
                index = statement->readAList();
                break;
            }
        }
        stepIndex_ = index;
        stepLow_ = stepHigh_ = static_cast<uint16_t>(index - 1);
        // A step out of a called block comes back inside the statement that called it, which this window did not
        // step before: the rest of that statement gives the values of its line, as if the step had begun there. A
        // call with nothing left to do after it comes back at the start of the next statement, and its line is the
        // one before that.
        const bool isOutOfCall = position.reason == AlistHaltReason::LeftBlock;
        int calling = 0;
        for (const TITestStmt* statement : *arrays_.statements) {
            if (statement->readAList() == position.index) {
                if (!isOutOfCall)
                    calling = 0;
                break;
            }
            if (statement->readAList() > position.index)
                break;
            calling = statement->readLine();
        }
        if (!isBreakpointHalt && calling != 0) {
            stepLine_ = calling;
            prepareStepValues();
        }
    }
    stepContinuation(position, event);
}

void CMrvFBDebugWindow::continueStep(const AlistPosition& position, const AlistBreakEvent& event)
{
    // The rest of the step goes over calls, whatever the command was, and its end is reported
    // without a breakpoint.
    stepInto_ = 0;
    haltingBreakpoint_.reset();
    stepContinuation(position, event);
}

int32_t CMrvFBDebugWindow::stepController()
{
    // Registered before the step is sent, so that the connection can lead the event back to this
    // window; haltEvent asks it which window stepped before.
    if (connection)
        connection->SetBlkWnd4SingelStep(this);
    uint32_t job = 0;
    return alist_step(online, connection ? connection->GetAsWndHandle() : 0, stepAddress_, stepIndex_, stepInto_, &job);
}

void CMrvFBDebugWindow::stepAgain(StepRefusal refusal)
{
    const Status status = stepController();
    if (status == compif::kOk)
        return;
    if (status == compif::kNoStepHere) {
        if (alist_run(online, 1) != compif::kOk)
            resetAndClose(debugger::text::kCannotRun);
        return;
    }
    if (refusal == StepRefusal::ResetAndClose)
        resetAndClose(debugger::text::kStepRefused);
    else
        frame_.errorBox(debugger::text::kStepRefused);
}

void CMrvFBDebugWindow::stepContinuation(const AlistPosition& position, const AlistBreakEvent& event)
{
    // The event brings the result of the item that has just run, while its position is already the
    // next one. Values are therefore matched against the old index.
    const uint16_t previous = stepIndex_;
    stepAddress_ = position.list;
    stepIndex_ = position.index;
    const TestStatements& statements = *arrays_.statements;
    // No record follows the last statement to close its range. If it starts at item 20 and the
    // step stands at 21, the upper end becomes 21, and the step goes on to the end of the block.
    if (statements.count() > 0 && stepIndex_ > statements.find(statements.count() - 1)->readAList())
        stepHigh_ = std::max(stepHigh_, stepIndex_);

    if (isStepping_) {
        if (position.reason == AlistHaltReason::LeftBlock)
            isStepOutOfBlock_ = true;
        for (TIResultElem& element : results_) {
            if (element.addressListIndex == previous) {
                // A Bool result is in the status word and not in the value. When the same item
                // runs more than once, the last result remains.
                element.rawValue = element.dataType == static_cast<uint8_t>(debugger::ValueType::Bool)
                                       ? (event.statusWord & kAlistOperandBit ? 1U : 0U)
                                       : event.value;
                element.isValid = true;
            }
            for (const NamePart& part : element.namePath) {
                for (size_t i = 0; i < part.indexCount; ++i) {
                    // An index is remembered even if its item is no monitored value itself;
                    // reportHalt puts it into the names.
                    if (part.indices[i].kind == IndexSlot::Kind::Item && part.indices[i].key == previous)
                        stepData_[previous] = event.value;
                }
            }
        }
        if (stepIndex_ >= stepLow_ && stepIndex_ <= stepHigh_) {
            stepAgain(StepRefusal::Keep);
            return;
        }
        int line = stepLine_;
        for (int i = 0; i < statements.count(); ++i) {
            const uint16_t start = statements.find(i)->readAList();
            const TITestStmt* next = statements.find(i + 1);
            // A jump has led into the middle of another statement. With starts at 4, 9 and 15,
            // arriving at 11 sets the range 11 to 14, and the step goes on until it leaves that
            // too.
            if (next && stepIndex_ > start && stepIndex_ < next->readAList()) {
                stepLow_ = stepIndex_;
                if (next->readAList() != 0)
                    stepHigh_ = static_cast<uint16_t>(next->readAList() - 1);
                stepAgain(StepRefusal::ResetAndClose);
                return;
            }
            // The last record at an item is the one that counts, by the same rule as
            // hasCodeOfItsOwn. If its line is 0, the following record supplies line and item.
            if (stepIndex_ == start && (!next || next->readAList() != start)) {
                line = statements.find(i)->readLine();
                if (line == 0 && next) {
                    line = next->readLine();
                    stepIndex_ = next->readAList();
                }
                break;
            }
        }
        // Saved before stepLine_ moves on: the values belong to the statement that ran, while the
        // halt is shown at the next one.
        const int executed = stepLine_;
        stepLine_ = line;
        reportHalt(executed);
        return;
    }
    // No step is running, but an earlier one left its block. The breakpoints are installed and the
    // controller runs on, and this event is not reported.
    if (std::exchange(isStepOutOfBlock_, false)) {
        if (prepareRun(DebugMode::BreakpointTest) != 0)
            alist_run(online, 1);
        return;
    }
    reportBreakpoint(stepIndex_);
}

void CMrvFBDebugWindow::postCpuState()
{
    uint8_t state = 0;
    if (connection && connection->IsEnrollCondition() && tis_poll_condition(online, &state) == compif::kOk)
        host::sendMessage(testView_, {.number = WM_DBG_CPUSTATE, .wParam = state, .lParam = 1});
}

void CMrvFBDebugWindow::reportHalt(int executedLine)
{
    firstLine_ = stepLine_;
    lastLine_ = stepLine_ + 1;
    postRange();
    // Has to come before the entries are made, whose names contain the indices. A loaded
    // 0x0000FFFF becomes -1; an index whose item did not run keeps its expression.
    for (TIResultElem& element : results_) {
        for (NamePart& part : element.namePath) {
            for (size_t i = 0; i < part.indexCount; ++i) {
                IndexSlot& slot = part.indices[i];
                if (slot.kind == IndexSlot::Kind::Item) {
                    if (const auto found = stepData_.find(static_cast<uint16_t>(slot.key)); found != stepData_.end())
                        slot.take(IndexSlot::indexOf(found->second));
                }
            }
        }
    }
    postCpuState();
    // A breakpoint's halt is told with the breakpoint, whose call environment may have chosen the call.
    const std::optional<uint16_t> item = std::exchange(haltingBreakpoint_, std::nullopt);
    const CMrvTIBrkPoint* halting = item && breakpoints_ ? breakpoints_->select4ItemPos(*item) : nullptr;
    host::sendMessage(testView_, {.number = WM_DBG_HALTED,
                                  .wParam = handle_,
                                  .lParam = halting ? reinterpret_cast<LPARAM>(halting) : kHaltedAtStep});
    if (connection)
        connection->SetCurrentBrkPosFBWnd(this);
    // An operand that the step passed over (a jump, a branch not taken) has no value from the controller: it goes
    // out without a text, so that no number stands beside it that the controller never held.
    std::vector<DBG_VALUE_ENTRY> entries;
    for (const TIResultElem& element : results_)
        entries.push_back(entryOf(element, element.isValid, executedLine));
    if (!entries.empty())
        postValues(std::move(entries));
    stepData_.clear();
    // Frees the window for the next step command, which singleStep would otherwise ignore.
    isStepping_ = false;
}

void CMrvFBDebugWindow::reportBreakpoint(uint16_t index)
{
    CMrvTIBrkPoint* placed = breakpoints_ ? breakpoints_->select4ItemPos(index) : nullptr;
    // A halt at an item where this window has placed nothing is not reported.
    if (!placed)
        return;
    stepLine_ = placed->getLine();
    firstLine_ = stepLine_;
    lastLine_ = stepLine_ + 1;
    postRange();
    if (placed->isTemporary() && placed->getStatus() != TI_BRK_STATUS::Inactive)
        placed->setStatus(TI_BRK_STATUS::Inactive);
    CMrvTIBrkPoint* reported = placed;
    // Running to a line is over at whichever breakpoint halts first, so the temporary target is
    // removed even when another one was hit.
    if (mode_ == DebugMode::RunToLine) {
        // An inactive breakpoint may stand on the same line ahead of it.
        CMrvTIBrkPoint* target = breakpoints_->selectForIndex(0);
        while (target && !(target->isTemporary() && target->getLine() == breakLine_))
            target = target->getNextElem();
        if (target) {
            // The target is freed below. The test view therefore gets 0 in place of a pointer to
            // it.
            if (target == placed)
                reported = nullptr;
            // Its user breakpoint must no longer name the controller's breakpoint either: deleted later, it would
            // otherwise wait for ever for the debugger to let go of it.
            if (target->getBrkPointAgHandle())
                destroyInstalled(*target);
            // Set after destroyInstalled, which removeBreakpoint would no longer call for an
            // inactive breakpoint.
            target->setStatus(TI_BRK_STATUS::Inactive);
            removeBreakpoint(target, false);
        }
    }
    postCpuState();
    host::sendMessage(testView_,
                      {.number = WM_DBG_HALTED, .wParam = handle_, .lParam = reinterpret_cast<LPARAM>(reported)});
    if (connection)
        connection->SetCurrentBrkPosFBWnd(this);
    isHalted_ = true;
}

bool CMrvFBDebugWindow::hasInstalledBreakpoint() const
{
    for (const CMrvTIBrkPoint* placed = breakpoints_ ? breakpoints_->firstBrkPoint() : nullptr; placed;
         placed = placed->getNextElem()) {
        if (placed->isInstalled())
            return true;
    }
    return false;
}

bool CMrvFBDebugWindow::isCodeReplaced() const
{
    constexpr objapi::Attribute kCodeStamp =
        objapi::headerAttribute(objapi::BlockPart::Code, objapi::HeaderField::CodeStamp);
    // Another program's download is seen only by a set of its own.
    const objapi::ScopedSet fresh(objapi::set_mode::kRead);
    // Each lookup that finds nothing leads to 0, and the answer is then false: a block that is
    // missing from the station does not count as replaced. Any different stamp does, whether later
    // or earlier.
    const HObject folder = objapi::objectOf(programFolder_);
    const HObject station = folder ? objapi::programObjectsOf(folder).station : 0;
    const HObject block = station ? objapi::findBlock(station, loadedBlock_) : 0;
    const auto stamp = block ? objapi::stampAttribute(block, kCodeStamp) : std::nullopt;
    return stamp && *stamp != codeStamp_;
}

bool CMrvFBDebugWindow::isBreakpointMode() const
{
    return mode_ != DebugMode::None && mode_ != DebugMode::Status;
}

// An installed breakpoint hears of the replacement from the controller, and a halted controller takes no download.
// A window that a step came into from another block is of the breakpoint test too, though its mode says none.
bool CMrvFBDebugWindow::isReplacedUnwatched() const
{
    const bool isBreakpointTest = isBreakpointMode() || (mode_ == DebugMode::None && isSteppedInto_);
    // isCodeReplaced stands last because it opens an object set and reads the project; the tests
    // before it spare that work.
    return !isClosed_ && isBreakpointTest && !isHalted_ && codeBlock_ && !hasInstalledBreakpoint() && isCodeReplaced();
}

void CMrvFBDebugWindow::endIfReplacedUnwatched()
{
    // The timer comes again once the host's download has said whether the controller took the blocks.
    if (DebuggerHost* host = DebuggerHost::current(); host && host->isDownloading())
        return;
    if (isReplacedUnwatched())
        endTestAfter(compif::kBlockReplaced);
}
