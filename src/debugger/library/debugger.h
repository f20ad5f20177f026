// The debugger library: its hidden frame, a block window for each block under test and a connection window for each
// controller, all endpoints of the message port (debugger/data/protocol.h). It runs on the program's main thread.
#pragma once

#include "debugger/data/connection.h"
#include "debugger/data/protocol.h"
#include "suite/compif/online.h"

#include <memory>
#include <vector>

class CMrvFBDebugWindow;
class CMrvAsWnd;

extern "C" {
/// The hidden frame, once; 0 after that.
HWND InitDebugger(HWND mainWindow);
}

/// The texts that the debugger shows or posts.
namespace debugger::text {
inline constexpr uint32_t kOutsideBlock = 40000;
inline constexpr uint32_t kNoOperands = 40001;
inline constexpr uint32_t kMonitoringFrom = 40002;
inline constexpr uint32_t kBreakpointOutside = 40003;
inline constexpr uint32_t kBreakpointPlaced = 40004;
inline constexpr uint32_t kBreakpointsInstalled = 40005;
inline constexpr uint32_t kRunToOutside = 40006;
inline constexpr uint32_t kRunningToLine = 40007;
inline constexpr uint32_t kBreakpointRemoved = 40008;
inline constexpr uint32_t kNoStatusJob = 40010;
inline constexpr uint32_t kStatusNotInstalled = 40012;
inline constexpr uint32_t kStatusUnreadable = 40014;
inline constexpr uint32_t kNotConnected = 40015;
inline constexpr uint32_t kNoCode = 40018;
inline constexpr uint32_t kNoTestInfo = 40019;
inline constexpr uint32_t kNoStamp = 40020;
inline constexpr uint32_t kNotDownloaded = 40021;
inline constexpr uint32_t kNoAddressList = 40023;
inline constexpr uint32_t kNoStatements = 40025;
inline constexpr uint32_t kBreakpointNotDestroyed = 40026;
inline constexpr uint32_t kCannotRun = 40027;
inline constexpr uint32_t kStepRefused = 40029;
inline constexpr uint32_t kBreakpointNotInstalled = 40030;
inline constexpr uint32_t kBreakpointsNotReleased = 40032;
inline constexpr uint32_t kBreakpointRejected = 40037;
inline constexpr uint32_t kNoStepNow = 40038;
inline constexpr uint32_t kBreakpointsReleased = 40040;
inline constexpr uint32_t kNoMemory = 40041;
inline constexpr uint32_t kSourceNewer = 40050;
inline constexpr uint32_t kCaption = 40057;
inline constexpr uint32_t kHaltUnreadable = 40058;
inline constexpr uint32_t kBreakpointRefused = 40059;
inline constexpr uint32_t kLinkLost = 40063;
inline constexpr uint32_t kLinkLostOfSeveral = 43961;
inline constexpr uint32_t kLinkLostServedAgain = 46781;
inline constexpr uint32_t kLinkLostOfSeveralServedAgain = 46782;
inline constexpr uint32_t kSwitchedOff = 49060;
inline constexpr uint32_t kSwitchedOffOfSeveral = 49061;
inline constexpr uint32_t kBlockReplaced = 40064;
inline constexpr uint32_t kBlockReplacedBy = 40065;
inline constexpr uint32_t kBlockReplacedByOtherProgram = 44195;
inline constexpr uint32_t kBlocksReplaced = 44981;
inline constexpr uint32_t kBlocksReplacedBy = 44982;
inline constexpr uint32_t kBlocksReplacedByOtherProgram = 44983;
inline constexpr uint32_t kBlocksReplacedBySources = 45681;
inline constexpr uint32_t kBlocksReplacedByOtherProgramOfSources = 45682;
inline constexpr uint32_t kTestInOtherWindowEnded = 45941;
inline constexpr uint32_t kTestsInOtherWindowEnded = 45942;
inline constexpr uint32_t kStepOutRunsOn = 46531;
inline constexpr uint32_t kStepIntoGoesOver = 48441;
} // namespace debugger::text

/// The hidden frame: the block windows, the connections and the operating state of each controller.
class CMRVDebugWindow {
public:
    static CMRVDebugWindow& instance();
    /// The number of the status jobs' message.
    static uint32_t statusMessage();

    HWND handle() const { return handle_; }
    HWND mainWindow() const { return mainWindow_; }
    /// A main window that has gone leaves the frame to the next main window of the process.
    bool isInitialised() const { return host::isAlive(mainWindow_); }
    void initialise(HWND mainWindow) { mainWindow_ = mainWindow; }
    CMrvAsArray* connections() const { return connections_; }
    const std::vector<CMrvFBDebugWindow*>& windows() const { return windows_; }

    /// The project names the CPU of the program, as the window's set sees it, and its online path; no controller is
    /// reached.
    static bool hasOnlinePath(const objapi::Identity& program, const objapi::Identity& cpu, HObjectSet windowSet);
    /// Connects the window to the controller of the program's CPU, sharing a connection per controller.
    bool connect(const objapi::Identity& program, const objapi::Identity& cpu, CMrvFBDebugWindow& window);
    /// True when every online call succeeded.
    bool disconnect(CMrvFBDebugWindow& window);
    CMrvAs* connectionOf(uint32_t online) const;
    /// The window of a block that the controller reported, opened through the main frame when there is none.
    CMrvFBDebugWindow* windowOfBlock(const AlistCodeAddress& block, CMrvAs* connection) const;

    /// A block window that ends.
    void forget(CMrvFBDebugWindow* window);

    /// The debugger's message box; the button pressed (DebuggerHost::Pressed), or kNoBox where nobody is shown one.
    static constexpr int kNoBox = 0;
    int errorBox(uint32_t textId, DebuggerHost::Icon icon = DebuggerHost::Icon::Error,
                 DebuggerHost::Buttons buttons = DebuggerHost::Buttons::Ok,
                 uint32_t captionId = debugger::text::kCaption);
    /// A box about the test of one test view, which the workbench shows in front first.
    DebuggerHost::Pressed testBox(HWND testView, const std::string& text, DebuggerHost::Icon icon,
                                  DebuggerHost::About about = DebuggerHost::About::TestEnd,
                                  DebuggerHost::Buttons buttons = DebuggerHost::Buttons::Ok);
    /// While a step out opens the window of the caller that it came into: a box that refuses that block also says
    /// that the step cannot halt there.
    void setSteppingOutInto(std::string block) { steppingOutInto_ = std::move(block); }
    /// While a step into opens the window of the block that it entered: a box that refuses that block also says that
    /// the step goes over the call instead, in the block that it came from.
    void setSteppingInFrom(std::string block) { steppingInFrom_ = std::move(block); }
    static std::string textOf(uint32_t id);
    /// What a box shows of a text: an id without a text shows kTextOfNoText.
    static constexpr const char* kTextOfNoText = "-";
    static std::string boxTextOf(uint32_t id);

private:
    CMRVDebugWindow();

    LRESULT handle(const host::Message& message);
    LRESULT attach(HWND testView, CBlkInfo* block);
    void conditionChanged(uint32_t job);
    void close();

    HWND handle_ = 0;
    HWND mainWindow_ = 0;
    CMrvAsArray* connections_ = nullptr;
    std::vector<CMrvFBDebugWindow*> windows_;
    uint32_t conditionMessage_ = 0;
    std::string steppingOutInto_;
    std::string steppingInFrom_;
};
