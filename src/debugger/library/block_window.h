// The debugger's window for one block under test: its code and test information, its connection, the monitored
// values with their status job, and its breakpoints and steps.
#pragma once

#include "debugger/library/call_environment_records.h"
#include "debugger/library/debugger.h"
#include "debugger/library/status_job_state.h"
#include "debugger/stmtarrays/stmt_arrays.h"
#include "testinfo/symbol_map.h"
#include "testinfo/test_admin.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>

/// One subscript of a name part: a constant, or the item that computes the index. A computed index is named by what
/// computes it until the controller has reported its value.
struct IndexSlot {
    enum class Kind : uint16_t { Constant = 0, Item = 1 };

    uint32_t key = 0;
    int32_t value = 0;
    Kind kind = Kind::Item;
    bool isKnown = false;
    std::string expression = "?";

    void take(int32_t index)
    {
        value = index;
        isKnown = true;
    }

    /// An index lies within bounds of 16 bits, and an INT arrives zero-extended, as a load leaves it.
    static int32_t indexOf(uint32_t loaded) { return static_cast<int16_t>(loaded); }
};

struct NamePart {
    static constexpr size_t kMaxIndices = 6;

    std::string name;
    size_t indexCount = 0;
    std::array<IndexSlot, kMaxIndices> indices{};
};

/// A monitored value.
struct TIResultElem {
    int32_t line = 0;
    uint16_t column = 0;
    uint32_t addressListIndex = 0;
    uint32_t rawValue = 0;
    uint8_t dataType = 0;
    uint32_t offset = 0;
    int32_t operandIndex = 0;
    bool isValid = false;
    /// A monitored value is never a message entry; the flag goes out with it as it stands.
    bool isMessage = false;
    /// Its parts, outermost first; their number is the path's size.
    std::vector<NamePart> namePath;

    /// "a[3].x"
    std::string nameText() const;
};

class CMrvFBDebugWindow {
public:
    /// Makes the endpoint, which owns the window.
    static CMrvFBDebugWindow* create(CMRVDebugWindow& frame, CBlkInfo* block);
    ~CMrvFBDebugWindow();

    HWND handle() const { return handle_; }
    CBlkInfo* blockInfo() const { return blockInfo_; }
    HWND testView() const { return testView_; }
    /// The set that the window reads the project in; 0 until the first load.
    HObjectSet objectSet() const { return objectSet_; }
    void setTestView(HWND testView) { testView_ = testView; }
    DebugMode mode() const { return mode_; }
    bool isWatchedByStatusJob() const { return isStatusJobActive_; }
    /// Its test view released the breakpoints; they wait for that view to install them again, and a run command of
    /// another view leaves them alone.
    bool isReleasedByItsTest() const { return isReleasedByItsTest_; }
    /// Its test view monitors the block: it holds no breakpoint test, whatever breakpoints its source keeps.
    bool isMonitoring() const { return isStatusMode_; }

    // The connection, which the frame makes and ends.
    uint32_t online = 0;
    uint32_t conditionJob = 0;
    CMrvAs* connection = nullptr;

    /// Ends monitoring at once, or the breakpoint test, as a second block of the same test view starts.
    void stopForOtherBlock();
    /// Releases a pending status job; from the frame's idle pass.
    void releaseAtIdle();
    /// A halt or the end of a step that the connection window hands over. A breakpoint's own halt ends a step that
    /// was still running, as one that ran off the end of the cycle is.
    void haltEvent(const AlistBreakEvent& event, const AlistPosition& position, bool isBreakpointHalt);
    /// Prepares a run command: the mode, and the breakpoints installed. 0 when that failed.
    LRESULT prepareRun(DebugMode command);
    /// Places a temporary breakpoint for running to the line. 0 when that is not possible.
    LRESULT runToLine(int line);
    /// A step command, from the halt position given.
    void singleStep(DebugMode command, uint32_t list, uint16_t index);
    /// Carries a step on that has arrived in a block without its own window.
    void continueStep(const AlistPosition& position, const AlistBreakEvent& event);
    uint32_t addressList() const { return addressList_; }

    /// Shows a text about this window's test, then resets the monitoring state and posts a close to itself. The box's
    /// loop may close the window; what it closed is not used again.
    void resetAndClose(uint32_t textId = 0, DebuggerHost::Icon icon = DebuggerHost::Icon::Error);
    void resetAndClose(const std::string& text, DebuggerHost::Icon icon = DebuggerHost::Icon::Error,
                       DebuggerHost::About about = DebuggerHost::About::TestEnd);
    void close();
    /// A result that ends the test: the controller lost, the block replaced, or one that cannot be read.
    void endTestAfter(compif::Status result);
    /// Ends the test after a download replaced the block, and with it the other windows of the test view whose blocks
    /// it replaced, in one box.
    void endTestAfterReplacement();
    /// The box's text for the blocks of the replaced windows, the first this one, with the sources they came from
    /// and the windows of other tests that end with them.
    std::string replacementText(const std::vector<CMrvFBDebugWindow*>& replaced) const;
    /// The same for the replaced windows of this test view alone.
    /// `isByOtherProgram` is set when the words say that another program's download replaced them, `isLoadedFromHost`
    /// when a download of the host did, and the controller loaded what it sent.
    std::string textOfOwnReplacement(const std::vector<const CMrvFBDebugWindow*>& replaced, bool& isByOtherProgram,
                                     bool& isLoadedFromHost) const;
    /// A test of this window goes on: it monitors, waits at its breakpoints, or a step of one came into it.
    bool isTested() const;
    /// Ends the test of this window with the loss of its controller, which another window has told.
    void endTestAfterToldLoss();
    /// Ends the test of this window with the loss of its controller, told by the text given.
    void endTestTellingLoss(const std::string& text);
    /// The name of the block under test.
    std::string blockName() const;
    /// Ends a breakpoint test that no breakpoint of the controller watches when a download has replaced its block:
    /// such a test hears of the replacement from nobody else, and a breakpoint set after it would never halt.
    void endIfReplacedUnwatched();
    /// The controller runs on from a halt, also when no breakpoint of this window is left to hear it.
    void leaveHalt() { isHalted_ = false; }

private:
    struct Step;

    /// Shows the run state of the lost controller as unknown.
    void showLoss();

    CMrvFBDebugWindow(CMRVDebugWindow& frame, CBlkInfo* block) : frame_(frame), blockInfo_(block) {}

    LRESULT handle(const host::Message& message);
    /// The breakpoints of the block's source document, which also name the window that monitors the document.
    CMrvBrkPntInfoArray* documentBreakpoints() const { return blockInfo_ ? blockInfo_->ownerBreakpoints : nullptr; }
    void leaveDocument();

    // Loading and describing the block.
    LRESULT loadBlock(objapi::BlockKind kind, uint16_t number);
    /// Opens the window's own object set once; the set that was current stays current.
    bool openObjectSet();
    /// Whether the block waits in the station, which the controller has not loaded it from; then whether that is
    /// because the controller is halted. Nothing when it runs the block as stored, or does not say.
    std::optional<bool> waitsInStation(objapi::BlockName block) const;
    /// Refuses the load with the box, which at a halt of a test that has ended offers to let the controller run on.
    void refuseLoad(const std::string& text);
    struct ProjectRead {
        uint32_t refusal = 0; ///< the text that refuses the block, or 0
        bool isStored = true; ///< whether the project holds the block at all
        unsigned format = 2;  ///< of the test information
        host::TimeStamp codeStamp{};
        /// Of a refusal for another compile: the project's block was compiled after the station's, which the last
        /// download gave the controller.
        bool isCompiledSinceDownload = false;
    };
    /// What the project alone decides about the block, read through the window's own set.
    ProjectRead readFromProject(objapi::BlockName block, const DBG_LOAD_REQUEST& request);
    bool loadTestInformation(objapi::BlockName block, HObject folder);
    bool loadSymbolMap();
    /// The symbol under which the project knows the variable's address; empty when there is none.
    std::string symbolOf(const TITestVar& variable) const;
    bool isNamedFunctionValue(const TILocVar& variable) const;
    bool loadCode(objapi::BlockName block, HObject folder);
    bool buildAddressList();
    void fixLoadedInformation();
    int describe(int operand, TIResultElem& element) const;
    int continuePath(int operand, TIResultElem& element) const;
    void recordIndices(const TITestOpd& array, NamePart& part) const;

    // Monitoring.
    LRESULT setRange(RangeRequest request, LPARAM lines);
    void computeRange();
    void postRange();
    void rebuildAndStart();
    bool prepareValues();
    /// The values of the statement at the step line, and the lines they are shown beside.
    void prepareStepValues();
    LRESULT installStatusJob();
    void statusResult(uint32_t job);
    /// The source that the block now comes from in the program, as the last compile of it stored it; empty for none.
    std::string replacingSource() const;
    void resetMonitoring();
    void endStatus();
    /// A step has come in from another block and takes the block over for the breakpoint test: the status job goes at
    /// once. Its results, of a call that the halt holds, would grey what the steps show and, once the controller runs
    /// on, keep the values of the step's one line coming.
    void endStatusForStep();
    /// The answers of the controller's interface, passed on: -1 is a failure that has been told of already.
    compif::Status createStatusJob(uint16_t first, uint16_t last, AlistJobInfo& info);
    compif::Status destroyStatusJob();
    void note(uint32_t textId, int line = 0);
    void postValues(std::vector<DBG_VALUE_ENTRY> entries);
    void postBlock(std::shared_ptr<DBG_VALUE_BLOCK> block);
    /// A value block with room for `count` entries, or none when there is no memory for it.
    static std::shared_ptr<DBG_VALUE_BLOCK> valueBlockFor(size_t count);
    DBG_VALUE_ENTRY entryOf(const TIResultElem& element, bool isValid, int line) const;

    // Breakpoints.
    void setBreakpoint(CMrvBrkPointInfo* breakpoint, int line);
    CMrvTIBrkPoint* place(CMrvBrkPointInfo* breakpoint, int line);
    void removeBreakpoint(CMrvTIBrkPoint* placed, bool withNote = true);
    /// Destroys the controller's breakpoint of an installed one; false when the controller refused.
    static bool destroyInstalled(CMrvTIBrkPoint& placed);
    void removeAll(bool temporaryOnly);
    LRESULT installBreakpoints();
    enum class InstallOutcome { Installed, Rejected, Failed };
    /// Those to be installed, and those whose call environment the user changed.
    static bool isToBeInstalled(const CMrvTIBrkPoint& placed);
    /// Only the user's own breakpoints keep to a call environment; one that runs to a line halts in any call.
    AlistCallEnvironment environmentOf(const CMrvTIBrkPoint& placed);
    /// A changed breakpoint replaces the controller's breakpoint that it had.
    void dropReplaced(CMrvTIBrkPoint& placed);
    InstallOutcome installOne(CMrvTIBrkPoint& placed);
    InstallOutcome takeInstallResult(CMrvTIBrkPoint& placed, uint32_t handle, compif::Status installing);
    /// Lets the breakpoints of this pass halt the controller.
    bool releaseInstalled();
    LRESULT releaseBreakpoints(WPARAM doNotContinue);
    void setStatus(CMrvTIBrkPoint& placed, TI_BRK_STATUS status);
    static constexpr int kNoStatement = -1;
    bool hasCodeOfItsOwn(int statement) const;
    /// The first statement with code of its own on the line or after it.
    int statementAtOrAfter(int line) const;
    /// The last statement with code of its own before the given one.
    int statementBefore(int statement) const;
    bool isOutsideStatements(int line) const;
    /// The station holds another compile of the block than the one whose test information this window has loaded.
    bool isCodeReplaced() const;
    bool hasInstalledBreakpoint() const;
    /// The mode is one of a breakpoint test's.
    bool isBreakpointMode() const;
    bool isReplacedUnwatched() const;

    // Stepping.
    void stepContinuation(const AlistPosition& position, const AlistBreakEvent& event);
    /// Steps the item of the halt position; its event comes to the connection window.
    int32_t stepController();
    /// Within the statement's items a refused step leaves the test as it is; one that would take the step on to the
    /// next statement's items ends the test of the block.
    enum class StepRefusal { Keep, ResetAndClose };
    void stepAgain(StepRefusal refusal);
    void reportHalt(int executedLine);
    void reportBreakpoint(uint16_t index);
    void postCpuState();

    CMRVDebugWindow& frame_;
    HWND handle_ = 0;
    HWND testView_ = 0;
    CBlkInfo* blockInfo_;
    CMrvTIBrkPointList* breakpoints_ = nullptr;
    bool isClosed_ = false;
    /// Its test has ended and its close is posted: a job that hears of the same end later tells nothing more.
    bool isEnding_ = false;

    // The loaded block.
    objapi::Identity programFolder_{};
    objapi::BlockName loadedBlock_{};
    /// Opened at the first load and closed with the window.
    HObjectSet objectSet_ = 0;
    HObject infoBlock_ = 0;
    std::string testInformation_;
    HObject codeBlock_ = 0;
    std::string code_;
    host::TimeStamp codeStamp_{};
    uint32_t symtab_ = 0;
    uint32_t addressList_ = 0;
    std::unique_ptr<TIAdmin> testInfo_;
    RGMapList symbolMap_;
    RGMapAbsHDict symbolsByAddress_{kSymbolMapBuckets};
    TestArrays arrays_;

    // Range, mode and monitoring.
    int firstLine_ = 0;
    int lastLine_ = 0;
    DebugMode mode_ = DebugMode::None;
    /// A step of the breakpoint test came into the block from another, which leaves the mode at None.
    bool isSteppedInto_ = false;
    bool isStatusMode_ = false;
    bool isRangeInBlock_ = true;
    bool isHalted_ = false;
    bool isReleasedByItsTest_ = false;
    bool showsSymbols_ = true;
    StatusJobState status_;
    bool isInStatusResult_ = false;
    bool isStatusJobActive_ = false;
    bool isStatusOn_ = false;
    bool areValuesWanted_ = false;
    bool isBusyLogged_ = false;
    bool isReleasePending_ = false;
    AlistTriggerMode trigger_ = AlistTriggerMode::LastPass;
    uint32_t statusJob_ = 0;
    std::vector<TIResultElem> results_;
    int firstOperand_ = 0;
    int lastOperand_ = 0;

    // The records of the call environment, rebuilt for each job and each breakpoint.
    CallEnvironmentRecords statusEnvironment_;
    CallEnvironmentRecords breakpointEnvironment_;

    /// The timer of a breakpoint test that looks whether its block was replaced.
    static constexpr uintptr_t kReplacementTimer = 4;

    // Stepping.
    bool isStepping_ = false;
    bool isStepOutOfBlock_ = false;
    /// The address list item of the breakpoint whose halt the step machinery reports, if a breakpoint halted.
    std::optional<uint16_t> haltingBreakpoint_;
    uint32_t stepAddress_ = 0;
    uint16_t stepIndex_ = 0;
    int stepLine_ = 0;
    uint16_t stepLow_ = 0;
    uint16_t stepHigh_ = 0;
    uint8_t stepInto_ = 0;
    int breakLine_ = 0;
    /// The latest value of each item that computes an index, while a step runs.
    std::map<uint16_t, uint32_t> stepData_;
    std::vector<uint32_t> installed_;
};

/// The connection window of a controller: its halts and steps, and the run commands of the workbench.
class CMrvAsWnd {
public:
    static HWND create(CMRVDebugWindow& frame, CMrvAs& connection);
    /// The controller has gone, heard by the status job of the window given or by a job of the connection: every
    /// test of the connection ends, and the loss is told once, however many jobs hear of it, naming them all, over
    /// the window of the halted block, or else the one in front.
    void linkLost(CMrvFBDebugWindow* heard = nullptr);

private:
    CMrvAsWnd(CMRVDebugWindow& frame, CMrvAs& connection) : frame_(frame), connection_(connection) {}

    LRESULT handle(const host::Message& message);
    void breakpointEvent(uint32_t job);
    void blockReplaced(uint32_t job);
    LRESULT runAll(DebugMode command);
    LRESULT resume(int line);
    LRESULT step(DebugMode command);

    CMRVDebugWindow& frame_;
    CMrvAs& connection_;
    AlistBreakEvent event_;
    AlistPosition position_;
    uint32_t breakpointMessage_ = host::registerMessage(compif::kBreakpointMessageName);
    bool isLossTold_ = false;
};
