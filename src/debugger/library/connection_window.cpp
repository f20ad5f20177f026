// The connection window: the halts and steps of one controller, and the run commands of the workbench.
#include "debugger/library/block_window.h"

#include "langres/langres.h"
#include "suite/compif/online_link.h"

namespace {

using compif::Status;

constexpr Status kIgnored[] = {host::statusCode(0xFFDE0074), compif::kNoResult, host::statusCode(0xFFDE000B)};
constexpr Status kUnreadableHalt = host::statusCode(0xFFDE008F);

uint32_t obClass()
{
    return static_cast<uint32_t>(objapi::blockType(objapi::BlockKind::Ob));
}

std::string blockNameOf(const AlistCodeAddress& block)
{
    const objapi::BlockKind kind = objapi::blockKindOf(static_cast<objapi::ObjectType>(block.blockClass));
    return objapi::toText(objapi::BlockName{kind, static_cast<uint16_t>(block.blockNumber)});
}

} // namespace

HWND CMrvAsWnd::create(CMRVDebugWindow& frame, CMrvAs& connection)
{
    auto window = std::shared_ptr<CMrvAsWnd>(new CMrvAsWnd(frame, connection));
    CMrvAsWnd* const raw = window.get();
    const HWND handle =
        host::createEndpoint([window](const host::Message& message) { return window->handle(message); });
    connection.SetAsWnd(raw, handle);
    return handle;
}

LRESULT CMrvAsWnd::handle(const host::Message& message)
{
    switch (message.number) {
    case WM_DBG_RUNCONTROL: return runAll(static_cast<DebugMode>(message.wParam));
    case WM_DBG_RESUME: return resume(static_cast<int>(message.lParam));
    case WM_DBG_STEP: return step(static_cast<DebugMode>(message.wParam));
    default:
        if (message.number == breakpointMessage_)
            breakpointEvent(static_cast<uint32_t>(message.wParam));
        return 0;
    }
}

void CMrvAsWnd::breakpointEvent(uint32_t job)
{
    const Status status = alist_read_breakpoint(job, &position_, &event_);
    if (status == compif::kLinkLost)
        return linkLost();
    if (std::ranges::find(kIgnored, status) != std::end(kIgnored))
        return;
    if (status == compif::kBlockReplaced)
        return blockReplaced(job);
    if (status == kUnreadableHalt) {
        if (event_.where.blockClass == obClass())
            frame_.errorBox(debugger::text::kHaltUnreadable, DebuggerHost::Icon::Error,
                            DebuggerHost::Buttons::OkCancel);
        return;
    }
    if (status != compif::kOk && status != compif::kNoList && status != compif::kInsideItem)
        return;
    // A breakpoint's event names no item stepped from; a step's does.
    const bool isBreakpointEvent = event_.from == AlistCodeAddress{};
    if (isBreakpointEvent)
        event_.from = event_.where;
    if (event_.where.blockClass == 0) {
        frame_.errorBox(debugger::text::kHaltUnreadable, DebuggerHost::Icon::Error, DebuggerHost::Buttons::OkCancel);
        runAll(DebugMode::Released);
        return;
    }
    if (status == compif::kOk)
        connection_.SetCurrentBrkPos(connection_.GetBrkpInfOfBpJob(job));

    // A step out that cannot halt in its caller goes on in the block that it left, which the controller enters again
    // only at a later call: the box that refuses the caller says so.
    const bool isStepOut = !isBreakpointEvent && position_.reason == AlistHaltReason::LeftBlock;
    if (isStepOut)
        frame_.setSteppingOutInto(blockNameOf(event_.where));
    // A step into a block whose window cannot open goes on over the call, below: the box that refuses it says so.
    const bool entersAnotherBlock =
        event_.where.blockClass != event_.from.blockClass || event_.where.blockNumber != event_.from.blockNumber;
    const bool isStepIn = !isBreakpointEvent && !isStepOut && entersAnotherBlock;
    if (isStepIn)
        frame_.setSteppingInFrom(blockNameOf(event_.from));
    CMrvFBDebugWindow* const reached = frame_.windowOfBlock(event_.where, &connection_);
    frame_.setSteppingOutInto({});
    frame_.setSteppingInFrom({});
    if (CMrvFBDebugWindow* window = reached) {
        if (position_.list == 0) {
            uint32_t list = window->addressList();
            if (alist_find_command(&event_.where, &list, &position_.index) == compif::kOk ||
                list != window->addressList())
                position_.list = list;
            if (position_.list == 0)
                return;
        }
        connection_.SetBlkWnd4SingelStep(window);
        window->haltEvent(event_, position_, status == compif::kOk && connection_.GetBrkpInfOfBpJob(job));
        return;
    }
    if (isBreakpointEvent) {
        runAll(DebugMode::Released);
        return;
    }
    CMrvFBDebugWindow* stepping = frame_.windowOfBlock(event_.from, &connection_);
    if (!stepping)
        return;
    uint32_t list = stepping->addressList();
    if (alist_find_command(&event_.from, &list, &position_.index) != compif::kOk)
        return;
    position_.list = list;
    stepping->continueStep(position_, event_);
}

// The breakpoint's block was replaced on the controller: its test ends as a monitoring one does. The window's other
// breakpoints, which hear the same, then find it gone.
void CMrvAsWnd::blockReplaced(uint32_t job)
{
    const CMrvBrkPointInfo* const breakpoint = connection_.GetBrkpInfOfBpJob(job);
    const CBlkInfo* const block = breakpoint ? breakpoint->GetBlockInfo() : nullptr;
    if (CMrvFBDebugWindow* window = block ? block->GetFBWnd() : nullptr)
        window->endTestAfter(compif::kBlockReplaced);
}

void CMrvAsWnd::linkLost(CMrvFBDebugWindow* heard)
{
    if (std::exchange(isLossTold_, true)) {
        if (heard)
            heard->endTestAfterToldLoss();
        return;
    }
    std::vector<CMrvFBDebugWindow*> tested;
    for (int i = 0; i < connection_.GetBlkInfoCount(); ++i) {
        CMrvFBDebugWindow* window = connection_.GetBlkInfoOfAs(i)->GetFBWnd();
        if (window && std::ranges::find(tested, window) == tested.end())
            tested.push_back(window);
    }
    if (heard && std::ranges::find(tested, heard) == tested.end())
        tested.push_back(heard);
    CMrvFBDebugWindow* about = connection_.GetCurrentBrkPosFBWnd();
    if (!about)
        about = connection_.GetBlkWnd4SingelStep();
    // Else the person reads the box where they are, when that window's test ends with it.
    DebuggerHost* host = DebuggerHost::current();
    for (CMrvFBDebugWindow* window : tested) {
        if (!about && host && host->isInFront(window->testView()))
            about = window;
    }
    if (!about)
        about = heard;
    for (CMrvFBDebugWindow* window : tested) {
        if (!about && window->mode() != DebugMode::None)
            about = window;
    }
    if (!about)
        return;

    // One name for each test view whose test ends, the one the box stands over first. A test that a step opened, with
    // no block of its own under test, ends with the test of that step unnamed.
    std::vector<std::string> names{about->blockName()};
    std::vector<HWND> views{about->testView()};
    for (CMrvFBDebugWindow* window : tested) {
        const bool isTested = (window == heard || window->mode() != DebugMode::None) &&
                              !(host && host->isOpenedForAStep(window->testView()));
        if (window != about && isTested && std::ranges::find(views, window->testView()) == views.end()) {
            views.push_back(window->testView());
            names.push_back(window->blockName());
        }
    }
    // Another program may have started a new controller by the time the loss is told: the box then says that one
    // runs, rather than send the person to start one.
    const std::optional<compif::ControllerLife> now =
        connection_.onlinePath().empty() ? std::nullopt : compif::controllerLifeOf(connection_.onlinePath());
    const bool isServedAgain =
        now && connection_.controllerProcess() != 0 && now->process != connection_.controllerProcess();
    // A controller switched off takes its name away before its links end; one whose program ended leaves it behind.
    const bool isSwitchedOff = !isServedAgain && !connection_.onlinePath().empty() &&
                               compif::controllerPresence(connection_.onlinePath()) == compif::ControllerPresence::None;
    const auto textOf = [&](uint32_t lost, uint32_t servedAgain, uint32_t off) {
        return CMRVDebugWindow::textOf(isServedAgain ? servedAgain : isSwitchedOff ? off : lost);
    };
    std::string text;
    if (names.size() == 1) {
        text = langres::fill(
            textOf(debugger::text::kLinkLost, debugger::text::kLinkLostServedAgain, debugger::text::kSwitchedOff),
            names);
    } else {
        const std::string list = langres::listOfNames(names);
        text = langres::fill(textOf(debugger::text::kLinkLostOfSeveral, debugger::text::kLinkLostOfSeveralServedAgain,
                                    debugger::text::kSwitchedOffOfSeveral),
                             std::span(&list, 1));
    }
    for (CMrvFBDebugWindow* window : tested) {
        if (window != about)
            window->endTestAfterToldLoss();
    }
    // Told last: closing the windows under its box may delete this connection.
    about->endTestTellingLoss(text);
}

LRESULT CMrvAsWnd::runAll(DebugMode command)
{
    isLossTold_ = false;
    const uint8_t flag = command == DebugMode::Continue ? 0 : 1;
    LRESULT result = 1;
    bool isRefused = false;
    const CMrvFBDebugWindow* handled = nullptr;
    CMrvBrkPntInfoArray& breakpoints = *connection_.GetAsBrkpntArray();
    for (int i = 0; i < breakpoints.GetCount(); ++i) {
        const CBlkInfo* block = breakpoints[i]->GetBlockInfo();
        CMrvFBDebugWindow* window = block ? block->GetFBWnd() : nullptr;
        // A breakpoint whose block has no window has nothing to prepare, and one that its test released stays so,
        // also when that source has gone over to monitoring the block.
        if (!window || window == handled || window->isReleasedByItsTest() || window->isMonitoring())
            continue;
        handled = window;
        result = window->prepareRun(command);
        isRefused = isRefused || result == 0;
    }
    if (isRefused)
        return result;
    const Status status = alist_run(connection_.GetOnlineHandle(), flag);
    if (status != compif::kOk && status != compif::kNotHalted)
        return 0;
    // A window whose breakpoints were all deleted during the halt was not prepared above, yet its halt is over too:
    // from now on only its own look at the station sees a download that replaces its block.
    for (int i = 0; i < connection_.GetBlkInfoCount(); ++i) {
        if (CMrvFBDebugWindow* window = connection_.GetBlkInfoOfAs(i)->GetFBWnd())
            window->leaveHalt();
    }
    return result;
}

LRESULT CMrvAsWnd::resume(int line)
{
    CMrvFBDebugWindow* window = connection_.GetCurrentBrkPosFBWnd();
    if (!window)
        window = connection_.GetBlkWnd4SingelStep();
    if (!window)
        return 1;
    const LRESULT result = window->runToLine(line);
    if (result)
        runAll(DebugMode::RunToLine);
    return result;
}

LRESULT CMrvAsWnd::step(DebugMode command)
{
    CMrvFBDebugWindow* window = frame_.windowOfBlock(event_.where, &connection_);
    if (!window)
        return 0;
    uint32_t list = window->addressList();
    uint16_t index = 0;
    Status status = alist_find_command(&event_.from, &list, &index);
    if (status == compif::kNoList)
        status = alist_find_command(&event_.where, &list, &index);
    // Only an item that starts at the address is found; one that the address falls inside is not where the halt stood.
    if (status != compif::kOk)
        return 0;
    window->singleStep(command, list, index);
    return 0;
}
