// What the online test shows the person at the window: values that have stopped coming, the halt marker, a lost
// controller and the debugger's boxes, against a controller in the test's own process.
#include "online_fixture.h"
#include "support/monitored_programs.h"
#include "support/test_home.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "controller/address_text.h"
#include "controller/machine/machine.h"
#include "controls/calltree/call_tree.h"
#include "controls/editor/control.h"
#include "controls/editor/markers.h"
#include "debugger/data/protocol.h"
#include "host/code_page.h"
#include "langres/langres.h"
#include "suite/compif/online/controller_service.h"
#include "suite/compif/online_link.h"
#include "suite/compif/status.h"
#include "workbench/app/settings.h"
#include "workbench/app/ui/child_frame.h"
#include "workbench/app/ui/help_viewer.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"
#include "workbench/source/ui/call_environment.h"
#include "workbench/source/ui/call_path_dialog.h"
#include "workbench/source/ui/source_view.h"

using namespace workbench;
using test::kCounting;
using test::kLoopCalledTwice;
using test::kLoopStatementLine;
using test::kTwoStatements;

namespace {

/// OB1, calling FB10 with MW4 as its input.
constexpr std::string_view kCallWithMW4 = R"(ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10(inp := WORD_TO_INT(MW4));
END_ORGANIZATION_BLOCK
)";

// Either branch runs, as the input says; the other one's values stop coming.
const std::string kBranches = std::string(R"(FUNCTION_BLOCK FB10
VAR_INPUT inp : INT; END_VAR
VAR out : INT; END_VAR
BEGIN
  IF inp > 10 THEN
    out := inp * 2;
  ELSE
    out := inp + 1;
  END_IF;
END_FUNCTION_BLOCK
)") + std::string(kCallWithMW4);

constexpr int kThenLine = 6;
constexpr int kElseLine = 8;

constexpr int kFirstStatement = 5;
constexpr int kSecondStatement = 6;

class OnlineDisplay : public test::OnlineTest {
protected:
    void setInput(int value) { set({"MW4=" + std::to_string(value)}); }

    /// The controller runs again and stops that many cycles after a result; then the result of the stop is shown.
    void runAndStopAfterAResult(int cycles)
    {
        ASSERT_EQ(controller->service().handle(0, {{"op", "run"}}).at("status"), 0);
        advance(300 + 10 * cycles);
        ASSERT_EQ(controller->service().handle(0, {{"op", "stop"}}).at("status"), 0);
        advance(400);
    }

    /// kLoopCalledTwice as above, with the caret on the loop's statement.
    CMrvQuelleDoc& startOnTheLoopStatement()
    {
        CMrvQuelleDoc& document = startOn(kLoopCalledTwice);
        editorOf(document).SetCaretPos({kLoopStatementLine, 1});
        return document;
    }

    static const QWidget* valuesPaneOf(CRaVizControl& editor)
    {
        return dynamic_cast<const QWidget*>(&editor.GetDebugView());
    }

    /// With the input 3, until its values are there.
    void monitorFirstStatement(const CMrvQuelleDoc& document)
    {
        setInput(3);
        editorOf(document).SetCaretPos({kFirstStatement, 1});
        ASSERT_TRUE(run(command::kMonitor));
        advance(300);
        ASSERT_EQ(marksOf(document, kFirstStatement), "y = 4     , x = 3     ");
    }

    /// The source "unit" with FB10, which copies its input to MW8, and "cycle" with the OB1 that calls it, both
    /// compiled with debug information and downloaded to the running controller.
    /// The source unit's FB10, called from the source cycle's OB1 on DB10 with the count in MW0, and then what
    /// `afterTheCall` adds; both compiled and running.
    void openUnitCalledBy(std::string_view afterTheCall)
    {
        const std::string cycleText = "ORGANIZATION_BLOCK OB1\nBEGIN\n  MW0 := INT_TO_WORD(WORD_TO_INT(MW0) + 1);\n"
                                      "  FB10.DB10(x := WORD_TO_INT(MW0));\n" +
                                      std::string(afterTheCall) + "END_ORGANIZATION_BLOCK\n";
        theSettings.SetDebugInfo(true);
        unitDocument = &openSource("FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nBEGIN\n  MW8 := INT_TO_WORD(x);\n"
                                   "END_FUNCTION_BLOCK\n",
                                   "unit");
        ASSERT_TRUE(run(command::kCompile));
        cycleDocument = &openSource(cycleText, "cycle");
        ASSERT_TRUE(run(command::kCompile));
        downloadToController();
        controller->service().handle(0, {{"op", "run"}});
    }

    void bringToFront(const CMrvQuelleDoc& document)
    {
        viewOf(document).frame()->activateFrame();
        settle();
    }

    /// With a breakpoint on the line, in a breakpoint test of the source, until the controller halts there.
    void haltAt(const CMrvQuelleDoc& document, int line)
    {
        bringToFront(document);
        editorOf(document).SetCaretPos({line, 1});
        ASSERT_TRUE(run(command::kToggleBreakpoint));
        ASSERT_TRUE(run(command::kBreakpointTest));
        advance(300);
        ASSERT_EQ(modePane(), "HOLD");
    }

    CMrvQuelleDoc* unitDocument = nullptr;
    CMrvQuelleDoc* cycleDocument = nullptr;

    std::string marksOf(const CMrvQuelleDoc& document, int line) const
    {
        return host::fromWide(editorOf(document).GetDebugView().GetLineText(line));
    }

    /// The arrow of the statement where the controller halted, or the highlight of the line, as the editor paints them.
    bool showsHaltAt(const CMrvQuelleDoc& document, int line) const
    {
        const auto* markers = dynamic_cast<const editor::Markers*>(&editorOf(document).GetMarkerView());
        return markers && std::ranges::any_of(markers->onLine(line), [](const editor::Marker& marker) {
                   return marker.look.kind == editor::MarkerKind::CurrentStatement ||
                          marker.look.kind == editor::MarkerKind::MarkedLine;
               });
    }

    /// The lines of the document's breakpoints, as Edit Breakpoints lists them.
    static std::vector<int> breakpointLines(const CMrvQuelleDoc& document)
    {
        std::vector<int> lines;
        const TestSession& session = document.testSession();
        for (int32_t i = 0; i < session.GetBreakPointCount(); ++i) {
            if (const CMrvBrkPointInfo* breakpoint = session.GetBreakPoint(i, false))
                lines.push_back(breakpoint->GetLine());
        }
        return lines;
    }

    std::string modePane() { return frame->router().stateOf(command::kModePane).text.value_or(""); }

    /// The toolbar's button of the command, as the person sees it.
    QToolButton* toolButtonOf(CommandId id) const
    {
        const QAction* action = frame->action(id);
        for (QToolButton* button : frame->findChildren<QToolButton*>()) {
            if (button->defaultAction() == action)
                return button;
        }
        return nullptr;
    }
};

TEST_F(OnlineDisplay, AValueWhoseStatementStoppedRunningKeepsItsTextGreyed)
{
    CMrvQuelleDoc& document = startOn(kBranches);
    CRaVizControl& editor = editorOf(document);
    setInput(20);
    editor.SetSelection({{5, 1}, {10, 1}});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ASSERT_EQ(marksOf(document, kThenLine), "out = 40    , inp = 20    ");
    EXPECT_LT(inkOfFirstValue(document, kThenLine), 60) << "a current value is black";

    setInput(3);
    advance(300);
    EXPECT_EQ(marksOf(document, kElseLine), "out = 4     , inp = 3     ");
    EXPECT_EQ(marksOf(document, kThenLine), "out = 40    , inp = 20    ") << "the last text stays";
    EXPECT_LT(inkOfFirstValue(document, kElseLine), 60);
    const int stale = inkOfFirstValue(document, kThenLine);
    EXPECT_GT(stale, 90) << "greyed";
    EXPECT_LT(stale, 255) << "and still drawn";
    shoot(*frame, "stale_values");

    // The branch runs again: its values are current once more.
    setInput(30);
    advance(300);
    EXPECT_EQ(marksOf(document, kThenLine), "out = 60    , inp = 30    ");
    EXPECT_LT(inkOfFirstValue(document, kThenLine), 60);
}

// The line counts up to a limit and then stops running on its own, between two results: its greyed text is what its
// last run left, not what the result before that gave.
TEST_F(OnlineDisplay, AStatementThatStopsBetweenTwoResultsKeepsWhatItsLastRunLeft)
{
    CMrvQuelleDoc& document = startOn(R"(ORGANIZATION_BLOCK OB1
BEGIN
  IF WORD_TO_INT(MW2) < WORD_TO_INT(MW6) THEN
    MW2 := INT_TO_WORD(WORD_TO_INT(MW2) + 3);
  END_IF;
END_ORGANIZATION_BLOCK
)");
    constexpr int kCountLine = 4;
    set({"MW2=0", "MW6=30000"});
    editorOf(document).SetCaretPos({kCountLine, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ASSERT_THAT(marksOf(document, kCountLine), testing::StartsWith("MW2 = 16#"));
    for (const int runs : {4, 7, 12, 15}) {
        set({"MW2=0", "MW6=" + std::to_string(3 * runs)});
        advance(400);
        const compif::online::Json held = controller->service().handle(0, {{"op", "get"}, {"addresses", {"MW2"}}});
        ASSERT_EQ(held.at("values").at(0).get<std::string>(), fmt::format("MW2 = 16#{:04X}", 3 * runs));
        const std::string marks = marksOf(document, kCountLine);
        EXPECT_EQ(marks.substr(0, marks.find_first_of(" ,", marks.find("= ") + 2)), held.at("values").at(0))
            << runs << " runs: " << marks;
        EXPECT_GT(inkOfFirstValue(document, kCountLine), 90) << "greyed";
        set({"MW6=30000"});
        advance(300);
    }
}

// The controller stops between two results, a few cycles after the last one: the greyed text is what the statement's
// last run left, which the controller still holds, not that result's older value.
TEST_F(OnlineDisplay, AfterAStopTheGreyedValueIsWhatTheLastRunLeft)
{
    CMrvQuelleDoc& document = startOn(R"(ORGANIZATION_BLOCK OB1
BEGIN
  MW2 := INT_TO_WORD(WORD_TO_INT(MW2) + 1);
END_ORGANIZATION_BLOCK
)");
    constexpr int kCountLine = 3;
    editorOf(document).SetCaretPos({kCountLine, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ASSERT_THAT(marksOf(document, kCountLine), testing::StartsWith("MW2 = 16#"));
    for (const int cyclesAfterAResult : {3, 7}) {
        SCOPED_TRACE(cyclesAfterAResult);
        ASSERT_NO_FATAL_FAILURE(runAndStopAfterAResult(cyclesAfterAResult));
        const compif::online::Json held = controller->service().handle(0, {{"op", "get"}, {"addresses", {"MW2"}}});
        const std::string marks = marksOf(document, kCountLine);
        EXPECT_EQ(marks.substr(0, marks.find_first_of(" ,", marks.find("= ") + 2)), held.at("values").at(0)) << marks;
        EXPECT_GT(inkOfFirstValue(document, kCountLine), 90) << "greyed";
        shoot(*frame, "greyed_after_a_stop");
    }
}

// FB10 is called twice a cycle, first on DB11 with 20 and then on DB12 with 3, which take the two branches. After a
// stop the lines keep the first call, the one that they showed while it ran, with what that call left; no line takes
// the second call's values.
TEST_F(OnlineDisplay, AfterAStopTheLinesKeepTheCallThatTheyShowed)
{
    CMrvQuelleDoc& document = startOn(test::kBranchCalledTwice);
    constexpr int kBothLine = test::kBothCallsLine;
    constexpr int kFirstCallsLine = test::kFirstBranchLine;
    constexpr int kSecondCallsLine = test::kSecondBranchLine;
    set({"MW4=20", "MW6=3"});
    editorOf(document).SetSelection({{kBothLine, 1}, {kSecondCallsLine + 1, 1}});
    ASSERT_TRUE(run(command::kMonitor));
    advance(600);
    ASSERT_EQ(marksOf(document, kBothLine), "out = 20    , inp = 20    ");
    ASSERT_EQ(marksOf(document, kFirstCallsLine), "out = 40    , inp = 20    ");
    for (const int cyclesAfterAResult : {3, 7}) {
        SCOPED_TRACE(cyclesAfterAResult);
        ASSERT_NO_FATAL_FAILURE(runAndStopAfterAResult(cyclesAfterAResult));
        EXPECT_EQ(marksOf(document, kBothLine), "out = 20    , inp = 20    ");
        EXPECT_EQ(marksOf(document, kFirstCallsLine), "out = 40    , inp = 20    ");
        EXPECT_THAT(marksOf(document, kSecondCallsLine), testing::Not(testing::HasSubstr("= 3"))) << "DB12's call";
        EXPECT_GT(inkOfFirstValue(document, kBothLine), 90) << "greyed";
    }
    shoot(*frame, "one_call_after_a_stop");
}

// The count goes round 1 to 5, once a call; the results, ten cycles apart, sample the same turn each time, and each
// branch and the loop's body run in the calls between them. Only what the sampled call ran is drawn black.
TEST_F(OnlineDisplay, AStatementThatTheSampledCallJumpedOverIsGreyed)
{
    CMrvQuelleDoc& document = startOn(R"(FUNCTION_BLOCK FB10
VAR idx : INT; a : INT; b : INT; c : INT; d : INT; e : INT; f : INT; g : INT; h : INT; END_VAR
BEGIN
  idx := idx + 1;
  IF idx > 5 THEN
    idx := 1;
  END_IF;
  IF idx = 1 THEN
    a := idx;
  ELSIF idx = 2 THEN
    b := idx;
  ELSE
    c := idx;
  END_IF;
  CASE idx OF
    3: d := idx;
    4: e := idx;
  ELSE
    f := idx;
  END_CASE;
  FOR g := 4 TO idx DO
    h := g;
  END_FOR;
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10();
END_ORGANIZATION_BLOCK
)");
    constexpr int kCountLine = 4;
    // Each line with whether the sampled call runs it, by the count that the call's first line left.
    const std::vector<std::pair<int, bool (*)(int)>> lines = {
        {6, [](int count) { return count == 6; }},
        {9, [](int idx) { return idx == 1; }},
        {11, [](int idx) { return idx == 2; }},
        {13, [](int idx) { return idx >= 3; }},
        {16, [](int idx) { return idx == 3; }},
        {17, [](int idx) { return idx == 4; }},
        {19, [](int idx) { return idx <= 2 || idx == 5; }},
        {22, [](int idx) { return idx >= 4; }},
    };
    // Every line in sight.
    frame->resize(1000, 900);
    frame->mdiArea().subWindowList().front()->showMaximized();
    settle();
    editorOf(document).SetSelection({{kCountLine, 1}, {24, 1}});
    ASSERT_TRUE(run(command::kMonitor));
    advance(600);
    for (const int turn : {0, 1, 2, 3, 4}) {
        set({fmt::format("DB10.DBW0={}", turn)});
        advance(600);
        const std::string count = marksOf(document, kCountLine);
        ASSERT_THAT(count, testing::StartsWith("idx = ")) << turn;
        const int left = std::stoi(count.substr(6));
        const int idx = left > 5 ? 1 : left;
        for (const auto& [line, runs] : lines) {
            const int ink = inkOfFirstValue(document, line);
            if (runs(line == 6 ? left : idx))
                EXPECT_LT(ink, 60) << "line " << line << " ran with idx " << left << ": black";
            else
                EXPECT_GT(ink, 90) << "line " << line << " jumped over with idx " << left << ": greyed";
        }
        if (turn == 1)
            shoot(*frame, "jumped_over_values");
    }
}

// While a source is monitored the call environment is chosen for a function block at the caret: on OB1 the greyed
// entry names the caret's block, not the test, which ending would not change.
TEST_F(OnlineDisplay, TheCallEnvironmentGreyedWhileMonitoringSaysWhatTheCaretLacks)
{
    CMrvQuelleDoc& document = startOn(kBranches);
    setInput(3);
    editorOf(document).SetCaretPos({13, 3});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    settle();
    const QAction& environment = *frame->action(command::kCallEnvironment);
    EXPECT_FALSE(environment.isEnabled());
    EXPECT_EQ(environment.statusTip().toStdString(),
              "The caret is on no function or function block: put it into one first.");
    editorOf(document).SetCaretPos({kThenLine, 5});
    advance(300);
    settle();
    EXPECT_TRUE(environment.isEnabled()) << environment.statusTip().toStdString();
}

// A line of values wider than the pane is reached with the pane's scroll bar; values that fit show none.
TEST_F(OnlineDisplay, TheValuesPaneScrollsToValuesWiderThanItself)
{
    CMrvQuelleDoc& document = startOn(kTwoStatements);
    CRaVizControl& editor = editorOf(document);
    ASSERT_NO_FATAL_FAILURE(monitorFirstStatement(document));
    auto* pane = dynamic_cast<QWidget*>(&editor.GetDebugView());
    ASSERT_NE(pane, nullptr);
    const auto scrollBar = [pane] {
        QScrollBar* bar = pane->findChild<QScrollBar*>();
        return bar && bar->isVisible() ? bar : nullptr;
    };
    const int lineWidth =
        pane->fontMetrics().horizontalAdvance(QString::fromStdString(marksOf(document, kFirstStatement)));
    editor.setSizes({editor.width() - pane->minimumWidth(), pane->minimumWidth()});
    settle();
    ASSERT_LT(pane->width(), lineWidth);
    QScrollBar* bar = scrollBar();
    ASSERT_NE(bar, nullptr) << "the values are cut at the pane's edge";
    EXPECT_GE(bar->maximum() + pane->width(), lineWidth);
    const QImage start = pane->grab().toImage();
    bar->setValue(bar->maximum());
    settle();
    EXPECT_NE(pane->grab().toImage(), start) << "the values move along";
    shoot(*frame, "values_scrolled");

    editor.setSizes({editor.width() - lineWidth * 2, lineWidth * 2});
    settle();
    EXPECT_EQ(scrollBar(), nullptr) << "values that fit need no scroll bar";
}

TEST_F(OnlineDisplay, TheHaltShowsOnlyItsOwnValuesAndItsMarkerGoesWhenTheControllerRunsOn)
{
    CMrvQuelleDoc& document = startOn(kTwoStatements);
    ASSERT_NO_FATAL_FAILURE(monitorFirstStatement(document));
    ASSERT_TRUE(run(command::kMonitor));

    // The controller goes on with another input: the halt does not show what monitoring saw.
    setInput(5);
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(100);
    ASSERT_EQ(modePane(), "HOLD");
    EXPECT_TRUE(showsHaltAt(document, kFirstStatement));
    EXPECT_EQ(marksOf(document, kFirstStatement), "") << "no values before the first step";
    ASSERT_TRUE(run(command::kStepOver));
    advance(100);
    EXPECT_TRUE(showsHaltAt(document, kSecondStatement));
    EXPECT_FALSE(showsHaltAt(document, kFirstStatement));
    EXPECT_EQ(marksOf(document, kFirstStatement), "y = 6     , x = 5     ");

    // Resumed, the controller runs: no arrow, no highlighted line, no values of the halt.
    ASSERT_TRUE(run(command::kResume));
    settle();
    EXPECT_EQ(modePane(), "RUN");
    EXPECT_FALSE(showsHaltAt(document, kSecondStatement));
    EXPECT_EQ(marksOf(document, kFirstStatement), "");
    shoot(*frame, "resumed");

    // Back at the same breakpoint with another input: the previous halt's values do not come back.
    setInput(7);
    advance(100);
    ASSERT_EQ(modePane(), "HOLD");
    EXPECT_TRUE(showsHaltAt(document, kFirstStatement));
    EXPECT_EQ(marksOf(document, kFirstStatement), "");
    ASSERT_TRUE(run(command::kStepOver));
    advance(100);
    EXPECT_EQ(marksOf(document, kFirstStatement), "y = 8     , x = 7     ");
}

// A step over a line whose branch is not taken shows the operands of that branch without a value, greyed: the step
// gave none, and a zero there would read as what the machine holds.
TEST_F(OnlineDisplay, AStepShowsNoNumberForAnOperandThatItPassedOver)
{
    CMrvQuelleDoc& document = startOn(std::string(R"(FUNCTION_BLOCK FB10
VAR_INPUT inp : INT; END_VAR
VAR y : INT := 7; z : INT; END_VAR
BEGIN
  IF inp > 10 THEN y := inp; END_IF; z := inp;
  z := z + 1;
END_FUNCTION_BLOCK
)") + std::string(kCallWithMW4));
    setInput(3);
    ASSERT_NO_FATAL_FAILURE(haltAt(document, kFirstStatement));
    ASSERT_TRUE(run(command::kStepOver));
    advance(100);
    ASSERT_TRUE(showsHaltAt(document, kSecondStatement));
    const compif::online::Json held = controller->service().handle(0, {{"op", "get"}, {"addresses", {"DB10.DBW2"}}});
    ASSERT_EQ(held.at("values").at(0).get<std::string>(), "DB10.DBW2 = 16#0007") << "the controller keeps y at 7";
    const std::string marks = marksOf(document, kFirstStatement);
    EXPECT_THAT(marks, ::testing::StartsWith("inp = 3     , y =       , inp =       , z = 3"))
        << "nothing for y := inp";
    EXPECT_THAT(marks, ::testing::Not(::testing::HasSubstr("= 0"))) << marks;
    shoot(*frame, "step_passed_over");
    for (const auto& value : document.testSession().testView()->results().front()->values()) {
        if (value->displayText().starts_with(", y =")) {
            EXPECT_FALSE(value->isCurrent()) << "greyed";
        }
    }
}

// A step over a call whose result is assigned shows what its actual parameters read, an instance's input and a
// global data block's operand, in black, for each instance that halts; so does the step that returns from the callee.
TEST_F(OnlineDisplay, AStepOverACallShowsWhatItsParametersRead)
{
    constexpr int kCallLine = 14;
    constexpr int kCalleeLine = 8;
    CMrvQuelleDoc& document = startOn(R"(DATA_BLOCK DB30
STRUCT setSpeed : REAL := 1.5; END_STRUCT
BEGIN
END_DATA_BLOCK
FUNCTION FC10 : REAL
VAR_INPUT raw : INT; factor : REAL; END_VAR
BEGIN
  FC10 := INT_TO_REAL(raw) * factor;
END_FUNCTION
FUNCTION_BLOCK FB10
VAR_INPUT raw : INT; END_VAR
VAR speed : REAL; copy : REAL; END_VAR
BEGIN
  speed := FC10(raw := raw, factor := DB30.setSpeed);
  copy := speed;
END_FUNCTION_BLOCK
DATA_BLOCK DB20 FB10
BEGIN
END_DATA_BLOCK
DATA_BLOCK DB21 FB10
BEGIN
END_DATA_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB20(raw := WORD_TO_INT(MW4));
  FB10.DB21(raw := WORD_TO_INT(MW6));
END_ORGANIZATION_BLOCK
)");
    set({"MW4=100", "MW6=50"});
    const auto showsInBlack = [&](const std::string& expected) {
        const std::string marks = marksOf(document, kCallLine);
        EXPECT_EQ(marks, expected);
        const CMrvTestView* view = document.testSession().testView();
        if (!view || view->results().empty())
            return ADD_FAILURE() << "no values";
        for (const auto& value : view->results().front()->values())
            EXPECT_TRUE(value->isCurrent()) << value->displayText() << " is greyed";
    };
    ASSERT_NO_FATAL_FAILURE(haltAt(document, kCallLine));
    ASSERT_TRUE(run(command::kStepOver));
    advance(300);
    ASSERT_TRUE(showsHaltAt(document, kCallLine + 1));
    showsInBlack("speed = 1.500000e+02, raw = 100   , DB30.setSpeed = 1.500000e+00");
    shoot(*frame, "step_over_a_call");

    ASSERT_TRUE(run(command::kResume));
    advance(300);
    ASSERT_TRUE(showsHaltAt(document, kCallLine)) << "in the call on DB21";
    ASSERT_TRUE(run(command::kStepOver));
    advance(300);
    showsInBlack("speed = 7.500000e+01, raw = 50    , DB30.setSpeed = 1.500000e+00");

    ASSERT_TRUE(run(command::kResume));
    advance(300);
    ASSERT_TRUE(run(command::kStepInto));
    advance(300);
    ASSERT_TRUE(showsHaltAt(document, kCalleeLine));
    ASSERT_TRUE(run(command::kStepOver));
    advance(300);
    ASSERT_TRUE(run(command::kStepOver));
    advance(300);
    ASSERT_TRUE(showsHaltAt(document, kCallLine + 1)) << "back in FB10";
    showsInBlack("speed = 1.500000e+02, raw = 100   , DB30.setSpeed = 1.500000e+00");
}

// A step that comes into a monitored source takes its window over for the breakpoint test: each step there shows
// what the controller gave it in black, and the step back out of a called function what the caller's line read.
TEST_F(OnlineDisplay, StepsIntoAMonitoredSourceShowTheirOwnValues)
{
    constexpr int kCountLine = 10;
    constexpr int kCallLine = 11;
    constexpr int kCalleeLine = 4;
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& unit = openSource(R"(FUNCTION FC20 : INT
VAR_INPUT raw : INT; factor : INT; END_VAR
BEGIN
  FC20 := raw * factor;
END_FUNCTION
FUNCTION_BLOCK FB10
VAR_INPUT step : INT; END_VAR
VAR count : INT; out : INT; END_VAR
BEGIN
  count := count + 1;
  out := FC20(raw := count, factor := step);
  IF out > 50 THEN
    count := 0;
  END_IF;
END_FUNCTION_BLOCK
)",
                                     "unit");
    ASSERT_TRUE(run(command::kCompile));
    CMrvQuelleDoc& cycle =
        openSource("ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10(step := 2);\nEND_ORGANIZATION_BLOCK\n", "cycle");
    ASSERT_TRUE(run(command::kCompile));
    downloadToController();
    controller->service().handle(0, {{"op", "run"}});

    bringToFront(unit);
    editorOf(unit).SetCaretPos({kCountLine, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ASSERT_THAT(marksOf(unit, kCountLine), testing::StartsWith("count = "));
    ASSERT_NO_FATAL_FAILURE(haltAt(cycle, 3));

    const auto showsInBlack = [&](int line, const std::string& names) {
        const std::string marks = marksOf(unit, line);
        EXPECT_THAT(marks, testing::MatchesRegex(names)) << "line " << line;
        EXPECT_LT(inkOfFirstValue(unit, line), 60) << "line " << line << " greyed: " << marks;
    };
    ASSERT_TRUE(run(command::kStepInto));
    advance(300);
    ASSERT_TRUE(showsHaltAt(unit, kCountLine));
    ASSERT_TRUE(run(command::kStepOver));
    advance(300);
    ASSERT_TRUE(showsHaltAt(unit, kCallLine));
    showsInBlack(kCountLine, "count = [0-9]+ *, count = [0-9]+ *");
    ASSERT_TRUE(run(command::kStepInto));
    advance(300);
    ASSERT_TRUE(showsHaltAt(unit, kCalleeLine));
    ASSERT_TRUE(run(command::kStepOver));
    advance(300);
    ASSERT_TRUE(run(command::kStepOver));
    advance(300);
    ASSERT_TRUE(showsHaltAt(unit, kCallLine + 1)) << "back in FB10";
    showsInBlack(kCallLine, "out = [0-9]+ *, count = [0-9]+ *, step = 2 *");
    shoot(*frame, "step_out_into_a_monitored_source");

    // Run on without the breakpoint: the window is in the breakpoint test, and no line of it is watched live.
    bringToFront(cycle);
    editorOf(cycle).SetCaretPos({3, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    bringToFront(unit);
    ASSERT_TRUE(run(command::kResume));
    advance(300);
    EXPECT_EQ(modePane(), "RUN");
    EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());
    EXPECT_TRUE(frame->action(command::kBreakpointTest)->isChecked());
    const std::string left = marksOf(unit, kCallLine);
    advance(300);
    EXPECT_EQ(marksOf(unit, kCallLine), left) << "no value comes live";
}

// A double click on the Monitor tool button starts Monitor and ends it at once: the status bar says that Monitor has
// ended and how to watch again, in place of the outcome of the compile.
TEST_F(OnlineDisplay, ADoubleClickOnTheMonitorButtonSaysThatMonitorHasEnded)
{
    CMrvQuelleDoc& document = startOn(kTwoStatements);
    setInput(3);
    editorOf(document).SetCaretPos({kFirstStatement, 1});
    frame->show();
    QAction& monitor = *frame->action(command::kMonitor);
    QToolButton* button = toolButtonOf(command::kMonitor);
    ASSERT_NE(button, nullptr);
    // Two clicks within the double-click time: the second press comes as a double click.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    advance(300);
    EXPECT_FALSE(monitor.isChecked());
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Monitor of main has ended: Debug > Monitor watches again.");
    EXPECT_TRUE(isEnabled(command::kMonitor));

    // Breakpoints Active greys Monitor: the words no longer name it, but what the breakpoint test does.
    ASSERT_TRUE(run(command::kBreakpointTest));
    settle();
    EXPECT_FALSE(isEnabled(command::kMonitor));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "Breakpoints are active in main: F9 sets one on the caret's line, and the controller halts there.");
}

TEST_F(OnlineDisplay, ALostControllerEndsTheMonitoringWithAnErrorBoxAndClearsItsMarks)
{
    CMrvQuelleDoc& document = startOn(kTwoStatements);
    CRaVizControl& editor = editorOf(document);
    ASSERT_NO_FATAL_FAILURE(monitorFirstStatement(document));
    QAction& monitor = *frame->action(command::kMonitor);
    ASSERT_TRUE(monitor.isChecked());
    const auto* monitorButton = [&]() -> QToolButton* {
        for (QToolButton* button : frame->findChildren<QToolButton*>()) {
            if (button->defaultAction() == &monitor)
                return button;
        }
        return nullptr;
    }();
    ASSERT_NE(monitorButton, nullptr);
    EXPECT_TRUE(monitorButton->isChecked());

    struct Box {
        std::string text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        /// The part of the help that F1 on the box opens.
        std::string helpPage;
        std::string helpSection;
    };
    std::vector<Box> boxes;
    const auto recordBox = [&boxes](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            boxes.push_back({box->text().toStdString(), box->icon(), box->standardButtons()});
        shoot(dialog, "controller_lost_box");
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_F1);
        if (HelpViewer* viewer = HelpViewer::current(); viewer && !boxes.empty())
            std::tie(boxes.back().helpPage, boxes.back().helpSection) =
                std::pair(viewer->page().toStdString(), viewer->section().toStdString());
        dialog.accept();
    };
    answerDialogs({recordBox});
    controller->breakLinks();
    advance(100);
    ASSERT_EQ(boxes.size(), 1U) << "the loss is told once";
    EXPECT_EQ(boxes[0].text,
              "The connection to the controller was lost: it was switched off, or its program ended. "
              "The test of FB10 has ended, and the controller's state is unknown. A command of the PLC menu, such as "
              "CPU Status, starts a new one, with the blocks of the station, its data blocks at their start values and "
              "the rest of the memory zero.");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(boxes[0].helpPage, "testing_online.md");
    EXPECT_EQ(boxes[0].helpSection, "A lost controller and a replaced block");

    EXPECT_FALSE(monitor.isChecked());
    EXPECT_FALSE(monitorButton->isChecked()) << "the tool button is no longer pressed";
    EXPECT_EQ(marksOf(document, kFirstStatement), "") << "no value stays that no longer comes";
    EXPECT_FALSE(editor.GetReadOnly());
    EXPECT_TRUE(isEnabled(command::kCompile));
    shoot(*frame, "controller_lost");
}

// Monitor again leaves the test: the controller is no longer watched, while the pane stays with the last values and
// the source stays read-only until End Test.
TEST_F(OnlineDisplay, MonitorAgainLeavesTheTestAndEndTestFreesTheSource)
{
    CMrvQuelleDoc& document = startOn(kTwoStatements);
    CRaVizControl& editor = editorOf(document);
    ASSERT_NO_FATAL_FAILURE(monitorFirstStatement(document));
    EXPECT_LT(inkOfFirstValue(document, kFirstStatement), 60) << "a current value is black";
    const std::vector<int> watched = monitoredLines(document);
    EXPECT_TRUE(std::ranges::find(watched, kFirstStatement) != watched.end())
        << "the margin marks the monitored lines: " << ::testing::PrintToString(watched);
    shoot(*frame, "monitored_range");

    ASSERT_TRUE(run(command::kMonitor));
    settle();
    EXPECT_TRUE(monitoredLines(document).empty()) << "nothing is monitored any more";
    EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());
    EXPECT_TRUE(frame->action(command::kMonitor)->isEnabled());
    EXPECT_EQ(document.testSession().GetTestState(), TestState::Stopped);
    EXPECT_NE(document.testSession().testView(), nullptr) << "the pane stays";
    EXPECT_EQ(controller->service().jobCount(), 0U) << "nothing is watched any more";
    EXPECT_EQ(marksOf(document, kFirstStatement), "y = 4     , x = 3     ");
    // They stay, but the controller no longer gives them: they must not pass for its present state.
    const int left = inkOfFirstValue(document, kFirstStatement);
    EXPECT_GT(left, 90) << "greyed";
    EXPECT_LT(left, 255) << "and still drawn";
    EXPECT_TRUE(isEnabled(command::kEndTest));
    EXPECT_TRUE(editor.GetReadOnly());
    EXPECT_EQ(frame->router().stateOf(command::kEditModePane).text, "") << "no edit mode in a test that was left";
    EXPECT_EQ(modePane(), "UNKNOWN") << "the controller is no longer watched";
    shoot(*frame, "monitor_again");

    // A third time monitors anew in the same pane.
    setInput(5);
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    EXPECT_TRUE(frame->action(command::kMonitor)->isChecked());
    EXPECT_EQ(marksOf(document, kFirstStatement), "y = 6     , x = 5     ");
    EXPECT_LT(inkOfFirstValue(document, kFirstStatement), 60) << "current again";
    EXPECT_EQ(monitoredLines(document), watched);

    // End Test closes the pane: the text stands alone, and can be edited and compiled again.
    const auto* values = dynamic_cast<QWidget*>(&editor.GetDebugView());
    ASSERT_NE(values, nullptr);
    EXPECT_TRUE(values->isVisible());
    ASSERT_TRUE(run(command::kEndTest));
    EXPECT_FALSE(values->isVisible());
    settle();
    EXPECT_EQ(document.testSession().testView(), nullptr);
    EXPECT_FALSE(isEnabled(command::kEndTest));
    EXPECT_FALSE(editor.GetReadOnly());
    EXPECT_TRUE(isEnabled(command::kCompile));
    EXPECT_EQ(frame->router().stateOf(command::kEditModePane).text, "INS");
}

// However a test ends, the end is one: the online-access service hears of it, the controller is no longer watched and
// Monitor is no longer checked. Only Monitor again keeps the pane, with the source read-only.
TEST_F(OnlineDisplay, EveryEndOfATestEndsItAlike)
{
    struct Case {
        const char* name;
        std::function<void()> end;
        bool keepsPane;
    };
    const Case cases[] = {
        {"Monitor again", [&] { ASSERT_TRUE(run(command::kMonitor)); }, true},
        {"End Test", [&] { ASSERT_TRUE(run(command::kEndTest)); }, false},
        {"controller lost",
         [&] {
             answerDialogs({[](QDialog& dialog) { dialog.accept(); }});
             controller->breakLinks();
         },
         false},
    };
    CMrvQuelleDoc& document = startOn(kTwoStatements);
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        downloadToController();
        controller->service().handle(0, {{"op", "run"}});
        ASSERT_NO_FATAL_FAILURE(monitorFirstStatement(document));
        ASSERT_TRUE(document.testSession().isOnlineServiceTold());
        example.end();
        advance(100);
        EXPECT_FALSE(document.testSession().isOnlineServiceTold()) << "the service hears of the end";
        EXPECT_EQ(controller->service().jobCount(), 0U);
        EXPECT_FALSE(frame->action(command::kMonitor)->isChecked());
        EXPECT_EQ(document.testSession().testView() != nullptr, example.keepsPane);
        EXPECT_EQ(editorOf(document).GetReadOnly(), example.keepsPane);
        EXPECT_EQ(isEnabled(command::kEndTest), example.keepsPane);
        if (example.keepsPane) {
            ASSERT_TRUE(run(command::kEndTest));
            settle();
        }
    }
}

// A structure's component shows what its statement left, beside what it read, as a plain variable does.
TEST_F(OnlineDisplay, AComponentShowsTheValueThatItsStatementLeft)
{
    CMrvQuelleDoc& document = startOn(kCounting);
    editorOf(document).SetSelection({{4, 1}, {7, 1}});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    const std::string plain = marksOf(document, 4);
    ASSERT_EQ(plain.substr(0, 4), "n = ");
    const int written = std::stoi(plain.substr(4));
    EXPECT_EQ(plain, fmt::format("n = {:<6}, n = {:<6}", written, written - 1));
    EXPECT_EQ(marksOf(document, 5), fmt::format("stat.count = {:<6}, stat.count = {:<6}", written, written - 1));
    EXPECT_EQ(marksOf(document, 6),
              fmt::format("stat.total = {:e}, stat.total = {:e}", written * 10.5, (written - 1) * 10.5));
    shoot(*frame, "component_values");
}

// An element whose subscript has not been computed yet is named by its subscript, never by a number it might have.
TEST_F(OnlineDisplay, AnElementIsNamedByItsIndexUntilTheIndexIsKnown)
{
    const std::string indexed = std::string(R"(FUNCTION_BLOCK FB10
VAR_INPUT inp : INT; END_VAR
VAR values : ARRAY[1..3] OF INT; i : INT; END_VAR
BEGIN
  IF inp > 10 THEN
    i := inp - 10;
    values[i] := inp;
  END_IF;
END_FUNCTION_BLOCK
)") + std::string(kCallWithMW4);
    constexpr int kElementLine = 7;
    CMrvQuelleDoc& document = startOn(indexed);
    setInput(3);
    editorOf(document).SetSelection({{5, 1}, {8, 1}});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    EXPECT_THAT(marksOf(document, kElementLine), testing::StartsWith("values[i] ="));
    shoot(*frame, "element_before_its_index");

    setInput(12);
    advance(300);
    EXPECT_EQ(marksOf(document, kElementLine), "values[2] = 12    , inp = 12    ");
}

// A user whose numbers are written with a decimal comma still reads the value of a REAL as the language writes it.
TEST_F(OnlineDisplay, ARealIsWrittenWithItsPointWhateverTheUsersNumbers)
{
    const std::filesystem::path locales = test::scratchFolder() / "locales";
    std::filesystem::create_directories(locales);
    const std::string make =
        fmt::format("localedef -i de_DE -f UTF-8 '{}/de_DE.UTF-8' >/dev/null 2>&1", locales.string());
    ASSERT_EQ(std::system(make.c_str()), 0) << "localedef makes no German locale: is the package locales installed?";
    setenv("LOCPATH", locales.c_str(), 1);
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    const auto restore = qScopeGuard([&before] {
        std::setlocale(LC_NUMERIC, before.c_str());
        unsetenv("LOCPATH");
    });

    CMrvQuelleDoc& document = startOn(kCounting);
    editorOf(document).SetCaretPos({6, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    const std::string shown = marksOf(document, 6);
    EXPECT_THAT(shown, testing::MatchesRegex(R"(stat\.total = [0-9]\.[0-9]{6}e\+[0-9]{2}, .*)"));
    EXPECT_EQ(shown.find(','), shown.find(", "));
}

// With a condition that names the second call, the pass chosen under Test Environment is what the values show.
TEST_F(OnlineDisplay, TheChosenPassHoldsWithACallCondition)
{
    CMrvQuelleDoc& document = startOnTheLoopStatement();
    CRaVizControl& editor = editorOf(document);
    const QWidget* values = valuesPaneOf(editor);
    ASSERT_NE(values, nullptr);
    ASSERT_FALSE(values->isVisible());
    answerDialogs({[](QDialog& shown) {
        auto& dialog = dynamic_cast<CMrvDlgAufrufpfad&>(shown);
        dialog.editor().conditionBox().click();
        dialog.editor().instanceDbField().setText("11");
        dialog.okButton().click();
    }});
    ASSERT_TRUE(run(command::kCallEnvironment));
    EXPECT_TRUE(values->isVisible()) << "choosing the call shows where its values will stand";
    ASSERT_TRUE(frame->action(command::kTestOption2)->isChecked()) << "First Pass is where a document starts";
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    EXPECT_EQ(marksOf(document, kLoopStatementLine).substr(0, 10), "y = 21    ");

    // The choice holds once the watched lines change.
    const auto choose = [&](CommandId pass) {
        EXPECT_TRUE(run(pass));
        editor.SetCaretPos({kLoopStatementLine - 1, 1});
        advance(100);
        editor.SetCaretPos({kLoopStatementLine, 1});
        advance(300);
        return marksOf(document, kLoopStatementLine).substr(0, 10);
    };
    EXPECT_EQ(choose(command::kTestOption1), "y = 23    ");
    EXPECT_EQ(choose(command::kTestOption2), "y = 21    ");
    shoot(*frame, "first_pass_with_condition");
}

// A call that no call of the program meets, as an instance block that no call of the block opens, never shows values:
// the status line says that the chosen call has not run yet, and where it is changed; the word goes once that call
// runs, or with the test.
TEST_F(OnlineDisplay, ACallEnvironmentThatNoCallMeetsSaysWhyItShowsNoValues)
{
    CMrvQuelleDoc& document = startOnTheLoopStatement();
    const auto chooseInstance = [&](const char* number) {
        answerDialogs({[number](QDialog& shown) {
            auto& dialog = dynamic_cast<CMrvDlgAufrufpfad&>(shown);
            if (!dialog.editor().conditionBox().isChecked())
                dialog.editor().conditionBox().click();
            dialog.editor().instanceDbField().setText(number);
            dialog.okButton().click();
        }});
        ASSERT_TRUE(run(command::kCallEnvironment));
    };
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const std::string said = "FB10 shows no values: the call chosen under Debug > Call Environment has not run these "
                             "lines yet. Choose another call there, or wait until it runs.";
    ASSERT_NO_FATAL_FAILURE(chooseInstance("12"));
    ASSERT_TRUE(run(command::kMonitor));
    advance(3000);
    EXPECT_EQ(marksOf(document, kLoopStatementLine), "y =       , x =       , i =       ");
    EXPECT_EQ(status(), said);
    shoot(*frame, "monitor_of_a_call_that_never_runs");

    ASSERT_NO_FATAL_FAILURE(chooseInstance("11"));
    advance(300);
    EXPECT_EQ(marksOf(document, kLoopStatementLine).substr(0, 10), "y = 21    ");
    EXPECT_NE(status(), said) << "the chosen call runs";

    ASSERT_NO_FATAL_FAILURE(chooseInstance("12"));
    advance(300);
    ASSERT_EQ(status(), said);
    ASSERT_TRUE(run(command::kEndTest));
    settle();
    EXPECT_NE(status(), said) << "the word goes with the test";
}

// A call chosen from an organisation block that the controller never runs, OB35 here, never runs these lines: the
// status line names that block, where it used to say to wait until the call runs.
TEST_F(OnlineDisplay, ACallChosenFromAnOrganisationBlockThatNeverRunsSaysSo)
{
    CMrvQuelleDoc& document =
        startOn("FUNCTION_BLOCK FB10\nVAR_INPUT x : INT; END_VAR\nVAR y : INT; END_VAR\nBEGIN\n  y := x + 1;\n"
                "END_FUNCTION_BLOCK\nORGANIZATION_BLOCK OB35\nBEGIN\n  FB10.DB11(x := 2);\nEND_ORGANIZATION_BLOCK\n"
                "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB10(x := 1);\nEND_ORGANIZATION_BLOCK\n");
    editorOf(document).SetCaretPos({5, 1});
    bool chosen = false;
    answerDialogs({[&chosen](QDialog& shown) {
        auto& dialog = dynamic_cast<CMrvDlgAufrufpfad&>(shown);
        // The tree offers each organisation block that calls FB10, with FB10 below it.
        const controls::CKXXRefTree& tree = dialog.editor().tree();
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            QTreeWidgetItem* root = tree.topLevelItem(i);
            if (root->text(0).startsWith("OB35") && root->childCount() > 0) {
                root->child(0)->setSelected(true);
                chosen = true;
            }
        }
        dialog.editor().pathBox().click();
        dialog.okButton().click();
    }});
    ASSERT_TRUE(run(command::kCallEnvironment));
    ASSERT_TRUE(chosen) << "the tree offers OB35 > FB10";
    ASSERT_TRUE(run(command::kMonitor));
    advance(3000);
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(),
              "FB10 shows no values: the call chosen under Debug > Call Environment comes from OB35, which this "
              "controller never runs, since it runs OB100 at its start and OB1 in every cycle. Choose a call from OB1 "
              "there.");
    shoot(*frame, "monitor_of_a_call_from_an_ob_never_run");
}

// A pass chosen under Test Environment during Monitor shows once the watched lines change, when the debugger makes its
// next job: the status line says so at once, and the word goes once the values show that pass.
TEST_F(OnlineDisplay, APassChosenDuringMonitorSaysWhenItShows)
{
    CMrvQuelleDoc& document = startOnTheLoopStatement();
    CRaVizControl& editor = editorOf(document);
    const auto pass = [&] { return marksOf(document, kLoopStatementLine).substr(0, 10); };
    const auto status = [this] { return frame->statusBar()->currentMessage().toStdString(); };
    const std::string said =
        "The chosen pass of a loop shows once the watched lines change: move the caret to another line and back.";
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ASSERT_EQ(pass(), "y = 1     ") << "the first pass of the first call";

    ASSERT_TRUE(run(command::kTestOption1));
    EXPECT_EQ(status(), said);
    shoot(*frame, "last_pass_chosen_during_monitor");
    advance(300);
    EXPECT_EQ(pass(), "y = 1     ");
    editor.SetCaretPos({kLoopStatementLine - 1, 1});
    advance(100);
    editor.SetCaretPos({kLoopStatementLine, 1});
    advance(300);
    EXPECT_EQ(pass(), "y = 3     ");
    EXPECT_NE(status(), said);

    ASSERT_TRUE(run(command::kTestOption1));
    EXPECT_NE(status(), said) << "the pass shown already";
}

// Call Environment opens the values pane beside the text, where Monitor puts the values of the call it chooses. Without
// a test End Test is greyed, and its reason names the way that closes the pane again: Monitor, then End Test.
TEST_F(OnlineDisplay, TheValuesPaneThatCallEnvironmentOpensSaysHowItClosesAgain)
{
    CMrvQuelleDoc& document = startOnTheLoopStatement();
    CRaVizControl& editor = editorOf(document);
    const QWidget* values = valuesPaneOf(editor);
    ASSERT_NE(values, nullptr);
    const QAction& endTest = *frame->action(command::kEndTest);
    const auto reason = [&] {
        settle();
        return endTest.statusTip().toStdString();
    };
    const std::string noTest = "No test runs on this source: start Monitor or a breakpoint test first.";
    EXPECT_EQ(reason(), noTest);

    answerDialogs({[](QDialog& dialog) { dialog.reject(); }});
    ASSERT_TRUE(run(command::kCallEnvironment));
    ASSERT_TRUE(values->isVisible());
    EXPECT_FALSE(endTest.isEnabled());
    EXPECT_EQ(reason(), "No test runs on this source yet: the values pane waits for Debug > Monitor, which shows the "
                        "values there, and End Test then closes it.");
    shoot(*frame, "values_pane_without_a_test");

    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ASSERT_TRUE(endTest.isEnabled());
    ASSERT_TRUE(run(command::kEndTest));
    settle();
    EXPECT_FALSE(values->isVisible());
    EXPECT_EQ(reason(), noTest);
}

// The arrow stands for a halted controller only: it goes when the controller runs on without a step, or stops.
TEST_F(OnlineDisplay, TheHaltArrowGoesWhenTheControllerNoLongerHalts)
{
    struct Case {
        const char* name;
        std::function<void()> leaveHalt;
        const char* modeShown;
    };
    const Case cases[] = {
        {"breakpoints switched off", [&] { ASSERT_TRUE(run(command::kBreakpointTest)); }, "RUN"},
        {"controller stopped",
         [&] {
             controller->service().handle(0, {{"op", "stop"}});
         },
         "STOP"},
    };
    CMrvQuelleDoc& document = startOn(kTwoStatements);
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        controller->service().handle(0, {{"op", "run"}});
        setInput(3);
        editorOf(document).SetCaretPos({kFirstStatement, 1});
        if (!document.testSession().GetBreakPoint(0, false)) {
            ASSERT_TRUE(run(command::kToggleBreakpoint));
        }
        ASSERT_TRUE(run(command::kBreakpointTest));
        advance(100);
        ASSERT_EQ(modePane(), "HOLD");
        ASSERT_TRUE(showsHaltAt(document, kFirstStatement));

        example.leaveHalt();
        advance(100);
        EXPECT_EQ(modePane(), example.modeShown);
        EXPECT_FALSE(showsHaltAt(document, kFirstStatement));
        EXPECT_FALSE(isEnabled(command::kStepOver));
        shoot(*frame, example.name);
        answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
        if (isEnabled(command::kEndTest)) {
            ASSERT_TRUE(run(command::kEndTest));
        }
        settle();
        ASSERT_EQ(document.testSession().testView(), nullptr);
    }
}

// The toolbar's buttons are what a person presses: a halt that ends at the controller greys them as it greys the menu.
TEST_F(OnlineDisplay, TheToolbarFollowsAHaltThatTheControllerEnds)
{
    CMrvQuelleDoc& document = startOn(kTwoStatements);
    setInput(3);
    editorOf(document).SetCaretPos({kFirstStatement, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(100);
    ASSERT_TRUE(showsHaltAt(document, kFirstStatement));
    const CommandId haltCommands[] = {command::kResume, command::kStepOver, command::kStepInto};
    for (const CommandId id : haltCommands) {
        ASSERT_NE(toolButtonOf(id), nullptr) << id;
        EXPECT_TRUE(toolButtonOf(id)->isEnabled()) << id;
    }

    // The event loop waits as the window's does, so that only its own idle time refreshes the buttons.
    controller->service().handle(0, {{"op", "stop"}});
    for (int tick = 0; tick < 10; ++tick) {
        controller->advance(10);
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ASSERT_EQ(modePane(), "STOP");
    for (const CommandId id : haltCommands) {
        EXPECT_EQ(toolButtonOf(id)->isEnabled(), isEnabled(id)) << id << ": the button says what the menu says";
    }
    EXPECT_FALSE(toolButtonOf(command::kStepOver)->isEnabled());
    shoot(*frame, "toolbar_after_stop");
}

// Lost in a breakpoint test, halted at its breakpoint or before any halt: told once, as while monitoring, and the test
// ends.
TEST_F(OnlineDisplay, AControllerLostInABreakpointTestIsToldOnceAndEndsTheTest)
{
    CMrvQuelleDoc& document = startOn(kTwoStatements);
    CRaVizControl& editor = editorOf(document);
    for (const bool isHalted : {true, false}) {
        SCOPED_TRACE(isHalted ? "halted" : "before a halt");
        if (!isHalted) {
            ASSERT_TRUE(run(command::kDeleteAllBreakpoints));
            downloadToController();
            controller->service().handle(0, {{"op", "run"}});
        }
        setInput(3);
        editor.SetCaretPos({kFirstStatement, 1});
        if (isHalted) {
            ASSERT_TRUE(run(command::kToggleBreakpoint));
        }
        ASSERT_TRUE(run(command::kBreakpointTest));
        advance(100);
        ASSERT_EQ(showsHaltAt(document, kFirstStatement), isHalted);

        std::vector<std::string> told;
        std::string modeWhileTold;
        const auto record = [&](QDialog& dialog) {
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            told.push_back(box ? box->text().toStdString() : "?");
            modeWhileTold = modePane();
            shoot(*frame, isHalted ? "lost_at_halt" : "lost_before_halt");
            dialog.accept();
        };
        answerDialogs({record, record, record});
        controller->breakLinks();
        advance(100);
        ASSERT_EQ(told.size(), 1U) << "the loss is told once";
        EXPECT_EQ(told[0], "The connection to the controller was lost: it was switched off, or its program ended. The "
                           "test of FB10 has ended, and the controller's state is unknown. A command of the PLC menu, "
                           "such as CPU Status, starts a new one, with the blocks of the station, its data blocks at "
                           "their start values and the rest of the memory zero.");
        EXPECT_EQ(modeWhileTold, "UNKNOWN");
        EXPECT_EQ(document.testSession().testView(), nullptr);
        EXPECT_FALSE(showsHaltAt(document, kFirstStatement));
        EXPECT_FALSE(editor.GetReadOnly());
        EXPECT_FALSE(isEnabled(command::kEndTest));
        EXPECT_FALSE(isEnabled(command::kStepOver));
    }
}

// Monitoring started while another source's test holds the controller halted shows the calls that run each time
// that test lets the controller go on, though it halts again before the monitoring ever sees a whole cycle.
TEST_F(OnlineDisplay, MonitoringStartedAtAnotherSourcesHaltShowsTheCallsThatRunBetweenItsHalts)
{
    ASSERT_NO_FATAL_FAILURE(openUnitCalledBy("  FB10.DB11(x := 100);\n"));
    CMrvQuelleDoc& unit = *unitDocument;
    CMrvQuelleDoc& cycle = *cycleDocument;
    ASSERT_NO_FATAL_FAILURE(haltAt(cycle, 5));

    bringToFront(unit);
    editorOf(unit).SetCaretPos({4, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(1000);
    for (int resume = 0; resume < 2; ++resume) {
        viewOf(cycle).frame()->activateFrame();
        settle();
        ASSERT_EQ(frame->activeDocument(), &cycle);
        ASSERT_TRUE(isEnabled(command::kResume));
        ASSERT_TRUE(run(command::kResume));
        advance(1000);
        ASSERT_EQ(modePane(), "HOLD");
    }
    // The controller halts before the second call each cycle, so what runs after a resume is that call, on DB11.
    EXPECT_THAT(marksOf(unit, 4), testing::StartsWith("MW8 = 16#0064, x = 100")) << marksOf(unit, 4);
}

// Another source's test halts in every call of its block: after each resume the monitor samples the rest of the
// halted call, and that result must not keep it from the start of the next cycle, which runs before the next halt:
// the count before the call shows what the controller holds, not nothing.
TEST_F(OnlineDisplay, TheLinesBeforeACallThatHaltsEveryCycleShowTheControllersValues)
{
    ASSERT_NO_FATAL_FAILURE(openUnitCalledBy("  MW2 := MW0;\n"));
    CMrvQuelleDoc& unit = *unitDocument;
    CMrvQuelleDoc& cycle = *cycleDocument;
    constexpr int kCountLine = 3;
    ASSERT_NO_FATAL_FAILURE(haltAt(unit, 4));

    bringToFront(cycle);
    editorOf(cycle).SetSelection({{kCountLine, 1}, {kCountLine + 3, 1}});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    for (int resume = 0; resume < 3; ++resume) {
        SCOPED_TRACE(resume);
        bringToFront(unit);
        ASSERT_TRUE(run(command::kResume));
        // In steps shorter than a cycle, as a controller leaves the workbench the time between two cycles.
        for (int step = 0; step < 60; ++step) {
            controller->advance(5);
            settle();
        }
        ASSERT_EQ(modePane(), "HOLD");
        const compif::online::Json held = controller->service().handle(0, {{"op", "get"}, {"addresses", {"MW0"}}});
        const std::string marks = marksOf(cycle, kCountLine);
        EXPECT_EQ(marks.substr(0, marks.find_first_of(" ,", marks.find("= ") + 2)),
                  held.at("values").at(0).get<std::string>());
        // Greyed once the halt has lasted longer than a result's interval, but the controller's value.
        EXPECT_LT(inkOfFirstValue(cycle, kCountLine), 255) << "drawn";
    }
}

// A source that monitors the caller of a block halted by another source's test: what its values show is either what
// the controller holds or greyed, never an older value drawn as current; likewise once the controller stops.
TEST_F(OnlineDisplay, AnotherSourcesHaltOrStopLeavesNoOldValueDrawnAsCurrent)
{
    ASSERT_NO_FATAL_FAILURE(openUnitCalledBy("  MW2 := MW0;\n"));
    CMrvQuelleDoc& unit = *unitDocument;
    CMrvQuelleDoc& cycle = *cycleDocument;
    constexpr int kCountLine = 3;
    constexpr int kCallLine = 4;
    constexpr int kCopyLine = 5;
    editorOf(cycle).SetSelection({{kCountLine, 1}, {kCopyLine + 1, 1}});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    ASSERT_THAT(marksOf(cycle, kCopyLine), testing::StartsWith("MW2 = "));

    // The first value of the line, and the controller's value of its target.
    const auto shownOf = [&](int line) {
        const std::string marks = marksOf(cycle, line);
        const std::string first = marks.substr(0, marks.find(','));
        return first.substr(0, first.find_last_not_of(' ') + 1);
    };
    const auto heldOf = [&](const char* address) {
        const compif::online::Json answer = controller->service().handle(0, {{"op", "get"}, {"addresses", {address}}});
        return answer.at("values").at(0).get<std::string>();
    };
    const auto expectCurrentOrGreyed = [&](int line, const char* address) {
        const int ink = inkOfFirstValue(cycle, line);
        if (ink < 60)
            EXPECT_EQ(shownOf(line), heldOf(address)) << "drawn as current, line " << line;
        else
            EXPECT_LT(ink, 255) << "greyed and still drawn, line " << line;
    };

    // The halt comes in the cycle that the monitor samples: just after a result, once the results' interval is over.
    viewOf(unit).frame()->activateFrame();
    settle();
    editorOf(unit).SetCaretPos({4, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    const std::string before = marksOf(cycle, kCountLine);
    for (int tick = 0; tick < 20 && marksOf(cycle, kCountLine) == before; ++tick)
        advance(10);
    ASSERT_NE(marksOf(cycle, kCountLine), before);
    advance(compif::online::ControllerService::kResultInterval - 10);
    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(300);
    ASSERT_EQ(modePane(), "HOLD");
    expectCurrentOrGreyed(kCountLine, "MW0");
    expectCurrentOrGreyed(kCopyLine, "MW2");
    shoot(*frame, "values_of_another_source_at_a_halt");

    // Let the controller go on twice: each time it halts again in the next call, so the call's line, which each halt
    // interrupts, and the count before it are greyed unless the last result sampled them.
    for (int resume = 0; resume < 2; ++resume) {
        ASSERT_TRUE(run(command::kResume));
        advance(300);
        ASSERT_EQ(modePane(), "HOLD");
    }
    expectCurrentOrGreyed(kCountLine, "MW0");
    expectCurrentOrGreyed(kCallLine, "MW0");
    expectCurrentOrGreyed(kCopyLine, "MW2");

    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(300);
    EXPECT_LT(inkOfFirstValue(cycle, kCopyLine), 60) << "current again once the controller runs";
    controller->service().handle(0, {{"op", "stop"}});
    advance(300);
    expectCurrentOrGreyed(kCountLine, "MW0");
    expectCurrentOrGreyed(kCopyLine, "MW2");
}

// Once the test is over the text can be edited: a breakpoint keeps to its statement as a bookmark does, Undo brings it
// back with its line, and compiled again it halts at that statement.
/// Set before a test, or left by a test whose controller was lost. (End Test removes the breakpoints.)
class BreakpointEdits : public OnlineDisplay, public ::testing::WithParamInterface<bool> {
protected:
    void haltAndLoseTheController(const CMrvQuelleDoc& document)
    {
        ASSERT_TRUE(run(command::kBreakpointTest));
        advance(100);
        ASSERT_TRUE(showsHaltAt(document, kFirstStatement));
        answerDialogs({[](QDialog& dialog) { dialog.accept(); }});
        controller->breakLinks();
        advance(100);
    }
};

TEST_P(BreakpointEdits, ABreakpointFollowsItsStatementThroughEditsAndUndo)
{
    CMrvQuelleDoc& document = startOn(kTwoStatements);
    CRaVizControl& editor = editorOf(document);
    QWidget* keys = editor.focusProxy();
    setInput(3);
    editor.SetCaretPos({kFirstStatement, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    if (GetParam()) {
        ASSERT_NO_FATAL_FAILURE(haltAndLoseTheController(document));
    }
    ASSERT_FALSE(editor.GetReadOnly());
    ASSERT_EQ(breakpointDots(document), std::vector<int>{kFirstStatement});

    editor.SetCaretPos({kFirstStatement, 1});
    QTest::keyClick(keys, Qt::Key_Return);
    settle();
    EXPECT_EQ(breakpointDots(document), std::vector<int>{kFirstStatement + 1}) << "the dot goes with its statement";
    EXPECT_EQ(breakpointLines(document), std::vector<int>{kFirstStatement + 1});
    shoot(*frame, "breakpoint_moved_by_a_new_line");

    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(breakpointDots(document), std::vector<int>{kFirstStatement}) << "Undo takes it back, not away";
    EXPECT_EQ(breakpointLines(document), std::vector<int>{kFirstStatement});

    // A statement typed in the middle of the block: compiled again, the halt is at the breakpoint's statement.
    editor.SetCaretPos({kFirstStatement, 1});
    QTest::keyClick(keys, Qt::Key_Return);
    QTest::keyClick(keys, Qt::Key_Up);
    QTest::keyClicks(keys, "  y := x;");
    settle();
    ASSERT_EQ(breakpointLines(document), std::vector<int>{kFirstStatement + 1});
    answerDialogs({answerYesToAll, answerYesToAll});
    ASSERT_TRUE(run(command::kFileSave));
    ASSERT_TRUE(run(command::kCompile));
    ASSERT_EQ(document.messages().outcome().errors, 0);
    downloadToController();
    controller->service().handle(0, {{"op", "run"}});
    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(100);
    EXPECT_TRUE(showsHaltAt(document, kFirstStatement + 1));
    EXPECT_EQ(breakpointDots(document), std::vector<int>{kFirstStatement + 1});
}

INSTANTIATE_TEST_SUITE_P(OnlineDisplay, BreakpointEdits, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ControllerLost" : "BeforeATest"; });

// The debugger's boxes keep their icons and buttons, and answer the button that the person pressed; a box closed with
// Escape answers as its Cancel does.
TEST_F(OnlineDisplay, TheDebuggersBoxesKeepTheirIconsAndButtonsAndAnswerThePressedOne)
{
    constexpr int kEscape = 0;
    struct Case {
        uint32_t text;
        DebuggerHost::Icon icon;
        DebuggerHost::Buttons buttons;
        QMessageBox::Icon shownIcon;
        QMessageBox::StandardButtons shownButtons;
        int pressed;
        DebuggerHost::Pressed answer;
    };
    const Case cases[] = {
        {40058, DebuggerHost::Icon::Error, DebuggerHost::Buttons::OkCancel, QMessageBox::Critical,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, DebuggerHost::Pressed::Cancel},
        {40058, DebuggerHost::Icon::Error, DebuggerHost::Buttons::OkCancel, QMessageBox::Critical,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, DebuggerHost::Pressed::Ok},
        {40058, DebuggerHost::Icon::Error, DebuggerHost::Buttons::OkCancel, QMessageBox::Critical,
         QMessageBox::Ok | QMessageBox::Cancel, kEscape, DebuggerHost::Pressed::Cancel},
        {40016, DebuggerHost::Icon::Warning, DebuggerHost::Buttons::Ok, QMessageBox::Warning, QMessageBox::Ok, kEscape,
         DebuggerHost::Pressed::Ok},
    };
    ASSERT_NE(DebuggerHost::current(), nullptr);
    for (const Case& example : cases) {
        SCOPED_TRACE(example.pressed);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        std::string caption;
        answerDialogs({[&](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            buttons = box->standardButtons();
            caption = box->windowTitle().toStdString();
            if (example.pressed == kEscape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->button(static_cast<QMessageBox::StandardButton>(example.pressed)),
                                  Qt::LeftButton);
        }});
        const DebuggerHost::Pressed answer = DebuggerHost::current()->showMessage(
            langres::text(example.text), langres::text(40057), example.icon, example.buttons);
        EXPECT_EQ(answer, example.answer) << example.text;
        EXPECT_EQ(icon, example.shownIcon) << example.text;
        EXPECT_EQ(buttons, example.shownButtons) << example.text;
        EXPECT_EQ(caption, langres::text(40057)) << example.text;
    }
}

} // namespace

// Behind the print dialog and the options the values go on changing; the question of End Test at a halt leaves the
// halt's values beside their line.
TEST_F(OnlineDisplay, TheValuesStayLiveBehindThePrintDialogAndTheOptionsAndStayAtAHaltBehindItsQuestion)
{
    CMrvQuelleDoc& document = startOn(kTwoStatements);
    ASSERT_NO_FATAL_FAILURE(monitorFirstStatement(document));
    std::vector<std::string> seen;
    answerDialogs({[&](QDialog& print) {
                       // The result that the last idle time asked for comes in first.
                       advance(100);
                       setInput(7);
                       advance(300);
                       seen.push_back(marksOf(document, kFirstStatement));
                       print.reject();
                   },
                   // The options cover the window: the values go on behind them all the same.
                   [&](QDialog& options) {
                       advance(100);
                       setInput(2);
                       advance(300);
                       seen.push_back(marksOf(document, kFirstStatement));
                       options.reject();
                   }});
    run(command::kPrint);
    run(command::kOptions);
    ASSERT_TRUE(run(command::kEndTest));
    ASSERT_NO_FATAL_FAILURE(haltAt(document, kFirstStatement));
    ASSERT_TRUE(run(command::kStepOver));
    advance(100);
    const std::string halted = marksOf(document, kFirstStatement);
    ASSERT_NE(halted, "");
    answerDialogs({[&](QDialog& question) {
        seen.push_back(marksOf(document, kFirstStatement));
        question.done(QMessageBox::No);
    }});
    run(command::kEndTest);
    EXPECT_EQ(seen, (std::vector<std::string>{"y = 8     , x = 7     ", "y = 3     , x = 2     ", halted}));
    EXPECT_EQ(modePane(), "HOLD");
}

// The question of End Test at a halt is about the halt and its breakpoints: F1 on it tells of them, and Monitor's part
// of the guide does not.
TEST_F(OnlineDisplay, FOneOnTheQuestionOfEndTestAtAHaltShowsThePartOnBreakpoints)
{
    CMrvQuelleDoc& document = startOn(kTwoStatements);
    setInput(5);
    ASSERT_NO_FATAL_FAILURE(haltAt(document, kFirstStatement));
    QString question;
    QString page;
    QString section;
    answerDialogs({[&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            question = box->text();
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_F1);
        if (HelpViewer* viewer = HelpViewer::current()) {
            page = viewer->page();
            section = viewer->section();
        }
        dialog.done(QMessageBox::No);
    }});
    run(command::kEndTest);
    ASSERT_THAT(question.toStdString(), testing::HasSubstr("halted at a breakpoint"));
    EXPECT_EQ(page.toStdString(), "testing_online.md");
    EXPECT_EQ(section.toStdString(), "Breakpoints");
    EXPECT_EQ(modePane(), "HOLD") << "No keeps the halt";
}
