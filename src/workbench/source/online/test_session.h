// The online test of a document: the block infos that the debugger works on, the user's breakpoints, the test state
// and the commands that start, steer and end a test. The document owns it; its test view is the debugger's partner.
#pragma once

#include "debugger/data/block_info.h"
#include "debugger/data/protocol.h"
#include "workbench/app/test_sessions.h"
#include "workbench/commands/command_ids.h"
#include "workbench/commands/router.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMrvQuelleDoc;
class CMrvTestView;

namespace workbench {

/// What a test needs of the program around the document.
class TestHost {
public:
    /// The debugger's hidden frame, loaded on first use; 0 after a message.
    virtual HWND loadDebugger() = 0;

protected:
    ~TestHost() = default;
};

/// The states of a test.
enum class TestState : int16_t {
    Off = 0,
    Monitoring = 1,
    BreakpointsStarting = 2,
    BreakpointPlacing = 3,
    BreakpointTest = 6,
    BreakpointsReleased = 8,
    Stopped = 9,
};

/// Breakpoints are being placed, or the test runs with them.
inline bool isBreakpointTest(TestState state)
{
    return state == TestState::BreakpointsStarting || state == TestState::BreakpointTest;
}

/// The states in which a breakpoint test may start.
inline bool isIdle(TestState state)
{
    return state == TestState::Off || state == TestState::BreakpointPlacing ||
           state == TestState::BreakpointsReleased || state == TestState::Stopped;
}

/// The ways in which a test ends. Each goes through TestSession::endTest, which alone decides what is left of it.
enum class TestEnd {
    MonitoringOff, ///< Monitor again: the block windows close and the pane stays, in state 9
    Command,       ///< End Test: the pane closes and the breakpoints go
    BlockGone,     ///< the tested block's window closed by itself: its controller was lost or its block replaced
    FailedStart,   ///< a test that was asked for could not start: the pane closes
    Released,      ///< Resume after the breakpoints were released: the pane closes
    SourceGone,    ///< the source view goes, and the pane with it
    PaneGone,      ///< the test view has left the document: the source is free to edit again
};

/// Where the debugger stands: a monitored range or the statement where the controller halted.
struct OnlinePosition {
    int32_t firstLine = 0;
    int32_t lastLine = 0;
};

class TestSession {
public:
    /// The search codes of FindBlockInfoAtLine.
    static constexpr int kSearchForward = '(';
    static constexpr int kSearchBackward = '&';
    /// The modes of MonitorAtCaret: the selection (or the caret's line), a search from the status line with a
    /// search code, or the given line.
    static constexpr int kStatusAtSelection = 1;
    static constexpr int kStatusBySearch = 2;
    static constexpr int kStatusAtLine = 3;
    /// A test value that shows nothing in the status bar.
    static constexpr int32_t kNoTestValue = -1;
    /// The run-state text of a halted controller, which is also the test value that means "halted".
    static constexpr int32_t kHaltedText = 33023;
    static constexpr int32_t kStopText = 33029;
    /// What Resume says of a controller stopped meanwhile.
    static constexpr uint32_t kResumeInStop = 43723;
    /// The run-state text of a controller that is not watched.
    static constexpr int32_t kUnknownText = 33026;

    explicit TestSession(CMrvQuelleDoc& document);
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;
    ~TestSession();

    /// Names the program around all documents; null before it ends.
    static void setHost(TestHost* host);
    static TestHost* host();
    /// Of the whole program.
    static int32_t openTestPaneCount();
    static CMrvQuelleDoc* activeTestDocument();
    /// The source whose test holds the controller at a halt, or held it last; null once that test has ended.
    static CMrvQuelleDoc* debugDocument();
    /// The document whose test has the block, "FB10", of that station's controller in the debugger; null for none.
    /// A block of the same name on another controller is another block.
    static CMrvQuelleDoc* documentTesting(std::string_view blockName, HObject station);
    /// The document whose test holds that station's controller at a halt; null when no test of this program does.
    static CMrvQuelleDoc* documentHaltedOn(HObject station);
    /// The connections of the debugger, one list for the program.
    static CMrvAsArray& connections();
    /// A connection of the debugger serves one of this source's blocks, as after a test that ended and kept its window.
    bool holdsConnection() const;

    // Block infos

    /// Built from the last compile's blocks on first use; every one of type OB, FB or FC reaches to the next.
    const std::vector<std::unique_ptr<CBlkInfo>>& blockInfoArray();
    void RebuildBlockInfos();
    /// Each OB, FB and FC takes the call environment of the block at its start line, where there is one.
    void UpdateBlockInfosFromBlocks();
    /// The line may move to the start or end of the block that is found. Never null.
    CBlkInfo* FindBlockInfoAtLine(int32_t& line, int code);
    /// The line lies in no block of the text, as below a block's end; the debugger watches no statement there.
    bool isInNoBlock(int32_t line) const;
    /// A data block or data type, which has no statements to watch.
    struct BlockWithoutStatements {
        std::string name;
        bool isType = false;
    };
    /// The data block or data type in which the line lies; none for any other line.
    std::optional<BlockWithoutStatements> blockWithoutStatementsAt(int32_t line) const;
    CBlkInfo* FindBlockInfo(int32_t number, TCSRV_BLOCK_TYPE kind);
    /// Only for a block info of this document.
    bool owns(const CBlkInfo* block) const;
    /// The block that the debugger last reported a position in.
    CBlkInfo* positionBlock() const { return positionBlock_; }
    void setPositionBlock(CBlkInfo* block) { positionBlock_ = block; }

    // Breakpoints

    int32_t GetBreakPointCount() const { return breakpoints_.GetSize(); }
    /// Null for an entry marked deleted, unless those are asked for.
    CMrvBrkPointInfo* GetBreakPoint(int32_t index, bool includeDeleted) const;
    void DeleteBreakPoint(CMrvBrkPointInfo* breakpoint);
    void DeleteAllBreakPoints();
    void ToggleBreakPointAtLine(int32_t line);
    /// Frees the breakpoints that the debugger has let go of.
    void PurgeDeletedBreakPoints();
    /// Frees every breakpoint, the last first, when the document goes.
    void DestroyBreakPoints();
    bool hasBreakpoints() const;

    // State

    TestState GetTestState() const { return state_; }
    void SetTestState(TestState state);
    int16_t GetSecondaryTestState() const { return secondaryState_; }
    void SetSecondaryTestState(int16_t state);
    int32_t GetTestValue() const { return testValue_; }
    void SetTestValue(int32_t value);
    /// A test that ended with its controller's state unknown no longer shows that in the run-state pane once a new
    /// controller serves the CPU: no test watches that one.
    void ForgetUnknownRunState();
    /// The test ended with the loss of the controller at `online`, whose state is unknown from then on.
    void NoteControllerLost(const std::string& online) { lostController_ = online; }
    /// The same as ForgetUnknownRunState, once a controller serves `online` again, started by any program, as a
    /// command of the PLC menu or a download finds: the lost one's state is no longer shown as unknown.
    void ForgetRunStateOfLostController(const std::string& online);
    bool GetRunStateFlag() const { return runState_; }
    void SetRunStateFlag(bool running) { runState_ = running; }
    bool CanUseBreakpoints() const { return state_ != TestState::Monitoring; }
    /// The active test document follows the windows the user activates, and the debugger's halts.
    void SetActiveTestDocument(bool clear);
    bool IsActiveTestDocument() const;
    /// The debugger has halted in this document's test: it becomes the active test document and the debug document.
    void OnHalted();
    /// The controller is halted at a breakpoint of this source, and its window is the one the steps act on.
    bool isHaltedHere() const;
    bool IsDebugDocument() const;
    /// The debugger halted last in this document's test of all tests on its station.
    bool isHaltedDocument() const;
    /// This test's command let the controller run on, or it halted here: a halt that another test on this station held
    /// has ended, and that test's window shows it no more.
    void endTheHaltsOfTheOtherTests();
    /// The controller halted in the test of another document under test: only that test may let it run on.
    bool IsHaltHeldElsewhere() const;
    /// The breakpoint test holds its controller at a halt, in its own window or in the test that one of its own steps
    /// opened in another source: ending it lets the controller run on. A halt in a window that the step of another
    /// test opened is that test's.
    bool holdsTheHalt() const;
    /// What End Test, or a close, asks before it ends a test that holds the halt: the words say whether the controller
    /// runs on, or halts again at the breakpoints of the test of another source.
    std::string haltedQuestion() const;
    bool AddToTestDocList();
    bool RemoveFromTestDocList();

    const OnlinePosition& onlinePosition() const { return position_; }
    int32_t statusLine() const { return statusLine_; }
    bool displayOption() const { return displayOption_; }
    uint8_t testOption() const { return testOption_; }
    bool noContinue() const { return noContinue_; }
    void setNoContinue(bool on) { noContinue_ = on; }
    /// Whether the caret goes to the statement where the controller halted.
    bool followsPosition() const { return followsPosition_; }
    void setFollowsPosition(bool on) { followsPosition_ = on; }
    /// The online-access service has heard that the test started and not yet that it ended.
    bool isOnlineServiceTold() const { return isOnlineServiceTold_; }
    bool continueOnClose() const { return continueOnClose_; }
    void setContinueOnClose(bool on) { continueOnClose_ = on; }
    /// A step of another source's test went into a block of this one and opened its test for it; the person has not
    /// taken it up with a test command since.
    bool isOpenedForAStep() const { return openedForAStep_; }
    /// Opened for the step of the test that the controller halted in last on this station, and so for the test that
    /// opened that one, where a step went on from a window that a step had opened.
    void setOpenedForAStep();
    /// Opened for a step of the owner's test, which has not ended since.
    bool isOpenedForAStepOf(const CMrvQuelleDoc& owner) const;
    /// This test and the other's step one halt: one was opened for a step of the other, or both for steps of one test.
    bool stepsOneHaltWith(const CMrvQuelleDoc& other) const;

    // The test pane

    CMrvTestView* testView() const { return testView_.get(); }
    /// Null without a source view.
    CMrvTestView* OpenTestPane();
    /// The editor shows its values pane beside the text (the debug display), or the text alone.
    void showDebugDisplay(bool on);
    /// Once for a session: a second call while the pane is closing does nothing.
    void CloseTestSession();
    /// Every end of a test comes here: the online-access service hears of it, and what stays is as the end says.
    void endTest(TestEnd end);
    /// The source view goes away.
    void EndTestView() { endTest(TestEnd::SourceGone); }
    /// The document's views have changed: without a source view the test ends.
    void onViewsChanged();
    /// The view leaves the document at once, which may then close.
    void dropTestView();
    void MonitorAtCaret(int32_t lineOrCode, int mode, WPARAM flags);
    void OnTestStopRequest();
    LRESULT OnDebuggerPosition(uint32_t message, LPARAM value);
    /// Both 0.
    int GetLineExtent(int32_t firstLine, int32_t lastLine, int32_t& top, int32_t& bottom) const;

    // Commands

    bool isTestCommand(CommandId id) const;
    /// False for a command that is not one of the test's.
    bool OnCommand(CommandId id);
    /// What the menu entry, button or pane of a test command shows, by the test state.
    CommandState commandState(CommandId id);
    bool isEnabled(CommandId id) { return commandState(id).enabled; }
    /// The online command that a change of CPU left to run once the test pane has closed.
    void RunPendingOnlineCommand();
    /// Runs the command later, on this document.
    void postCommand(CommandId id);
    /// Whoever drains the queue calls this after it: deleted breakpoints are freed.
    void OnIdle();

    /// False when a test was due and could not start; the session is then closed.
    bool StartBreakpointTest();

private:
    void OnMonitoring();
    /// A test cannot start while the project's folder is missing: the person is told, and true returned.
    bool refusesTestWithoutFolder();
    void OnBreakpointTest();
    void OnReleaseAndRun();
    void OnToggleBreakpoint();
    void OnRunToCaret();
    void OnStep(DebugMode mode);
    /// A test goes on without the project's folder, with the blocks that the controller holds: the person is told
    /// once that the folder is missing, and again only after it has been back.
    void tellWhetherTheFolderIsGone();
    void OnTestOption(uint8_t option);
    void OnDisplayOption();
    void OnEndTest();
    /// The tests that steps of this one opened in other sources on its controller end with it, unless the person has
    /// made one theirs with a breakpoint, or the controller halts in it.
    void endTestsOpenedForItsSteps();
    /// The tests that this test's steps opened are their own from now on: this test has ended, or its document goes.
    void letGoOfTheTestsOpenedForItsSteps();
    /// The person has taken the test up with a test command, or it has ended.
    void forgetTheStepThatOpenedIt();
    void OnCloseTestPane();
    void OnChooseRedundantCpu();
    /// Tells the online-access service that the test of this document starts or ends.
    void tellTestStarts();
    void tellTestEnds();
    /// In place of the words that Monitor has ended, which name Monitor as the way back: what a breakpoint test does.
    void tellBreakpointsActiveAfterMonitor();
    bool HasBreakPointAtLine(int32_t line) const;
    /// The document is no longer the one halted in, on its station or in the program.
    void forgetHalts();
    /// The other document's controller is this one's.
    bool isOnThisStation(const CMrvQuelleDoc& other) const;
    /// What the end of a test leaves once its view has gone.
    void clearTest();
    /// The debugger's windows close first: a block window outlives its block info.
    void dropBlockInfos();
    int32_t caretLine() const;

    CMrvQuelleDoc& document_;
    std::vector<std::unique_ptr<CBlkInfo>> infos_;
    uint32_t infosGeneration_ = 0;
    CMrvBrkPntInfoArray breakpoints_;
    /// What the status line was told of the last breakpoint set on a line without a statement.
    std::string toldBreakpointMove_;
    bool breakpointsChanged_ = false;
    CBlkInfo* positionBlock_ = nullptr;

    TestState state_ = TestState::Off;
    int16_t secondaryState_ = 0;
    int32_t testValue_ = kNoTestValue;
    /// The online path of the controller whose loss ended the test; empty when the test did not end so.
    std::string lostController_;
    /// Whether the run-state pane shows the test value; the controller clears it with the state that has no word.
    bool runState_ = true;
    OnlinePosition position_;
    int32_t statusLine_ = 0;
    bool statusLock_ = false;
    /// Symbolic Operands: on until the user switches it off.
    bool displayOption_ = true;
    uint8_t testOption_ = 2;
    bool noContinue_ = false;
    bool followsPosition_ = true;
    bool continueOnClose_ = false;
    bool inTestList_ = false;
    bool isOnlineServiceTold_ = false;
    bool isFolderGoneTold_ = false;
    bool openedForAStep_ = false;
    /// The source whose test the step that opened this one belongs to; null when that test has ended.
    const CMrvQuelleDoc* stepOwner_ = nullptr;
    /// The choice of a CPU of a redundant system, and the command that restarts the test on it.
    int32_t onlineSelection_ = 0;
    int16_t pendingOnlineCommand_ = 0;

    std::unique_ptr<CMrvTestView> testView_;
    /// Set between CloseTestSession and the posted close of the pane.
    bool closing_ = false;
    host::Endpoint commands_;
};

/// The test sessions of the documents, for the debugger's step into a block of another source.
TestSessions& documentTestSessions();

} // namespace workbench
