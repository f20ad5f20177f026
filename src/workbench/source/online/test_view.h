// The test view: the debugger's partner window for one document. It loads blocks into the debugger, drives
// monitoring, breakpoints and steps with messages, and turns the values that come back into marks beside the editor's
// lines; its window draws them as well.
#pragma once

#include "controls/editor/interfaces.h"
#include "debugger/data/protocol.h"
#include "suite/compif/online_link.h"
#include "workbench/source/document/views.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBlkInfo;
class CMrvBrkPointInfo;
class CMrvFBDebugWindow;
class CMrvTIBrkPoint;
class CMrvQuelleDoc;

namespace workbench {
class TestSession;
}

using workbench::DebugStyles;

class CPath;

namespace workbench {

/// The online path of the CPU that a test of the path's source runs on: the chosen one of a redundant system, else
/// the program's.
std::optional<std::string> onlinePathOfTestedCpu(CPath& path);

/// Measures and draws the test view's values in the editor's font. Without one the values keep no width.
class ValueCanvas {
public:
    struct Extent {
        int32_t width = 0;
        int32_t height = 0;
    };
    virtual ValueRect clientRect() const = 0;
    /// One line of text.
    virtual Extent measure(std::string_view text) const = 0;
    virtual void fillBackground(const ValueRect& area) = 0;
    /// Single line, at the bottom of the area; a value that is not current in the colour of a button's shadow.
    virtual void drawText(const ValueRect& area, std::string_view text, bool current) = 0;
    /// The area is painted again, with the next paint, over what it shows now.
    virtual void invalidate(const ValueRect& /*area*/) {}
    /// What is to be painted again is painted now.
    virtual void paintNow() {}

protected:
    ~ValueCanvas() = default;
};

} // namespace workbench

using workbench::ValueCanvas;
using workbench::ValueRect;

/// One monitored value beside its line. It owns its mark.
class CMRVScopeResultsValue {
public:
    /// Laid out from the right edge of `area`, which receives its rectangle.
    CMRVScopeResultsValue(const DBG_VALUE_ENTRY& entry, IRaVizDebugView* debugView, const DebugStyles& styles,
                          bool first, ValueRect& area, const ValueCanvas* canvas);
    CMRVScopeResultsValue(const CMRVScopeResultsValue&) = delete;
    CMRVScopeResultsValue& operator=(const CMRVScopeResultsValue&) = delete;
    ~CMRVScopeResultsValue();

    void Update(const DBG_VALUE_ENTRY& entry, const DebugStyles& styles, ValueRect& area, const ValueCanvas* canvas,
                bool keepLeft);
    /// From the left edge of `area` (keepLeft) or from its right edge; `area` receives the value's rectangle.
    void Layout(ValueRect& area, const ValueCanvas* canvas, bool keepLeft);
    void Paint(ValueCanvas& canvas);
    void ReapplyStyles(const DebugStyles& styles);
    /// The controller gives the value no more: it keeps its text, drawn as not current.
    void MarkNotCurrent(const DebugStyles& styles);
    /// The first value of a line has no ", " before it.
    void SetFirst(bool first);

    uint16_t column() const { return column_; }
    bool isCurrent() const { return current_; }
    /// "x = 3", behind ", " unless it is the first.
    const std::string& displayText() const { return displayText_; }
    editor::ValueMarkId mark() const { return mark_; }
    const ValueRect& rect() const { return rect_; }
    /// The editor has gone: its marks went with it.
    void detach() { debugView_ = nullptr; }

private:
    std::string textFor(const std::string& name, const std::string& value) const;
    void send(ValueMarkItem item);

    int32_t line_ = 0;
    uint16_t column_ = 0;
    bool current_ = false;
    bool first_ = false;
    bool backgroundDone_ = false;
    ValueRect rect_;
    std::string name_;
    std::string value_;
    std::string displayText_;
    editor::ValueMarkId mark_ = 0;
    IRaVizDebugView* debugView_;
};

/// The values of one line, in the order of their columns.
class CMRVScopeResults {
public:
    /// The line's area is `client` with the line's top and bottom, and no width yet.
    CMRVScopeResults(const DBG_VALUE_ENTRY& entry, IRaVizDebugView* debugView, const DebugStyles& styles,
                     const workbench::TestSession& session, ValueRect client, const ValueCanvas* canvas);

    int32_t line() const { return line_; }
    const ValueRect& rect() const { return rect_; }
    struct Added {
        bool isCurrent;
        /// The rectangle of the line's last value.
        ValueRect area;
    };
    /// Inserts or updates the value of the entry's column; the values behind it move.
    Added AddValue(const DBG_VALUE_ENTRY& entry, IRaVizDebugView* debugView, const DebugStyles& styles,
                   const ValueCanvas* canvas);
    /// From the line's left edge again, with its top and bottom as the document gives them now.
    void Relayout(const workbench::TestSession& session, const ValueCanvas* canvas);
    void ReapplyStyles(const DebugStyles& styles);
    void MarkNotCurrent(const DebugStyles& styles);
    /// The last value first.
    void Paint(ValueCanvas& canvas);
    void detach();
    const std::vector<std::unique_ptr<CMRVScopeResultsValue>>& values() const { return values_; }

private:
    int32_t line_;
    ValueRect rect_;
    std::vector<std::unique_ptr<CMRVScopeResultsValue>> values_;
};

class CMrvTestView final : public workbench::DocumentView {
public:
    /// The test modes of StartTestMode.
    enum class Mode : uint16_t { Status = 1, BreakpointTest = 2, StatusAtCaret = 3 };

    CMrvTestView(CMrvQuelleDoc& document, workbench::TestSession& session, IRaVizDebugView* debugView);
    ~CMrvTestView();

    HWND handle() const { return endpoint_.handle(); }
    const std::string& caption() const { return caption_; }

    workbench::ViewClass viewClass() const override { return workbench::ViewClass::Debug; }
    void OnUpdate(DocumentView* sender, workbench::Hint hint, const workbench::HintValue& value) override;
    workbench::DocumentFrame* frame() const override;
    void closeView() override;

    /// Null position: the caret's line. Null block: the block found there.
    bool EnsureBlockLoaded(const int32_t* line, int code, CBlkInfo* block);
    LRESULT RequestBlockWindow(CBlkInfo* block);
    LRESULT LoadBlockIntoDebugger(const DBG_LOAD_REQUEST& request, objapi::BlockKind kind, CBlkInfo* block);
    bool StartTestMode(Mode mode);
    void StopTestMode();
    bool ToggleMonitoring();
    /// The words of a controller in STOP, for a Monitor that began while it stood there.
    void tellWhetherMonitorBeganInStop();
    void StatusAtPosition(int32_t firstLine, int32_t lastLine, int code);
    void ToggleStatus();
    bool SetBreakpoint(CMrvBrkPointInfo* breakpoint);
    LRESULT ReleaseBreakpoints();
    void DeleteAllBreakpoints();
    void ClearBreakpointsAfterStop();
    LRESULT SendTestOption(uint16_t option, LPARAM value);
    LRESULT SendRunCommand(DebugMode command);
    LRESULT SendConnectionCommand(DebugMode command, LPARAM value);
    /// The controller runs on: the halt's marks and values go.
    void LeaveHalt();
    bool IsCursorBlockActive();
    void CloseBlockWindows(bool post);
    /// Loads the block first when it has no window. Null when that fails.
    CMrvFBDebugWindow* GetBlockWindow(CBlkInfo* block);

    /// What the user's close of the pane does: the test ends in the debugger.
    /// A command that goes on at once with the same block closes its windows before it, not after it.
    void OnClose(bool postCloses = true);
    /// Before the view goes: breakpoints out, and the controller runs on.
    void OnDestroy();

    bool isHalted() const { return halted_; }
    /// Says again on the status bar, as the window comes to the front, where this test holds the controller halted
    /// and which keys go on, or whose halt holds it while another test than this one's holds it.
    void TellHaltAgain() const;
    /// The debugger takes a new pass of a loop for the next job it makes, once the watched lines change.
    void tellPassShowsLater();
    bool isReleased() const { return released_; }
    bool isStatusOn() const { return statusOn_; }
    CBlkInfo* activeBlock() const { return activeBlock_; }
    const std::vector<std::unique_ptr<CMRVScopeResults>>& results() const { return results_; }
    void ClearResults() { results_.clear(); }
    /// Nothing watches the controller any more: every value shown keeps its text, greyed.
    void MarkValuesNotCurrent();
    /// A reset of the memory since the last state that the controller showed takes the values beside the lines away:
    /// the memory no longer holds them. Another program's reset is told.
    void FollowReset();
    /// The editor has gone before the view.
    void detachEditor();
    /// What measures and draws the values; null for none.
    void setCanvas(ValueCanvas* canvas) { canvas_ = canvas; }
    /// The right and bottom edges of what the values cover.
    const ValueRect& extent() const { return extent_; }
    /// The view's drawing operation: every line's values into the canvas.
    void Draw(ValueCanvas& canvas);
    /// The width the view scrolls over, after a drawing.
    int32_t scrollWidth() const { return scrollWidth_; }
    /// The frame that the view lies in: the debugger's halts are sent on to it, and the status switch names it.
    void setParentWindow(HWND parent) { parentWindow_ = parent; }

private:
    /// A breakpoint that the debugger placed nowhere is deleted, and the status bar says why, naming with it those
    /// refused before in the same setting of breakpoints.
    static bool isRefused(const CMrvBrkPointInfo& breakpoint);
    void refuse(CMrvBrkPointInfo& breakpoint);
    /// Why Monitor shows no values at the line: it lies in no block, or in a data block or data type, which have no
    /// statements. Empty on a line of a code block.
    std::string whyNoValuesAt(int32_t line) const;
    /// A step has taken the monitored source into the breakpoint test: the breakpoints that it kept from before are of
    /// that test now, and go to the debugger's windows of their blocks, so that a run command installs them.
    void placeKeptBreakpoints();
    /// Shows a lasting status text and keeps it in `word`, to take back later.
    void tell(std::string& word, std::string text);
    static void takeBack(std::string& word);
    /// Says what a Run to Cursor whose line has not run yet waits for: that line, or in STOP the controller to run.
    void tellRunTo(bool isStopped);
    /// Says, once the halt has ended, when another program's stop ended it.
    void tellStopOfHalt(WPARAM state);
    /// Says on the status bar, while the monitored controller is in STOP, that the values come once it runs.
    void tellWhetherMonitorWaitsForRun(WPARAM state);
    /// Says on the status bar where the controller is halted and how the test goes on from there.
    void tellHaltPlace();
    /// Says on the status bar when a halt is in another call of the function block than the halt before, unless the
    /// breakpoint that halted, if any, keeps to the calls that its call environment chose.
    void tellCallOfHalt(const CMrvTIBrkPoint* breakpoint);
    /// Says on the status bar why the monitored block shows no values, where the station tells.
    void tellWhyNotCalled(const std::string& block);
    /// Says whether the watched lines have run in the call that the block's call environment chose, from what a result
    /// of the status job shows.
    void tellWhetherTheChosenCallRan(const DBG_VALUE_BLOCK& values);
    /// Names the instance of the call whose values a monitored function block shows, while no other word stands.
    void tellWhoseValues(const DBG_VALUE_BLOCK& values);
    /// Says that the watched lines hold no statement when the debugger notes that they lie below the block's last one.
    void tellWhetherBelowTheStatements(const DBG_VALUE_BLOCK& values);
    /// Every word above that the status bar still shows.
    void takeBackTestWords();
    /// The words above but the one that names the instance of the values.
    std::array<std::string*, 14> otherTestWords();
    /// What a download said of the halt, that the controller did not load its blocks, goes with the halt: from the
    /// status bar and from the status texts of the windows' lists. The output bar keeps its line.
    static void takeBackDownloadWordOfHalt();
    /// Held while breakpoints are set; the outermost forgets the lines refused by the setting before.
    class SettingBreakpoints;
    LRESULT handle(const host::Message& message);
    /// A state of the controller (`ofCpu`), or a text id to show in its place.
    void showCpuState(WPARAM shown, bool ofCpu);
    void ShowStatusData(const DBG_VALUE_BLOCK& block);
    void invalidate(const ValueRect& area);
    HWND activeWindow() const;
    bool hasLiveActiveWindow() const;
    DebugStyles styles() const;
    static LRESULT send(HWND window, uint32_t number, WPARAM wParam = 0, LPARAM lParam = 0);

    CMrvQuelleDoc& document_;
    workbench::TestSession& session_;
    IRaVizDebugView* debugView_;
    std::string caption_;
    bool released_ = true;
    bool statusOn_ = false;
    bool halted_ = false;
    bool destroying_ = false;
    bool destroyed_ = false;
    uint32_t valueCount_ = 0;
    HWND connectionWindow_ = 0;
    HWND parentWindow_ = 0;
    ValueCanvas* canvas_ = nullptr;
    ValueRect extent_;
    int32_t scrollWidth_ = 0;
    CBlkInfo* activeBlock_ = nullptr;
    std::vector<std::unique_ptr<CMRVScopeResults>> results_;
    std::vector<int32_t> refusedLines_;
    /// What the status bar was told of the halt, and of the breakpoints that the test refused; each is taken back once
    /// what it speaks of is over, unless another message has replaced it meanwhile.
    std::string haltWord_;
    std::string refusalWord_;
    /// What it said of a halt that the test of this window does not hold.
    std::string foreignHaltWord_;
    /// What it said of another program's reset of the controller's memory.
    std::string resetWord_;
    /// The controller that the test last saw, and how often its memory had been reset then.
    std::optional<compif::ControllerLife> controllerLife_;
    /// What it said of a fault that stopped the controller.
    std::string faultWord_;
    /// What it said of another program's stop that ended the test's halt.
    std::string stopWord_;
    /// What it said of a monitored block that nothing on the controller calls.
    std::string notCalledWord_;
    /// What it said of a chosen call of the monitored block that has not run the watched lines yet.
    std::string chosenCallWord_;
    /// What it said of the instance whose call the values of a monitored function block are from.
    std::string instanceWord_;
    /// What it said of a pass of a loop that shows from the next watched lines on.
    std::string passWord_;
    /// What it said of a Monitor of a controller in STOP, which reads no values until it runs.
    std::string stoppedWord_;
    /// What it said of the controller that its test started where none ran in this workbench's home, until it runs.
    std::string startedWord_;
    /// What it said of a caret that stands in no block, or below its statements, where Monitor shows no values.
    std::string noBlockWord_;
    /// The block of the last halt, and the instance data block of its call for a function block; what it said when a
    /// halt came in the call of another instance than the one before.
    std::string haltedBlock_;
    std::string haltedInstance_;
    /// The online path of the tested CPU, as last found through the project.
    std::string testedOnline_;
    std::string callWord_;
    /// What it said of a Run to Cursor whose line has not run yet.
    std::string runToWord_;
    int32_t runToLine_ = 0;
    /// Where the controller is halted, and the keys that go on from there.
    std::string haltPlaceWord_;
    int32_t settingDepth_ = 0;
    /// What the debugger reported of the controller while a block was loading, for the test once the block has loaded.
    struct CpuState {
        WPARAM state;
        bool ofCpu;
    };
    bool loadingBlock_ = false;
    std::optional<CpuState> heldCpuState_;
    host::Endpoint endpoint_;
};
