// All that passes between the workbench and the debugger library: the entry point, the messages of the message port,
// the value block, the load request and the way to the user.
//
// The workbench's endpoints are its main frame and its test views. The debugger's are its hidden frame, a block window
// for each block under test and a connection window for each controller. A message is sent unless it says "posted".
// Whoever drains the message queue sends WM_DBG_IDLE afterwards; without it monitoring ends after one result.
#pragma once

#include "host/message_port.h"
#include "host/time_stamp.h"
#include "suite/objapi/object_model.h"

#include <vector>

/// For host::loadModule and host::findFunction.
inline constexpr const char* kDebuggerModule = "debugger";
inline constexpr const char* kInitDebuggerName = "InitDebugger";
/// Returns the hidden frame. It works once in a process, and gives 0 after that.
using InitDebuggerFunction = HWND(HWND mainWindow);

/// Closes the hidden frame with all block windows, or one block window.
inline constexpr uint32_t WM_DBG_CLOSE = 0x0010;

// To the hidden frame.

/// (test view, CBlkInfo*): makes or finds the block's window. Answers as WM_DBG_ATTACHED did.
inline constexpr uint32_t WM_DBG_ATTACH = 6041;
inline constexpr uint32_t WM_DBG_IDLE = 6043;

// To the main frame.

/// (TCSRV_BLOCK_TYPE << 16 | number, CMrvAs*): answers the block's CMrvFBDebugWindow*, or 0.
inline constexpr uint32_t WM_DBG_OPENCALLEDBLOCK = 6026;
/// Posted: the hidden frame is gone.
inline constexpr uint32_t WM_DBG_CLOSED = 6027;

// To a test view.

/// (operating state, 1) or (text id, 0); posted or sent.
inline constexpr uint32_t WM_DBG_CPUSTATE = 6024;
inline constexpr uint32_t WM_DBG_ISDEBUGDOC = 6028;
/// Posted (first line, line behind the last): what is monitored.
inline constexpr uint32_t WM_DBG_STATUSPOS = 6029;
/// Posted (CBlkInfo*, 0), with a DBG_VALUE_BLOCK as its payload. The block info may be gone when it arrives.
inline constexpr uint32_t WM_DBG_VALUES = 6030;
/// Posted (number of monitored values).
inline constexpr uint32_t WM_DBG_VALUECOUNT = 6031;
/// Posted (low 16 bits of the block window, CBlkInfo*). The block info may be gone when it arrives.
inline constexpr uint32_t WM_DBG_WINDOWGONE = 6032;
/// Posted (first line, line behind the last): where the controller has halted.
inline constexpr uint32_t WM_DBG_BREAKPOS = 6038;
/// (block window, CBlkInfo*): non-zero accepts the window.
inline constexpr uint32_t WM_DBG_ATTACHED = 6042;
/// (connection window).
inline constexpr uint32_t WM_DBG_CONNWINDOW = 6045;
/// (line, CMrvTIBrkPoint*): its status has changed.
inline constexpr uint32_t WM_DBG_BPSTATE = 6046;
/// (block window, CMrvTIBrkPoint* or 0).
inline constexpr uint32_t WM_DBG_HALTED = 6062;

// To a block window.

/// (on).
inline constexpr uint32_t WM_DBG_MONITOR = 6033;
/// (objapi::BlockKind, number), while a LoadRequestSlot lives: non-zero when the block is loaded and connected.
inline constexpr uint32_t WM_DBG_LOADBLOCK = 6034;
/// (RangeRequest, packLines).
inline constexpr uint32_t WM_DBG_SETRANGE = 6035;
/// (values are wanted).
inline constexpr uint32_t WM_DBG_MONITORFLAG = 6036;
/// (0, 0), from a block info's destructor, to the window that showed it.
inline constexpr uint32_t WM_DBG_BLOCKINFOGONE = 6037;
/// (show absolute operands by their symbols).
inline constexpr uint32_t WM_DBG_START = 6040;
inline constexpr uint32_t WM_DBG_DELETEALLBP = 6044;
/// (DebugMode).
inline constexpr uint32_t WM_DBG_SETMODE = 6061;
inline constexpr uint32_t WM_DBG_DELETETEMPBP = 6067;
inline constexpr uint32_t WM_DBG_RETRYSTATUS = 6069;
/// (do not continue): takes the block's breakpoints out of the controller, which in mode Released then runs on.
inline constexpr uint32_t WM_DBG_END = 6071;
inline constexpr uint32_t WM_DBG_RESET = 6073;
/// (CMrvBrkPointInfo*, line): places or removes it.
inline constexpr uint32_t WM_DBG_SETBP = 6075;
/// Installs the placed breakpoints: non-zero when that was done.
inline constexpr uint32_t WM_DBG_ACTIVATEBP = 6077;
/// (1 shows the last pass of a loop, anything else the first).
inline constexpr uint32_t WM_DBG_MONITORKIND = 6079;
inline constexpr uint32_t WM_DBG_TIMER = 6080;

// To a connection window.

/// (DebugMode::StepOver or StepInto).
inline constexpr uint32_t WM_DBG_STEP = 6066;
/// (DebugMode::RunToLine, line): non-zero when it runs.
inline constexpr uint32_t WM_DBG_RESUME = 6070;
/// (DebugMode::Continue or ContinueArmed, -1): non-zero when it runs.
inline constexpr uint32_t WM_DBG_RUNCONTROL = 6072;

/// The mode of a block window. The run and step commands are modes too.
enum class DebugMode : uint16_t {
    None = 0,
    Status = 1,
    BreakpointTest = 2,
    TestStart = 3,
    PlacingTemporary = 4,
    SettingBreakpoint = 5,
    BreakpointTestRunning = 6,
    Released = 10,
    RunToLine = 11,
    StepOver = 12,
    StepInto = 13,
    Continue = 14,
    ContinueArmed = 15,
};

enum class RangeRequest : WPARAM { Report = 1, Move = 11 };

constexpr LPARAM packLines(int firstLine, int lastLine)
{
    return static_cast<LPARAM>(static_cast<uint16_t>(lastLine)) << 16 | static_cast<uint16_t>(firstLine);
}

/// The text id of WM_DBG_CPUSTATE when the controller's state cannot be followed.
inline constexpr uint32_t kTextStateUnavailable = 33027;
/// The state of WM_DBG_CPUSTATE when the controller does not answer: not known, and what was read from it is old.
inline constexpr uint32_t kStateNotAnswering = 0xFF;

/// A monitored value, or a note.
struct DBG_VALUE_ENTRY {
    enum class Presence : uint8_t { ValueText = 1, NoteWithoutLine = 2 };

    std::string name;  ///< "a[3].x"; of a note, its text
    std::string value; ///< of a note, its line
    Presence presence = Presence::ValueText;
    int32_t line = 0;
    uint16_t column = 0;
    uint32_t addressListIndex = 0;
    uint32_t rawValue = 0;
    uint8_t dataType = 0;
    uint32_t offset = 0;
    int32_t operandIndex = 0;
    bool isValid = false; ///< the controller has just executed it
    bool isMessage = false;
};

/// Belongs to its message and never changes.
struct DBG_VALUE_BLOCK {
    std::vector<DBG_VALUE_ENTRY> entries;
    /// The instance data block of the call of a function block whose values these are; 0 when not told.
    uint16_t instance = 0;
};

struct DBG_LOAD_REQUEST {
    objapi::Identity ProgramObject; ///< the block folder
    objapi::Identity CpuObject;     ///< zero for the CPU of the program
    host::TimeStamp SourceStamp;
};

/// Fills the slot "VIDOD_DBG" for its own lifetime.
class [[nodiscard]] LoadRequestSlot {
public:
    explicit LoadRequestSlot(const DBG_LOAD_REQUEST& request);
    LoadRequestSlot(const LoadRequestSlot&) = delete;
    LoadRequestSlot& operator=(const LoadRequestSlot&) = delete;
    ~LoadRequestSlot();

    /// Nothing while the slot is empty.
    static const std::optional<DBG_LOAD_REQUEST>& content();

private:
    std::optional<DBG_LOAD_REQUEST> previous_;
};

/// The debugger's way to the user. Texts are in the application code page.
class DebuggerHost {
public:
    enum class Icon { Error, Warning };
    enum class Buttons { Ok, OkCancel };
    /// The button pressed, by its number in the boxes of the suite.
    enum class Pressed { Ok = 1, Cancel = 2 };
    /// What a box about a test tells of, for the help that explains it.
    enum class About { TestEnd, LostController };

    /// The workbench names its host before it calls InitDebugger, and null before the host ends.
    static void setCurrent(DebuggerHost* host);
    static DebuggerHost* current();

    virtual ~DebuggerHost() = default;
    /// Empty for an unknown id.
    virtual std::string loadText(uint32_t id) = 0;
    /// May drain the message queue while it waits for the user. A box closed without a button counts as its Cancel,
    /// or as OK where it has none.
    virtual Pressed showMessage(const std::string& text, const std::string& caption, Icon icon, Buttons buttons) = 0;
    /// The same about the test of one test view, whose window the host may show in front first.
    virtual Pressed showMessageAbout(HWND /*testView*/, const std::string& text, const std::string& caption, Icon icon,
                                     Buttons buttons, About /*about*/ = About::TestEnd)
    {
        return showMessage(text, caption, icon, buttons);
    }
    /// The window of the test view stands in front of the other windows of the host.
    virtual bool isInFront(HWND /*testView*/) { return false; }
    /// What the box says of the blocks under test in one test view that a download by the host replaced, naming each
    /// and where that download came from; empty when the host replaced none of them. Each is given once.
    struct ToldReplacement {
        std::string text;
        /// The controller loaded the blocks that this download sent, not ones that waited in its station.
        bool isLoadedAsSent = false;
    };
    virtual ToldReplacement takeReplacementText(const std::vector<std::string>& /*blockNames*/) { return {}; }
    /// A download that the host did not make replaced the blocks under test in the test view: what the host said of
    /// its controller holding them is no longer true.
    virtual void replacedElsewhere(HWND /*testView*/, const std::vector<std::string>& /*blockNames*/) {}
    /// Why the host's download, from the source of the test view, leaves out the block, in its words; empty when it
    /// sends it.
    virtual std::string whyDownloadLeavesOut(HWND /*testView*/, const std::string& /*blockName*/) { return {}; }
    /// Why the block, compiled before the source of the test view last changed, cannot be tested, with the way on, in
    /// the host's words; empty when the host knows no more than that.
    virtual std::string whyOlderThanSource(HWND /*testView*/, const std::string& /*blockName*/) { return {}; }
    /// Why a download from the source of the test view would load nothing now, with the way on, in the host's words:
    /// the controller is halted by a test that has ended. Empty when a download loads its blocks.
    virtual std::string whyDownloadLoadsNothing(HWND /*testView*/) { return {}; }
    /// Why the controller of the test view's CPU is not reached, in the host's words, where the host knows more than
    /// that it is not: the controller under the CPU's number serves another project, or it runs on out of reach, its
    /// socket gone. Empty otherwise.
    virtual std::string whyControllerIsNotReached(HWND /*testView*/) { return {}; }
    /// The source of the test view compiled the block last with other code than that of `codeStamp`: a compile
    /// elsewhere, by another program or window, stored it since.
    virtual bool isCompiledElsewhere(HWND /*testView*/, const std::string& /*blockName*/,
                                     const host::TimeStamp& /*codeStamp*/)
    {
        return false;
    }
    /// The blocks, as the project holds them now, were compiled from the saved text that the window of the test view
    /// shows: a test there takes them up again as they are, with no compile and no download.
    virtual bool isCompiledFromShownText(HWND /*testView*/, const std::vector<std::string>& /*blockNames*/)
    {
        return false;
    }
    /// The last compile in the source of the test view made the block with debug information, but the user kept the
    /// stored block at its question: the stored one, which has none, is the block that was downloaded.
    virtual bool isKeptWithDebugInformationOn(HWND /*testView*/, const std::string& /*blockName*/) { return false; }
    /// The two test views are of one test: a step of the one opened the other's, and it has no breakpoint of its own.
    virtual bool sharesTest(HWND /*testView*/, HWND /*other*/) { return false; }
    /// The test of the test view was opened by a step of another test and has no block of its own under test: no
    /// breakpoint of its own, and the person has not taken it up since.
    virtual bool isOpenedForAStep(HWND /*testView*/) { return false; }
    /// How the host's download that replaced the first block under test replaced the other one under test too: not
    /// (or not that download), loaded into the controller, or put into the station alone, which the controller did
    /// not load.
    enum class Replaced { No, Loaded, InStationAlone };
    virtual Replaced replacedWith(const std::string& /*blockName*/, const std::string& /*other*/)
    {
        return Replaced::No;
    }
    /// The name of the source whose window shows the test view; empty when the host knows none.
    virtual std::string sourceOf(HWND /*testView*/) { return {}; }
    /// The words stand in the host's status line, after the box that refused a test.
    virtual void tellInStatusLine(const std::string& /*text*/) {}
    /// A download by the host is under way: it says first how it went, and the tests of the blocks that it put into
    /// the station end after it.
    virtual bool isDownloading() { return false; }
};
