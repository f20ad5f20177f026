// The online test of a document, from its commands to the value marks in a real editor, through the real debugger and
// a controller in the test's own process.
#include "controller/address_text.h"
#include "controller/machine/machine.h"
#include "controls/editor/control.h"
#include "debugger/library/debugger.h"
#include "host/code_page.h"
#include "langres/langres.h"
#include "suite/compif/online/controller_service.h"
#include "suite/compif/online_link.h"
#include "support/application.h"
#include "workbench/app/settings.h"
#include "workbench/source/document/source_file.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"
#include "workbench_fixture.h"

using namespace workbench;

namespace {

/// The editor of a window, without the window.
struct Editor final : SourceEditor {
    // The widget gets its text before the document learns of the view. This copy is made once:
    // nothing passes later changes of the document's text on to the widget, so a test that calls
    // SetText on the document has to call it on the widget as well.
    explicit Editor(CMrvQuelleDoc& document) : document(document)
    {
        widget.SetText(document.GetText());
        document.AddView(*this);
    }
    ~Editor() { closeView(); }

    // Left empty, so a change of the document does not reach the widget by way of the view
    // notification.
    void OnUpdate(DocumentView*, Hint, const HintValue&) override {}
    DocumentFrame* frame() const override { return nullptr; }
    // May be called more than once: by a caller that closes the view and again by the destructor.
    // The flag is cleared before RemoveView, so a call that comes back in during the removal finds
    // nothing left to do.
    void closeView() override
    {
        if (attached) {
            attached = false;
            document.RemoveView(*this);
        }
    }
    IRaVizAsciiView* control() const override { return &widget; }
    void CommitText() override {}
    bool GoToPosition(int32_t, int32_t, bool) override { return true; }
    void SetReadOnly(bool readOnly) override { widget.SetReadOnly(readOnly); }
    void replaceText(std::u16string_view text) override { widget.SetText(text); }
    void onSaved() override {}

    // Must not be used after closeView has removed the view, because the document goes with its
    // last view.
    CMrvQuelleDoc& document;
    // Mutable because control() is const in the interface but hands out a pointer through which
    // the widget can be changed.
    mutable CRaVizControl widget;
    bool attached = true;
};

// Plays both hosts at once, the one the test session asks for the debugger's window and the one
// the debugger shows its messages through. Both registrations point at this object, so they are
// withdrawn in the destructor, in reverse order.
struct DebuggerFrame final : TestHost, DebuggerHost {
    DebuggerFrame()
    {
        TestSession::setHost(this);
        DebuggerHost::setCurrent(this);
    }
    ~DebuggerFrame()
    {
        DebuggerHost::setCurrent(nullptr);
        TestSession::setHost(nullptr);
    }
    std::string loadText(uint32_t) override { return {}; }
    // Answers Ok at once, so no test waits for a person. The texts are kept in the order they
    // came, and a test that expects no message compares the list with an empty one.
    Pressed showMessage(const std::string& text, const std::string&, Icon, Buttons) override
    {
        shown.push_back(text);
        return Pressed::Ok;
    }
    HWND loadDebugger() override
    {
        // The hidden frame lives for the process, as the main window's does.
        static host::Endpoint mainWindow([](const host::Message&) { return LRESULT{0}; });
        // Both objects are function statics, so InitDebugger runs on the first call alone and
        // later calls return the same window, across tests too. The endpoint has to be declared
        // first because its handle is passed on here.
        static const HWND frame = InitDebugger(mainWindow.handle());
        return frame;
    }

    std::vector<std::string> shown;
};

// The tests name lines of this text by number: FB10 covers 1 to 7 with its statements on 5 and 6,
// FC20 covers 8 to 12 with its statement on 11, and OB1 starts at 13. A line added or removed here
// shifts all of those. With MW4 = 3 a cycle gives y = 4, b = TRUE and MW6 = 6.
constexpr std::string_view kPlant = R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR y : INT; b : BOOL; END_VAR
BEGIN
  y := x + 1;
  b := x > 2;
END_FUNCTION_BLOCK
FUNCTION FC20 : INT
VAR_INPUT v : INT; END_VAR
BEGIN
  FC20 := v * 2;
END_FUNCTION
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10(x := WORD_TO_INT(MW4));
  MW6 := INT_TO_WORD(FC20(v := WORD_TO_INT(MW4)));
END_ORGANIZATION_BLOCK
)";

// Joins a compiled source, an editor without a window, the debugger and a controller in the same
// process. No real time passes: the controller moves when run() advances it, so a test first gives
// a command or sets an input, then calls run() or runToHalt(), and then looks at the marks or the
// state.
class Online : public test::WithApplication, public test::WorkbenchTest {
protected:
    /// Compiled with debug information and downloaded into a running controller.
    CMrvQuelleDoc& plant(bool download = true)
    {
        // Set ahead of the compile below, which is the one that has to produce the debug
        // information.
        theSettings.SetDebugInfo(true);
        CMrvQuelleDoc& document = openSource(kPlant);
        // The outline writes an error as "number@line", so a text without '@' means that no error
        // was reported. The second compile is evaluated on failure alone, to print the outline.
        EXPECT_EQ(compile(document).find('@'), std::string::npos) << compile(document);
        editor.emplace(document);
        // Without the download the source is still compiled and the controller still started, but
        // the project's blocks have not been transferred. Tests of layout and command states need
        // no more, and the test of a failed start depends on it.
        if (download) {
            EXPECT_EQ(compif::downloadProgram(project.blocks, project.station, 0), compif::kOk);
        }
        // Made after the download and then switched to run. A test that downloads again later has
        // to send the controller a load itself.
        controller.emplace(project.cpu);
        controller->service().handle(0, {{"op", "run"}});
        return document;
    }

    // Takes the form "MW4=3". No time passes here, so the program works with the new input once
    // run() advances the controller.
    void set(const std::string& assignment)
    {
        controller->service().handle(0, {{"op", "set"}, {"values", {assignment}}});
    }

    /// Time passes on the controller while the workbench's loop drains its queue and does its idle work.
    void run(CMrvQuelleDoc& document, int64_t milliseconds)
    {
        // Goes in rounds of 10 ms, so a time that is no multiple of ten is rounded up: 25 gives
        // three rounds. In each round the controller moves first, then the queued messages are
        // delivered, and then the debugger and the session get their idle turn, so they see what
        // that step brought.
        for (int64_t passed = 0; passed < milliseconds; passed += 10) {
            controller->advance(10);
            host::drainMessages();
            host::sendMessage(debugger.loadDebugger(), {.number = WM_DBG_IDLE});
            document.testSession().OnIdle();
        }
    }

    // The marks are read back from the widget as one text, separators and padding included; a line
    // without marks gives an empty string.
    std::string marksOf(int32_t line) const { return host::fromWide(editor->widget.GetDebugView().GetLineText(line)); }

    // Moves the caret in the widget alone. The commands that work on the caret's line take it from
    // there, so this comes before OnCommand, and plant() must have made the editor.
    void caretTo(int32_t line) { editor->widget.SetCaretPos({line, 1}); }

    /// Runs until the controller halts; the line where it did, or 0.
    int32_t runToHalt(CMrvQuelleDoc& document)
    {
        // The pointer is fetched once, so the test's view has to stay open during the wait. The
        // wait is bounded at 500 rounds of 10 ms, five seconds of controller time; without a view
        // or a halt the result is 0, which is no line because lines count from 1.
        const CMrvTestView* view = document.testSession().testView();
        for (int tick = 0; tick < 500 && view && !view->isHalted(); ++tick)
            run(document, 10);
        // One more round after the halt delivers what was still queued, so that the position and
        // the marks are up to date when the caller reads them.
        run(document, 10);
        return view && view->isHalted() ? document.testSession().onlinePosition().firstLine : 0;
    }

    /// With x = 3, at a breakpoint on `y := x + 1`.
    bool haltAtTheFirstStatement(CMrvQuelleDoc& document)
    {
        set("MW4=3");
        caretTo(5);
        document.testSession().OnCommand(command::kToggleBreakpoint);
        document.testSession().OnCommand(command::kBreakpointTest);
        return runToHalt(document) == 5;
    }

    /// With x = 3, monitoring the caret's block from `y := x + 1` on, until its first values are shown.
    TestSession& monitorTheFirstStatement(CMrvQuelleDoc& document)
    {
        set("MW4=3");
        // The caret picks both the block and the statement from which values are shown; 300 ms are
        // thirty rounds.
        caretTo(5);
        document.testSession().OnCommand(command::kMonitor);
        run(document, 300);
        return document.testSession();
    }

    // Reads the machine's memory directly, past the service and the debugger, so it shows what the
    // program really wrote. An address without a readable value makes value() throw, which fails
    // the test.
    uint32_t get(std::string_view address)
    {
        return controller->machine().read(controller::parseAddress(address)).value();
    }

    // The order matters for the teardown, which runs backwards: the controller goes first, then
    // the editor, which closes its view, and the frame last, so both hosts are still registered
    // while the view closes.
    DebuggerFrame debugger;
    std::optional<Editor> editor;
    std::optional<compif::InProcessController> controller;
};

// Follows one monitoring session through a change of input, a move to another block, the stop and
// the end, and checks that the editor is read-only while it lasts and can be written again
// afterwards.
TEST_F(Online, MonitoringShowsValuesBesideTheStatementsAndFollowsTheInput)
{
    CMrvQuelleDoc& document = plant();
    TestSession& session = monitorTheFirstStatement(document);
    EXPECT_EQ(session.GetTestState(), TestState::Monitoring);
    EXPECT_EQ(TestSession::openTestPaneCount(), 1);
    EXPECT_TRUE(editor->widget.GetReadOnly());
    // With x = 3, y is 3 + 1 = 4 and b is 3 > 2. The values are padded, an INT on the right to six
    // characters and a BOOL on the left to five, so the expected texts contain the blanks.
    EXPECT_EQ(marksOf(5), "y = 4     , x = 3     ");
    EXPECT_EQ(marksOf(6), "b =  TRUE, x = 3     ");

    set("MW4=-1");
    run(document, 300);
    // Now y is -1 + 1 = 0, and -1 > 2 is false. The marks are replaced in place, not added to.
    EXPECT_EQ(marksOf(5), "y = 0     , x = -1    ");
    EXPECT_EQ(marksOf(6), "b = FALSE, x = -1    ");

    // The caret in another block moves the monitoring there and leaves no old mark.
    caretTo(11);
    // In FC20 the result is -1 * 2 = -2. Moving the caret in the widget is not enough here; the
    // session is told of the new position by this call.
    session.MonitorAtCaret(11, 3, 0);
    run(document, 300);
    EXPECT_EQ(marksOf(5), "");
    EXPECT_EQ(marksOf(11), "FC20 = -2    , v = -1    ");

    // The same command that started the monitoring stops it. Stopped is not yet closed: the pane
    // goes with kEndTest and the rounds after it.
    session.OnCommand(command::kMonitor);
    EXPECT_EQ(session.GetTestState(), TestState::Stopped);
    session.OnCommand(command::kEndTest);
    run(document, 20);
    EXPECT_EQ(session.testView(), nullptr);
    EXPECT_EQ(TestSession::openTestPaneCount(), 0);
    EXPECT_FALSE(editor->widget.GetReadOnly());
}

TEST_F(Online, ABreakpointHaltsAndStepsShowTheStatementJustRun)
{
    CMrvQuelleDoc& document = plant();
    TestSession& session = document.testSession();
    set("MW4=3");
    caretTo(5);
    session.OnCommand(command::kToggleBreakpoint);
    ASSERT_EQ(session.GetBreakPointCount(), 1);
    session.OnCommand(command::kBreakpointTest);
    EXPECT_EQ(session.GetTestState(), TestState::BreakpointTest);
    ASSERT_EQ(runToHalt(document), 5);
    EXPECT_EQ(session.GetTestState(), TestState::BreakpointTest);
    EXPECT_EQ(session.GetTestValue(), 33023);
    EXPECT_TRUE(session.isEnabled(command::kStepOver));

    session.OnCommand(command::kStepOver);
    EXPECT_EQ(runToHalt(document), 6);
    EXPECT_EQ(marksOf(5), "y = 4     , x = 3     ");

    caretTo(6);
    session.OnCommand(command::kRunToCaret);
    EXPECT_EQ(session.testView()->isHalted(), true) << "the caret on the halted line does nothing";
    caretTo(5);
    session.OnCommand(command::kRunToCaret);
    EXPECT_EQ(runToHalt(document), 5);
    EXPECT_EQ(session.GetBreakPointCount(), 1) << "running to the caret leaves no breakpoint behind";

    // Ending the breakpoint test releases the controller, and the session closes with the next command.
    session.OnCommand(command::kBreakpointTest);
    EXPECT_EQ(session.GetTestState(), TestState::BreakpointsReleased);
    session.OnCommand(command::kResume);
    run(document, 50);
    EXPECT_EQ(session.GetTestState(), TestState::Off);
    EXPECT_EQ(session.testView(), nullptr);
    EXPECT_EQ(TestSession::openTestPaneCount(), 0);
    set("MW4=5");
    run(document, 50);
    EXPECT_EQ(get("MW6"), 10U) << "the controller runs";
}

// Sets the second breakpoint while the test is already running and checks that it takes part from
// then on.
TEST_F(Online, BreakpointsInTwoBlocksHaltInTheOrderTheControllerReachesThem)
{
    CMrvQuelleDoc& document = plant();
    TestSession& session = document.testSession();
    set("MW4=3");
    // OB1 calls FB10 before FC20, so each cycle halts in FB10 first. The breakpoint in FC20 comes once the test runs.
    caretTo(5);
    session.OnCommand(command::kToggleBreakpoint);
    session.OnCommand(command::kBreakpointTest);
    caretTo(11);
    session.OnCommand(command::kToggleBreakpoint);
    ASSERT_EQ(session.GetBreakPointCount(), 2);
    std::vector<int32_t> halts;
    for (int i = 0; i < 4; ++i) {
        halts.push_back(runToHalt(document));
        session.OnCommand(command::kResume);
    }
    // Four halts are two cycles, each with FB10 before FC20.
    EXPECT_EQ(halts, (std::vector<int32_t>{5, 11, 5, 11}));
}

/// Seven pixels a character, fourteen a line; what is drawn is written down.
struct Canvas final : ValueCanvas {
    ValueRect clientRect() const override { return {0, 0, 400, 300}; }
    // The fixed width makes the rectangles in the tests countable: "a = 1" has five characters and
    // is 35 wide.
    Extent measure(std::string_view text) const override { return {static_cast<int32_t>(text.size()) * 7, 14}; }
    void fillBackground(const ValueRect& area) override { filled.push_back(area); }
    void drawText(const ValueRect& area, std::string_view text, bool current) override
    {
        drawn.push_back({area, std::string(text), current});
    }
    // The defaulted comparison lets a test compare a whole drawing, order included, in one
    // expectation.
    struct Text {
        ValueRect area;
        std::string text;
        bool current;
        bool operator==(const Text&) const = default;
    };
    void invalidate(const ValueRect& area) override { invalidated.push_back(area); }
    void paintNow() override { ++paints; }
    std::vector<ValueRect> filled;
    std::vector<Text> drawn;
    std::vector<ValueRect> invalidated;
    int paints = 0;
};

// The line is always 5; the column is what places the value among the others on that line. An
// entry that is not current goes out with isValid false.
DBG_VALUE_ENTRY valueAt(uint16_t column, std::string name, std::string value, bool current = true)
{
    return {.name = std::move(name), .value = std::move(value), .line = 5, .column = column, .isValid = current};
}

// Checks layout and painting without an editor: the marks are null and the canvas does the
// measuring. The entries arrive as c, a, b and must come out by column as a, b, c.
TEST_F(Online, TheValuesOfALineLieSideBySideInTheOrderOfTheirColumns)
{
    CMrvQuelleDoc& document = plant(false);
    Canvas canvas;
    const DebugStyles styles;
    CMRVScopeResults line(valueAt(12, "c", "3"), nullptr, styles, document.testSession(), canvas.clientRect(), &canvas);
    line.AddValue(valueAt(4, "a", "1"), nullptr, styles, &canvas);
    const CMRVScopeResults::Added added = line.AddValue(valueAt(8, "b", "22"), nullptr, styles, &canvas);
    const auto texts = [&] {
        std::vector<std::pair<std::string, ValueRect>> shown;
        for (const auto& value : line.values())
            shown.emplace_back(value->displayText(), value->rect());
        return shown;
    };
    using Shown = std::vector<std::pair<std::string, ValueRect>>;
    // The separator belongs to the text of each value but the first, so the widths are 5, 8 and 7
    // characters times 7, that is 35, 56 and 49, and the right edges are 35, 91 and 140.
    EXPECT_EQ(texts(),
              (Shown{{"a = 1", {0, 0, 35, 14}}, {", b = 22", {35, 0, 91, 14}}, {", c = 3", {91, 0, 140, 14}}}));
    // The area returned is that of c, although b was the one added, because the insertion moved c.
    EXPECT_EQ(added.area, (ValueRect{91, 0, 140, 14})) << "the line's last value";

    // A longer value moves the ones behind it; one that is not current keeps its text and its place.
    line.AddValue(valueAt(4, "a", "1000"), nullptr, styles, &canvas);
    // The new value "0" is not current, so the old "22" stays, and only its start moves: "a =
    // 1000" is 56 wide, b follows up to 112 and c up to 161.
    line.AddValue(valueAt(8, "b", "0", false), nullptr, styles, &canvas);
    EXPECT_EQ(texts(),
              (Shown{{"a = 1000", {0, 0, 56, 14}}, {", b = 22", {56, 0, 112, 14}}, {", c = 3", {112, 0, 161, 14}}}));

    line.Paint(canvas);
    EXPECT_EQ(canvas.drawn, (std::vector<Canvas::Text>{{{112, 0, 161, 14}, ", c = 3", true},
                                                       {{56, 0, 112, 14}, ", b = 22", false},
                                                       {{0, 0, 56, 14}, "a = 1000", true}}))
        << "the last value first, the stale one as such";
    // The first pass filled three backgrounds, one per value. The second finds no changed value
    // and adds none.
    line.Paint(canvas);
    EXPECT_EQ(canvas.filled.size(), 3U) << "a background is filled once until its value changes";

    // Without anything to measure with, the values keep no width.
    CMRVScopeResults bare(valueAt(4, "a", "1"), nullptr, styles, document.testSession(), {}, nullptr);
    bare.AddValue(valueAt(8, "b", "2"), nullptr, styles, nullptr);
    for (const auto& value : bare.values())
        EXPECT_EQ(value->rect(), ValueRect{});
}

/// The marks as the view asks for them.
struct MarkRecorder final : IRaVizDebugView {
    // Numbers the marks from 1, so the first mark's id differs from zero.
    editor::ValueMarkId AddValueMark(const ValueMarkItem& item) override
    {
        added.push_back(item);
        return static_cast<editor::ValueMarkId>(added.size());
    }
    // The id is not noted, so a test that looks at the last change has to work with a single mark.
    HRESULT ChangeValueMark(editor::ValueMarkId, const ValueMarkItem& item) override
    {
        changed.push_back(item);
        return S_OK;
    }
    HRESULT RemoveValueMark(editor::ValueMarkId) override { return S_OK; }
    void SetSeparatorText(std::u16string_view) override {}
    std::u16string GetLineText(int32_t) const override { return {}; }
    void Advise(IRaVizDebugViewEvents*) override {}
    std::vector<ValueMarkItem> added;
    std::vector<ValueMarkItem> changed;
};

// A change of a mark names only the texts and the value's style: the name and the separator keep the styles that
// the mark was added with, until the editor's styles change.
TEST_F(Online, AValueChangesOnlyTheTextsAndTheStyleOfItsValue)
{
    CMrvQuelleDoc& document = plant(false);
    MarkRecorder marks;
    // Four different numbers, so a style that ends up in the wrong field shows in the comparison.
    const DebugStyles styles{.separator = 11, .name = 12, .staleValue = 13, .currentValue = 14};
    CMRVScopeResults line(valueAt(4, "a", "1"), &marks, styles, document.testSession(), {}, nullptr);
    ASSERT_EQ(marks.added.size(), 1U);
    EXPECT_EQ(marks.added[0].nameStyle, 12U);
    EXPECT_EQ(marks.added[0].separatorStyle, 11U);
    EXPECT_EQ(marks.added[0].valueStyle, 14U);

    using Mark = ValueMarkItem;
    struct Case {
        DBG_VALUE_ENTRY entry;
        uint32_t changes;
        editor::StyleId valueStyle;
    };
    // The rows build on one another, each compared with what the row before left behind. All use
    // column 4, so they change the same mark; the third renames it from a to b. The last row
    // carries the same "9" as the stale one before it, yet names the value text again.
    const Case cases[] = {
        {valueAt(4, "a", "1"), Mark::kValueStyle, 14},
        {valueAt(4, "a", "2"), Mark::kValueText | Mark::kValueStyle, 14},
        {valueAt(4, "b", "2"), Mark::kNameText | Mark::kValueStyle, 14},
        {valueAt(4, "b", "9", false), Mark::kValueText | Mark::kValueStyle, 13},
        {valueAt(4, "b", "9"), Mark::kValueText | Mark::kValueStyle, 14},
    };
    for (const Case& each : cases) {
        line.AddValue(each.entry, &marks, styles, nullptr);
        ASSERT_FALSE(marks.changed.empty());
        EXPECT_EQ(marks.changed.back().changes, each.changes) << each.entry.name << " = " << each.entry.value;
        EXPECT_EQ(marks.changed.back().valueStyle, each.valueStyle) << each.entry.name << " = " << each.entry.value;
    }
    // This is the one change that names all three styles, and it names no text.
    line.ReapplyStyles(styles);
    EXPECT_EQ(marks.changed.back().changes, Mark::kNameStyle | Mark::kSeparatorStyle | Mark::kValueStyle);
}

// The run state that the debugger reports becomes the document's text and flag; values from a block that is not the
// view's active one, on no line, or hidden, are not shown.
TEST_F(Online, TheTestViewTakesTheRunStateAndOnlyTheValuesOfItsActiveBlock)
{
    CMrvQuelleDoc& document = plant();
    TestSession& session = monitorTheFirstStatement(document);
    ASSERT_EQ(marksOf(5), "y = 4     , x = 3     ");
    const HWND view = session.testView()->handle();

    // With isStateCode 1 the word is a run state that is translated; with 0 it is the number of
    // the text itself and passes through, as the last row shows.
    struct Case {
        WPARAM word;
        LPARAM isStateCode;
        int32_t text;
        bool running;
    };
    // State 2 is the one row here that clears the running flag, and it leaves no text value
    // either.
    const Case cases[] = {{1, 1, 33029, true},    {2, 1, TestSession::kNoTestValue, false},
                          {3, 1, 33024, true},    {4, 1, 33023, true},
                          {5, 1, 33025, true},    {7, 1, 33026, true},
                          {33023, 0, 33023, true}};
    for (const Case& each : cases) {
        // The flag is first set to the opposite of what is expected, so the check passes only if
        // the message really changed it.
        session.SetRunStateFlag(!each.running);
        EXPECT_EQ(host::sendMessage(view, {.number = WM_DBG_CPUSTATE, .wParam = each.word, .lParam = each.isStateCode}),
                  0);
        EXPECT_EQ(session.GetTestValue(), each.text) << each.word << " " << each.isStateCode;
        EXPECT_EQ(session.GetRunStateFlag(), each.running) << each.word << " " << each.isStateCode;
    }

    // Sends entries as a block's window would: the sender's pointer in wParam tells the view whose
    // values they are, and the entries travel as a shared payload.
    const auto valuesFrom = [&](const CBlkInfo* sender, std::vector<DBG_VALUE_ENTRY> entries) {
        auto block = std::make_shared<DBG_VALUE_BLOCK>();
        block->entries = std::move(entries);
        return host::sendMessage(
            view, {.number = WM_DBG_VALUES, .wParam = reinterpret_cast<WPARAM>(sender), .payload = std::move(block)});
    };
    Canvas canvas;
    session.testView()->setCanvas(&canvas);
    const DBG_VALUE_ENTRY other{.name = "y", .value = "99", .line = 5, .column = 3, .isValid = true};
    // The monitoring stands in FB10, so values sent in FC20's name are dropped. The message still
    // returns 1, which therefore says that it was handled, not that anything was shown.
    EXPECT_EQ(valuesFrom(session.FindBlockInfo(20, TCSRV_FC), {other}), 1);
    EXPECT_EQ(marksOf(5), "y = 4     , x = 3     ") << "another block's values";
    EXPECT_EQ(canvas.paints, 0);

    const CBlkInfo* active = session.testView()->activeBlock();
    ASSERT_NE(active, nullptr);
    const DBG_VALUE_ENTRY noLine{.name = "n", .value = "1", .line = 0, .column = 3, .isValid = true};
    const DBG_VALUE_ENTRY hidden{.name = "h", .value = "2", .line = 6, .column = 3, .isValid = true, .isMessage = true};
    const DBG_VALUE_ENTRY shown{.name = "q", .value = "3", .line = 6, .column = 3, .isValid = true};
    // Neither entry is shown, but the sender is the active block, so this message counts as one of
    // the two paints checked below; the one from FC20 caused none.
    EXPECT_EQ(valuesFrom(active, {noLine, hidden}), 1);
    EXPECT_EQ(marksOf(6), "b =  TRUE, x = 3     ") << "on no line, or hidden";
    EXPECT_EQ(valuesFrom(active, {shown}), 1);
    EXPECT_NE(marksOf(6).find("q = 3"), std::string::npos) << marksOf(6);
    // Each block's values are painted at once, over the whole window.
    EXPECT_EQ(canvas.paints, 2);
    ASSERT_FALSE(canvas.invalidated.empty());
    EXPECT_EQ(canvas.invalidated.back(), canvas.clientRect());
    // The canvas is a local of this test and ends before the fixture closes the view, so the view
    // has to let go of it here.
    session.testView()->setCanvas(nullptr);
}

// Puts a canvas and a recording frame under the view, then checks that the halt reaches the frame
// and that the values of the statement just run are measured on the canvas.
TEST_F(Online, AHaltLaysTheValuesOutAgainAndGoesOnToTheFrame)
{
    CMrvQuelleDoc& document = plant();
    TestSession& session = document.testSession();
    std::vector<uint32_t> heard;
    host::Endpoint frame([&](const host::Message& message) {
        heard.push_back(message.number);
        return LRESULT{7};
    });
    Canvas canvas;
    set("MW4=3");
    caretTo(5);
    session.OnCommand(command::kToggleBreakpoint);
    session.OnCommand(command::kBreakpointTest);
    ASSERT_NE(session.testView(), nullptr);
    CMrvTestView& view = *session.testView();
    view.setCanvas(&canvas);
    // Set after the start and before the first halt, so the frame hears that halt and nothing
    // earlier.
    view.setParentWindow(frame.handle());
    ASSERT_EQ(runToHalt(document), 5);
    EXPECT_EQ(heard, std::vector<uint32_t>{WM_DBG_HALTED});
    session.OnCommand(command::kStepOver);
    ASSERT_EQ(runToHalt(document), 6);
    ASSERT_EQ(view.results().size(), 1U);
    // Refers into the view's own results, so it has to be read before the controller runs on and
    // the view takes new values.
    const auto& values = view.results().front()->values();
    ASSERT_EQ(values.size(), 2U);
    // "y = 4" with its padding has 10 characters and is 70 wide; ", x = 3" with separator and
    // padding has 12, so it reaches from 70 to 154.
    EXPECT_EQ(values[0]->rect(), (ValueRect{0, 0, 70, 14})) << values[0]->displayText();
    EXPECT_EQ(values[1]->rect(), (ValueRect{70, 0, 154, 14})) << values[1]->displayText();
    EXPECT_EQ(view.extent().right, 400) << "a new line takes the whole width";
    view.Draw(canvas);
    // Ten more than the client width of 400.
    EXPECT_EQ(view.scrollWidth(), 410);
    // A line is painted from its last value to its first, so y, the leftmost, is the last text
    // drawn.
    EXPECT_EQ(canvas.drawn.back().text, "y = 4     ");
}

// Switching the status off and on again tells the block window whose frame the view lies in.
TEST_F(Online, TheStatusSwitchNamesTheViewsFrameToTheBlockWindow)
{
    CMrvQuelleDoc& document = plant();
    TestSession& session = monitorTheFirstStatement(document);
    ASSERT_EQ(session.GetTestState(), TestState::Monitoring);
    CMrvTestView& view = *session.testView();
    host::Endpoint frame([](const host::Message&) { return LRESULT{0}; });
    view.setParentWindow(frame.handle());
    std::vector<std::pair<WPARAM, LPARAM>> monitors;
    // Stands in for the block's window and notes the monitor messages alone; others are answered
    // with 0.
    host::Endpoint blockWindow([&](const host::Message& message) {
        if (message.number == WM_DBG_MONITOR)
            monitors.emplace_back(message.wParam, message.lParam);
        return LRESULT{0};
    });
    CBlkInfo& block = *session.positionBlock();
    // The recorder takes the real window's place during the two switches. The real handle is kept
    // and put back afterwards, so that closing the session reaches the debugger's own window.
    const HWND real = std::exchange(block.blockWindow, blockWindow.handle());
    view.ToggleStatus();
    view.ToggleStatus();
    block.blockWindow = real;
    const auto parent = static_cast<LPARAM>(frame.handle());
    // The first switch turns the status off, wParam 0, the second on again, wParam 1; both carry
    // the frame's handle in lParam.
    EXPECT_EQ(monitors, (std::vector<std::pair<WPARAM, LPARAM>>{{0, parent}, {1, parent}}));
}

// The debugger halts at the caret with a breakpoint of its own, and the test checks that this one
// never looks like the user's: not in the list, not in the menu text and not in later cycles.
TEST_F(Online, RunningToTheCaretHaltsThereAndLeavesNoBreakpointOfTheUser)
{
    CMrvQuelleDoc& document = plant();
    TestSession& session = document.testSession();
    ASSERT_TRUE(haltAtTheFirstStatement(document));
    caretTo(6);
    session.OnCommand(command::kRunToCaret);
    EXPECT_EQ(runToHalt(document), 6);
    int32_t shown = 0;
    // Asks with the second argument true, which gives null for an entry that is not to be shown,
    // so what counts is the entries that come back and not the total.
    for (int32_t i = 0; i < session.GetBreakPointCount(); ++i)
        shown += session.GetBreakPoint(i, true) != nullptr;
    EXPECT_EQ(shown, 1) << "no marker and no row for the debugger's own";
    EXPECT_EQ(session.commandState(command::kToggleBreakpoint).text, "Set &Breakpoint");
    for (int round = 0; round < 2; ++round) {
        session.OnCommand(command::kResume);
        EXPECT_EQ(runToHalt(document), 5) << "the user's breakpoint alone halts";
    }
}

TEST_F(Online, DeletingAllBreakpointsDuringATestFreesThemAndTheControllerRunsOn)
{
    CMrvQuelleDoc& document = plant();
    TestSession& session = document.testSession();
    ASSERT_TRUE(haltAtTheFirstStatement(document));
    session.OnCommand(command::kDeleteAllBreakpoints);
    run(document, 100);
    EXPECT_EQ(session.GetBreakPointCount(), 0) << "freed once the debugger has let go of them";
    session.OnCommand(command::kResume);
    set("MW4=5");
    run(document, 100);
    EXPECT_FALSE(session.testView()->isHalted());
    EXPECT_EQ(get("MW6"), 10U);
}

// The commands that a test state enables: a row per state, and in it what a halted controller and an edit change.
struct Enabling {
    TestState state;
    bool halted;
    bool modified;
    // One letter per enabled command; a command whose letter is absent must be disabled.
    std::string_view enabled; // M monitor, B breakpoint test, T toggle, R resume, S step
};

// The condition is written into the compiled block by hand and must arrive in the block info. When
// the compiled blocks are gone, an update finds none at the start line and has to leave the info
// as it was.
TEST_F(Online, ABlockInfoTakesTheCallEnvironmentOfTheBlockAtItsStartLineOnly)
{
    CMrvQuelleDoc& document = plant(false);
    TestSession& session = document.testSession();
    CMrvBausteinListe& blocks = document.compiler().blocks();
    // Belongs to the list, so it must not be used after RemoveAll.
    CMrvBaustein& fb10 = *blocks.GetBlocks()[0];
    fb10.Environment.isConditionUsed = true;
    fb10.Environment.condition = {.globalDb = 3, .instanceDb = 10};
    session.RebuildBlockInfos();
    session.UpdateBlockInfosFromBlocks();
    const CBlkInfo& info = **session.blockInfoArray().begin();
    ASSERT_EQ(info.blockName, "FB10");
    EXPECT_EQ(info.condition, (TriggerCondition{3, 10}));

    // The text has lost its blocks since the compile.
    blocks.RemoveAll();
    session.UpdateBlockInfosFromBlocks();
    EXPECT_EQ(info.condition, (TriggerCondition{3, 10}));
}

// A line is taken by the block that holds it, or by the nearest one in the direction of the walk, which moves the line
// there; beyond every block one block without a kind takes the line, the same one each time.
TEST_F(Online, ALineIsTakenByItsBlockOrByTheNearestOneInTheWalksDirection)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource("// the plant\n\n" + std::string(kPlant));
    EXPECT_EQ(compile(document).find('@'), std::string::npos) << compile(document);
    TestSession& session = document.testSession();
    session.RebuildBlockInfos();
    const size_t blocks = session.blockInfoArray().size();
    const int32_t lastLine = document.GetLineCount();
    const struct {
        int code;
        int32_t line;
        std::string_view block;
        int32_t lineFound;
    } cases[] = {
        {0, 1, "FB10", 3},
        {TestSession::kSearchForward, 12, "FC20", 12},
        {TestSession::kSearchBackward, lastLine + 4, "OB1", lastLine},
        {0, lastLine + 4, "", lastLine + 4},
        {TestSession::kSearchForward, lastLine + 9, "", lastLine + 9},
    };
    const CBlkInfo* untyped = nullptr;
    for (const auto& item : cases) {
        // A copy, because the search takes the line by reference and changes it.
        int32_t line = item.line;
        const CBlkInfo* found = session.FindBlockInfoAtLine(line, item.code);
        ASSERT_NE(found, nullptr) << item.line;
        EXPECT_EQ(found->blockName, item.block) << item.line;
        EXPECT_EQ(line, item.lineFound) << item.line;
        if (!item.block.empty()) {
            EXPECT_NE(found->kind, TCSRV_UNDEF);
            continue;
        }
        EXPECT_EQ(found->kind, TCSRV_UNDEF);
        // The block without a kind covers just the line asked for, so its range moves with each
        // search.
        EXPECT_EQ(std::pair(found->startLine, found->endLine), std::pair(item.lineFound, item.lineFound));
        EXPECT_TRUE(!untyped || found == untyped) << item.line;
        untyped = found;
    }
    // Two searches went beyond the text, but the list has grown by one entry.
    EXPECT_EQ(session.blockInfoArray().size(), blocks + 1);
}

// Checks the ranges that the rebuild gives the blocks, then how a position reported by the
// debugger becomes lines, a block and a test state.
TEST_F(Online, MonitoredBlocksReachToTheNextOneAndAPositionSpansAtLeastALine)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(std::string(kPlant) + "DATA_BLOCK DB30\nSTRUCT\n  n : INT;\nEND_STRUCT\n"
                                                               "BEGIN\n  n := 5;\nEND_DATA_BLOCK\n");
    EXPECT_EQ(compile(document).find('@'), std::string::npos) << compile(document);
    editor.emplace(document);
    TestSession& session = document.testSession();
    session.RebuildBlockInfos();

    std::vector<std::tuple<std::string, int32_t, int32_t>> reaches;
    for (const auto& info : session.blockInfoArray())
        reaches.emplace_back(info->blockName, info->startLine, info->endLine);
    // The data block goes; the organization block before it reaches to the end of the text.
    const int32_t lastLine = document.GetLineCount();
    // A block's range ends just before the next one begins, so FB10 ends at 7 because FC20 starts
    // at 8. DB30 has no entry, and OB1 takes in its lines.
    const std::vector<std::tuple<std::string, int32_t, int32_t>> expected = {
        {"FB10", 1, 7}, {"FC20", 8, 12}, {"OB1", 13, lastLine}};
    EXPECT_EQ(reaches, expected);
    // A rebuild keeps each block's end before it.
    session.RebuildBlockInfos();
    for (const auto& info : session.blockInfoArray())
        EXPECT_EQ(info->previousEndLine, info->endLine) << info->blockName;

    session.SetTestState(TestState::Monitoring);
    // The first line is in the high word and the last in the low word. With 10 and 10 the range
    // would be empty, so the last line becomes 11; 5 and 6 below stay as they are.
    session.OnDebuggerPosition(WM_DBG_STATUSPOS, LPARAM{(10 << 16) | 10});
    EXPECT_EQ(session.onlinePosition().firstLine, 10);
    EXPECT_EQ(session.onlinePosition().lastLine, 11);
    ASSERT_NE(session.positionBlock(), nullptr);
    EXPECT_EQ(session.positionBlock()->blockName, "FC20");
    session.OnDebuggerPosition(WM_DBG_BREAKPOS, LPARAM{(5 << 16) | 6});
    EXPECT_EQ(session.onlinePosition().lastLine, 6);
    // The break position alone has moved the state on from Monitoring.
    EXPECT_EQ(session.GetTestState(), TestState::BreakpointTest);
    // The state was set by hand, without a view, so it is put back before the fixture closes the
    // document.
    session.SetTestState(TestState::Off);
}

TEST_F(Online, TheTestStateEnablesTheTestCommands)
{
    CMrvQuelleDoc& document = plant(false);
    TestSession& session = document.testSession();
    // Both step commands share a letter, because they are enabled and disabled together.
    const std::pair<char, CommandId> letters[] = {{'M', command::kMonitor},          {'B', command::kBreakpointTest},
                                                  {'T', command::kToggleBreakpoint}, {'R', command::kResume},
                                                  {'S', command::kStepOver},         {'S', command::kStepInto}};
    // For example, "BTRS" at a halt disables monitoring alone, and the same halt with an edited
    // text leaves T, the toggling of breakpoints.
    const Enabling cases[] = {
        {TestState::Off, false, false, "MBT"},
        {TestState::Monitoring, false, false, "M"},
        {TestState::BreakpointTest, false, false, "BTR"},
        {TestState::BreakpointTest, true, false, "BTRS"},
        {TestState::BreakpointTest, true, true, "T"},
        {TestState::BreakpointsStarting, true, false, "BTRS"},
        {TestState::BreakpointsReleased, false, false, "MBTR"},
        {TestState::Stopped, false, false, "MBT"},
        {TestState::Monitoring, false, true, ""},
    };
    for (const Enabling& row : cases) {
        session.SetTestState(row.state);
        // A halted row sets the text of the halt and also reports it through OnHalted; the other
        // rows make the document the active test document instead.
        session.SetTestValue(row.halted ? TestSession::kHaltedText : TestSession::kNoTestValue);
        if (row.halted)
            session.OnHalted();
        else
            session.SetActiveTestDocument(true);
        // Set last and in each row, so an edit from one row does not carry over into the next.
        document.SetModifiedFlag(row.modified);
        for (const auto& [letter, id] : letters)
            EXPECT_EQ(session.isEnabled(id), row.enabled.find(letter) != std::string_view::npos)
                << "state " << int(row.state) << (row.halted ? " halted" : "") << (row.modified ? " modified" : "")
                << ", command " << id;
    }
    session.SetTestState(TestState::Off);
    document.SetModifiedFlag(false);

    // The entry names what it will do on the caret's line.
    caretTo(5);
    EXPECT_EQ(session.commandState(command::kToggleBreakpoint).text, "Set &Breakpoint");
    session.OnCommand(command::kToggleBreakpoint);
    EXPECT_EQ(session.commandState(command::kToggleBreakpoint).text, "Delete &Breakpoint");
    caretTo(6);
    EXPECT_EQ(session.commandState(command::kToggleBreakpoint).text, "Set &Breakpoint");
    EXPECT_FALSE(session.isEnabled(command::kChooseRedundantCpu)) << "a project has one CPU";
}

// An edit after the compile makes the debug information stale. The times are chosen so that a
// comparison in steps of two seconds would miss it.
TEST_F(Online, AnEditSavedAfterTheCompileIsRefusedEvenInTheSameTwoSeconds)
{
    // The compile starts half a second into an even second, and the edit comes in the next second.
    constexpr host::UnixMilliseconds kEvenSecond = 1'798'675'200'000;
    // Made before plant(), so that the compile already gets its time from this clock.
    host::ManualClock clock(kEvenSecond + 500);
    CMrvQuelleDoc& document = plant();
    TestSession& session = document.testSession();
    // From 500 to 1200 ms after the even second: a later second than the compile's, but inside the
    // same two.
    clock.advance(700);
    document.SetText(document.GetText() + u"// checked\n");
    // The widget does not follow the document by itself; both must hold the same text, or the
    // caret's line would refer to another one.
    editor->widget.SetText(document.GetText());
    document.file().StampChangeTime();
    ASSERT_TRUE(document.Save());

    caretTo(5);
    session.OnCommand(command::kMonitor);
    run(document, 20);
    // One message, which names the block at the caret, and no pane stays open after the refusal.
    EXPECT_EQ(debugger.shown, std::vector<std::string>{langres::format(40050, "FB10")});
    EXPECT_EQ(session.testView(), nullptr);
    EXPECT_EQ(TestSession::openTestPaneCount(), 0);
    EXPECT_FALSE(editor->widget.GetReadOnly());

    // Compiled again, the same text is tested.
    debugger.shown.clear();
    clock.advance(100);
    // The blocks are already stored from the first compile, so this one asks before it replaces
    // them. Without an entry in the script the user would cancel.
    user.choices.push_back(OverwriteChoice::OverwriteAll);
    const std::string messages = compile(document);
    EXPECT_EQ(messages.find('@'), std::string::npos) << messages;
    ASSERT_EQ(compif::downloadProgram(project.blocks, project.station, 0), compif::kOk);
    // The controller has been running since the first download, so it is told to take over the new
    // blocks.
    controller->service().handle(0, {{"op", "load"}});
    session.OnCommand(command::kMonitor);
    run(document, 100);
    EXPECT_EQ(debugger.shown, std::vector<std::string>{});
    EXPECT_EQ(session.GetTestState(), TestState::Monitoring);
}

// Nothing was downloaded, so the start of the test fails. The session must close by itself and
// count its pane down once, while the user's breakpoint stays for the next attempt.
TEST_F(Online, AFailedStartOfTheBreakpointTestClosesTheSessionOnce)
{
    CMrvQuelleDoc& document = plant(false);
    TestSession& session = document.testSession();
    caretTo(5);
    session.OnCommand(command::kToggleBreakpoint);
    session.OnCommand(command::kBreakpointTest);
    run(document, 20);
    EXPECT_EQ(session.testView(), nullptr);
    EXPECT_EQ(TestSession::openTestPaneCount(), 0);
    EXPECT_NE(session.GetBreakPoint(0, false), nullptr) << "its breakpoints are kept";
    EXPECT_FALSE(editor->widget.GetReadOnly());
}

// Checks the shutdown in two parts: what must be gone the moment the view closes, and that
// messages still queued find nothing to stumble over afterwards.
TEST_F(Online, ClosingTheSourceWhileMonitoringEndsTheTest)
{
    CMrvQuelleDoc& document = plant();
    caretTo(5);
    document.testSession().OnCommand(command::kMonitor);
    run(document, 200);
    ASSERT_NE(marksOf(5), "");
    ASSERT_EQ(controller->service().jobCount(), 1U);
    // The destructor closes the view, which is the document's last, so the document reference must
    // not be used from here on.
    editor.reset();
    // Checked without a round of the loop in between, so the job on the controller has to end
    // during the close itself.
    EXPECT_EQ(controller->service().jobCount(), 0U);
    EXPECT_EQ(TestSession::connections().GetCount(), 0) << "the block's window closes with the view, not later";
    // The document has gone with its last view.
    for (int tick = 0; tick < 5; ++tick) {
        // The same round as in run(), written out because run() also calls the session's idle work
        // and needs a document for that.
        controller->advance(10);
        host::drainMessages();
        host::sendMessage(debugger.loadDebugger(), {.number = WM_DBG_IDLE});
    }
    EXPECT_EQ(TestSession::openTestPaneCount(), 0);
    EXPECT_EQ(TestSession::activeTestDocument(), nullptr);
}

} // namespace
