// The hidden frame: the entry point, the attach of block windows, the idle release, the operating state of each
// controller and the connections.
#include "debugger/library/block_window.h"
#include "langres/langres.h"
#include "suite/compif/online_link.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/project.h"
#include "suite/online/h_system.h"

#include <algorithm>

namespace {

// Both values go out as the long parameter of WM_DBG_CPUSTATE and tell the test view how to take
// the word beside them: 1 makes it an operating state, 0 does not.
constexpr uint32_t kStateOfCpu = 1;
constexpr uint32_t kTextOfCpu = 0;

/// The online interface's messages, registered as the library loads. A connection window registers its own again as
/// it is made, and gets the same number.
struct RegisteredMessages {
    uint32_t status;
    uint32_t breakpoint;
};
const RegisteredMessages theRegisteredMessages{host::registerMessage(compif::kStatusMessageName),
                                               host::registerMessage(compif::kBreakpointMessageName)};

/// How a controller stands, as its connection's condition job learns it.
struct Condition {
    bool isEnrolled = false;
    bool isKnown = false;
    uint8_t state = 0;
};

// The job is polled only when it is enrolled. Without a job, or when the poll fails, isKnown stays
// false, and postCondition then does not present the word as a state.
Condition conditionOf(uint32_t online, bool isEnrolled)
{
    Condition condition{.isEnrolled = isEnrolled};
    condition.isKnown = isEnrolled && tis_poll_condition(online, &condition.state) == compif::kOk;
    return condition;
}

void postCondition(HWND testView, const Condition& condition)
{
    if (!host::isAlive(testView))
        return;
    // Three cases go out. An enrolled job that was polled sends its state with 1, an enrolled job
    // whose poll failed sends the state field with 0, and no job sends kTextStateUnavailable with
    // 0.
    const WPARAM shown = condition.isEnrolled ? condition.state : kTextStateUnavailable;
    host::postMessage(
        testView, {.number = WM_DBG_CPUSTATE, .wParam = shown, .lParam = condition.isKnown ? kStateOfCpu : kTextOfCpu});
}

} // namespace

HWND InitDebugger(HWND mainWindow)
{
    CMRVDebugWindow& frame = CMRVDebugWindow::instance();
    // The first call also constructs the frame, through instance(). The answer is 0 when its
    // endpoint is not alive or when a main window that still lives has already taken it, so a
    // second caller cannot replace the first.
    if (!host::isAlive(frame.handle()) || frame.isInitialised())
        return 0;
    frame.initialise(mainWindow);
    return frame.handle();
}

uint32_t CMRVDebugWindow::statusMessage()
{
    return theRegisteredMessages.status;
}

CMRVDebugWindow& CMRVDebugWindow::instance()
{
    static CMRVDebugWindow frame;
    return frame;
}

// The endpoint's handler keeps a pointer to this object, which must therefore stay where it is.
// The static in instance() gives it one address for the rest of the process.
CMRVDebugWindow::CMRVDebugWindow()
    : handle_(host::createEndpoint([this](const host::Message& message) { return handle(message); })),
      conditionMessage_(host::registerMessage(compif::kConditionMessageName))
{
}

std::string CMRVDebugWindow::textOf(uint32_t id)
{
    // The host's text goes first. An empty one counts as missing and falls through to the
    // library's own language table, which also serves when there is no host.
    if (DebuggerHost* host = DebuggerHost::current()) {
        if (std::string text = host->loadText(id); !text.empty())
            return text;
    }
    return langres::text(static_cast<langres::TextId>(id));
}

std::string CMRVDebugWindow::boxTextOf(uint32_t id)
{
    std::string text = textOf(id);
    return text.empty() ? std::string(kTextOfNoText) : text;
}

int CMRVDebugWindow::errorBox(uint32_t textId, DebuggerHost::Icon icon, DebuggerHost::Buttons buttons,
                              uint32_t captionId)
{
    DebuggerHost* host = DebuggerHost::current();
    if (!host)
        return kNoBox;
    return static_cast<int>(host->showMessage(boxTextOf(textId), boxTextOf(captionId), icon, buttons));
}

DebuggerHost::Pressed CMRVDebugWindow::testBox(HWND testView, const std::string& text, DebuggerHost::Icon icon,
                                               DebuggerHost::About about, DebuggerHost::Buttons buttons)
{
    // Without a host the answer is the same Cancel that a user could press, so a caller cannot
    // tell the two apart.
    DebuggerHost* host = DebuggerHost::current();
    if (!host)
        return DebuggerHost::Pressed::Cancel;
    std::string shown = text;
    // At most one sentence is appended, and the step out wins if both names are set. A name that
    // stays set after its step would add the sentence to later boxes too, so it has to be emptied
    // again.
    if (!steppingOutInto_.empty())
        shown += " " + langres::fill(textOf(debugger::text::kStepOutRunsOn), std::span(&steppingOutInto_, 1));
    else if (!steppingInFrom_.empty())
        shown += " " + langres::fill(textOf(debugger::text::kStepIntoGoesOver), std::span(&steppingInFrom_, 1));
    return host->showMessageAbout(testView, shown, boxTextOf(debugger::text::kCaption), icon, buttons, about);
}

LRESULT CMRVDebugWindow::handle(const host::Message& message)
{
    switch (message.number) {
    case WM_DBG_ATTACH: return attach(static_cast<HWND>(message.wParam), reinterpret_cast<CBlkInfo*>(message.lParam));
    case WM_DBG_IDLE: {
        // releaseAtIdle can show a box, and the box's message loop may close windows and so change
        // windows_. The loop runs over a copy and looks each pointer up in the live list before
        // using it, so that a window that has gone is not touched.
        const std::vector<CMrvFBDebugWindow*> windows = windows_;
        for (CMrvFBDebugWindow* window : windows) {
            if (std::ranges::find(windows_, window) != windows_.end())
                window->releaseAtIdle();
        }
        return 1;
    }
    case WM_DBG_CLOSE: close(); return 0;
    default:
        // The condition message gets its number by registration at run time, so it cannot be a
        // case label.
        if (message.number == conditionMessage_)
            conditionChanged(static_cast<uint32_t>(message.wParam));
        return 0;
    }
}

LRESULT CMRVDebugWindow::attach(HWND testView, CBlkInfo* block)
{
    if (!block)
        return 0;
    CMrvFBDebugWindow* match = nullptr;
    const std::vector<CMrvFBDebugWindow*> windows = windows_;
    // The loop does not end at the match, because each other window of this test view has to stop
    // as well. When a view that showed block A attaches block B, A's window stops here, before B's
    // window is found or created.
    for (CMrvFBDebugWindow* window : windows) {
        if (window->blockInfo() == block)
            match = window;
        else if (window->testView() == testView)
            window->stopForOtherBlock();
    }
    const host::Message attached{.number = WM_DBG_ATTACHED, .lParam = reinterpret_cast<LPARAM>(block)};
    // A block that already has a window keeps it and only changes its test view. The view's answer
    // is passed on as it is, and a refusal does not close the window, unlike the new window below.
    if (match) {
        match->setTestView(testView);
        host::Message answer = attached;
        answer.wParam = match->handle();
        return host::sendMessage(testView, answer);
    }

    CMrvFBDebugWindow* const window = CMrvFBDebugWindow::create(*this, block);
    window->setTestView(testView);
    host::Message answer = attached;
    answer.wParam = window->handle();
    const LRESULT accepted = host::sendMessage(testView, answer);
    // A zero answer means that the test view refuses the block. The new window loses its view
    // again and is closed; it has not entered windows_ yet.
    if (!accepted) {
        window->setTestView(0);
        window->close();
        return 0;
    }
    windows_.push_back(window);
    // The array comes from the first accepted block that has one and is kept from then on. Until
    // it is set, connect fails and connectionOf finds nothing.
    if (!connections_)
        connections_ = block->GetAsArray();
    return accepted;
}

void CMRVDebugWindow::close()
{
    // A window that ends is taken out of windows_ through forget, which would upset a loop over
    // the live list, hence the copy.
    const std::vector<CMrvFBDebugWindow*> windows = windows_;
    for (CMrvFBDebugWindow* window : windows)
        window->close();
    if (host::isAlive(mainWindow_))
        host::postMessage(mainWindow_, {.number = WM_DBG_CLOSED});
}

void CMRVDebugWindow::forget(CMrvFBDebugWindow* window)
{
    // Only the pointer leaves the list; the window itself is not deleted here.
    std::erase(windows_, window);
}

void CMRVDebugWindow::conditionChanged(uint32_t job)
{
    if (windows_.empty())
        return;
    uint8_t state = 0;
    const int32_t read = tis_read_condition_job(job, &state);
    const bool isRead = read == compif::kOk;
    CMrvAs* const connection = connections_ ? connections_->GetAsOfJobHandle(job) : nullptr;
    if (!connection)
        return;
    // A controller that does not answer stands in a state that is not known, and what was read from it is old.
    if (read == compif::kNoAnswer) {
        // This branch returns before SetCondition, so the connection keeps the last condition it
        // was given while the views show that the controller does not answer. A block without a
        // window, or whose view has gone, is skipped.
        for (int i = 0; i < connection->GetBlkInfoCount(); ++i) {
            CMrvFBDebugWindow* window = connection->GetBlkInfoOfAs(i)->GetFBWnd();
            if (window && host::isAlive(window->testView()))
                host::postMessage(window->testView(),
                                  {.number = WM_DBG_CPUSTATE, .wParam = kStateNotAnswering, .lParam = kStateOfCpu});
        }
        return;
    }
    connection->SetCondition(state);
    // A controller that runs is halted nowhere, whichever way its halt ended: by Resume, or by Stop and Run.
    const bool runs = isRead && static_cast<TisState>(state) == TisState::Run;
    for (int i = 0; isRead && i < connection->GetBlkInfoCount(); ++i) {
        CMrvFBDebugWindow* window = connection->GetBlkInfoOfAs(i)->GetFBWnd();
        if (window && runs)
            window->leaveHalt();
        if (window && host::isAlive(window->testView()))
            host::postMessage(window->testView(), {.number = WM_DBG_CPUSTATE, .wParam = state, .lParam = kStateOfCpu});
    }
    // The loss is told last, after the state has been posted to the views. linkLost ends the tests
    // of this connection, so nothing after it may rely on the connection.
    if (isRead && static_cast<TisState>(state) == TisState::LinkLost && connection->GetAsWnd())
        connection->GetAsWnd()->linkLost();
}

namespace {

/// The CPU that the identity names, or else that of the program that holds the block folder, which is looked for in
/// the block window's set, as the window reads the project; the workbench's set is current again afterwards.
HObject cpuOf(const objapi::Identity& program, const objapi::Identity& cpu, HObjectSet windowSet)
{
    if (cpu.ObjType != 0 && cpu.EnvType != 0)
        return objapi::objectOf(cpu);
    const objapi::CurrentSetGuard inWindowSet(windowSet);
    const HObject folder = objapi::objectOf(program);
    if (!folder)
        return 0;
    std::vector<HObject> programs = objapi::linkedObjects(folder, objapi::relation::kAny, objapi::type::kProgram);
    if (programs.empty())
        programs = objapi::linkedObjects(folder, objapi::relation::kAny, objapi::type::kAlternateProgram);
    // Exactly one program must hold the folder. With none or with two the CPU would be a guess, so
    // the search gives 0, which readOnlinePath turns into false.
    if (programs.size() != 1)
        return 0;
    HObject found = 0;
    if (AUTGetLongBinaryAttribute(programs[0], objapi::attribute::kCpuOfProgram, &found, sizeof found) != 4 || !found)
        return 0;
    const objapi::ObjectType type = AUTGetObjectType(found);
    return type == objapi::type::kCpu || type == objapi::type::kAlternateCpu ? found : 0;
}

/// The online path of the CPU, whose name begins at kOnlinePathNameOffset; false when the project names none.
bool readOnlinePath(const objapi::Identity& program, const objapi::Identity& cpuIdentity, HObjectSet windowSet,
                    char (&path)[kOnlinePathSize])
{
    const HObject cpu = cpuOf(program, cpuIdentity, windowSet);
    if (!cpu)
        return false;
    path[0] = 1;
    const int32_t filled = KXvb_GetOnlinePath(cpu, path, kOnlinePathSize);
    return filled == kOnlinePathSize || filled == 304;
}

} // namespace

bool CMRVDebugWindow::hasOnlinePath(const objapi::Identity& program, const objapi::Identity& cpu, HObjectSet windowSet)
{
    char path[kOnlinePathSize] = {};
    return readOnlinePath(program, cpu, windowSet, path);
}

bool CMRVDebugWindow::connect(const objapi::Identity& program, const objapi::Identity& cpuIdentity,
                              CMrvFBDebugWindow& window)
{
    char path[kOnlinePathSize] = {};
    if (!readOnlinePath(program, cpuIdentity, window.objectSet(), path))
        return false;
    // A window that already holds an online handle keeps it. If a later step here fails, the
    // handle stays in the window, so another call does not connect twice and disconnect can still
    // give it back.
    if (window.online == 0 && tis_connect(path + kOnlinePathNameOffset, &window.online, nullptr) != compif::kOk)
        return false;
    if (!connections_)
        return false;

    CMrvAs* connection = connections_->GetAsOfOnlineHandle(window.online);
    if (!connection) {
        uint32_t job = 0;
        // The job reports to the frame's own endpoint, and conditionChanged finds the connection
        // again by the job's number. A refused enrolment does not stop the connect: job 0 is
        // stored, and windows that join later read it as not enrolled.
        const bool isEnrolled = tis_enroll_condition_job(window.online, handle_, &job) == compif::kOk;
        if (!isEnrolled)
            job = 0;
        const Condition condition = conditionOf(window.online, isEnrolled);
        postCondition(window.testView(), condition);
        connection = new CMrvAs(window.online, job, condition.isKnown);
        connection->SetCondition(condition.state);
        connection->SetProgFileTOD(program);
        const std::optional<compif::ControllerLife> life = compif::controllerLifeOf(window.online);
        connection->setController(path + kOnlinePathNameOffset, life ? life->process : 0);
        connections_->Add(connection);
    } else {
        // The condition job reports changes only: a test view that joins would show nothing until the next one.
        postCondition(window.testView(), conditionOf(window.online, connection->GetEnrollJobHandle() != 0));
    }
    window.conditionJob = connection->GetEnrollJobHandle();
    window.connection = connection;
    if (!connection->GetAsWndHandle())
        CMrvAsWnd::create(*this, *connection);
    host::sendMessage(window.testView(), {.number = WM_DBG_CONNWINDOW, .wParam = connection->GetAsWndHandle()});
    // From here on conditionChanged and windowOfBlock reach this window through the connection.
    // The state it needed before that was posted directly above.
    connection->AddBlkInfo(window.blockInfo());
    return connection->GetAsWndHandle() != 0;
}

bool CMRVDebugWindow::disconnect(CMrvFBDebugWindow& window)
{
    if (window.online == 0)
        return true;
    bool isSound = true;
    // The condition job and the CMrvAs belong to all windows with the same online handle and job.
    // With two such windows, the first to disconnect leaves both in place and the second destroys
    // them.
    const bool isShared = std::ranges::any_of(windows_, [&](const CMrvFBDebugWindow* other) {
        return other != &window && other->online == window.online && other->conditionJob == window.conditionJob;
    });
    CMrvAs* const connection = connectionOf(window.online);
    if (connection) {
        connection->Detach(&window);
        connection->RemoveBlkInfo(window.blockInfo());
    }
    if (!isShared) {
        if (window.conditionJob != 0)
            isSound = tis_destroy_condition_job(&window.conditionJob) == compif::kOk;
        if (connection) {
            // The connection was created in connect and is deleted here. It leaves the array
            // first, so that no lookup by handle or job can return a deleted object.
            connections_->Remove(connection);
            delete connection;
        }
    }
    // The call stands before isSound so that it runs even when destroying the job failed. The
    // handle is cleared whatever the result, and a second disconnect then returns true at once.
    isSound = tis_disconnect(&window.online) == compif::kOk && isSound;
    window.online = 0;
    window.connection = nullptr;
    return isSound;
}

CMrvAs* CMRVDebugWindow::connectionOf(uint32_t online) const
{
    return connections_ ? connections_->GetAsOfOnlineHandle(online) : nullptr;
}

CMrvFBDebugWindow* CMRVDebugWindow::windowOfBlock(const AlistCodeAddress& block, CMrvAs* connection) const
{
    if (!connection)
        return nullptr;
    constexpr std::pair<objapi::BlockKind, TCSRV_BLOCK_TYPE> kKinds[] = {
        {objapi::BlockKind::Fb, TCSRV_FB}, {objapi::BlockKind::Fc, TCSRV_FC}, {objapi::BlockKind::Ob, TCSRV_OB}};
    const objapi::BlockKind kind = objapi::blockKindOf(static_cast<objapi::ObjectType>(block.blockClass));
    const auto* found = std::ranges::find(kKinds, kind, &std::pair<objapi::BlockKind, TCSRV_BLOCK_TYPE>::first);
    const TCSRV_BLOCK_TYPE type = found == std::end(kKinds) ? TCSRV_BLOCK_TYPE{} : found->second;
    for (int i = 0; i < connection->GetBlkInfoCount(); ++i) {
        const CBlkInfo* info = connection->GetBlkInfoOfAs(i);
        // Number and kind must both match, since an FB and an FC may share a number. The search
        // stays within this connection, so the same block on another controller is not taken for
        // it.
        if (info->number == static_cast<int32_t>(block.blockNumber) && info->kind == type && info->GetFBWnd())
            return info->GetFBWnd();
    }
    // The kind goes into the upper half and the block number into the lower 16 bits: number 10 of
    // a kind with value k gives k * 65536 + 10. The message is sent, not posted, because its
    // answer is the window's pointer, null when it is 0.
    const WPARAM request = static_cast<WPARAM>(type) << 16 | (block.blockNumber & 0xFFFF);
    return reinterpret_cast<CMrvFBDebugWindow*>(host::sendMessage(
        mainWindow_,
        {.number = WM_DBG_OPENCALLEDBLOCK, .wParam = request, .lParam = reinterpret_cast<LPARAM>(connection)}));
}
