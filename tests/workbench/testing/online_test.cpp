// The online test of a document, from its commands to the value marks in a real editor, through the real debugger and
// a controller in the test's own process.
#include "controls/editor/control.h"
#include "debugger/library/debugger.h"
#include "host/code_page.h"
#include "suite/compif/online/controller_service.h"
#include "suite/compif/online_link.h"
#include "support/application.h"
#include "workbench/app/settings.h"
#include "workbench/source/test_session.h"
#include "workbench/source/test_view.h"
#include "workbench_fixture.h"

using namespace workbench;

namespace {

/// The editor of a window, without the window.
struct Editor final : SourceEditor {
    explicit Editor(CMrvQuelleDoc& document) : document(document)
    {
        widget.SetText(document.GetText());
        document.AddView(*this);
    }
    ~Editor() { closeView(); }

    void OnUpdate(DocumentView*, Hint, const HintValue&) override {}
    DocumentFrame* frame() const override { return nullptr; }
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
    void onSaved() override {}

    CMrvQuelleDoc& document;
    mutable CRaVizControl widget;
    bool attached = true;
};

struct DebuggerFrame final : TestHost {
    DebuggerFrame() { TestSession::setHost(this); }
    ~DebuggerFrame() { TestSession::setHost(nullptr); }
    HWND loadDebugger() override
    {
        // The hidden frame lives for the process, as the main window's does.
        static host::Endpoint mainWindow([](const host::Message&) { return LRESULT{0}; });
        static const HWND frame = InitDebugger(mainWindow.handle());
        return frame;
    }
};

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

class Online : public test::WithApplication, public test::WorkbenchTest {
protected:
    /// Compiled with debug information and downloaded into a running controller.
    CMrvQuelleDoc& plant(bool download = true)
    {
        theSettings.SetDebugInfo(true);
        CMrvQuelleDoc& document = openSource(kPlant);
        EXPECT_EQ(compile(document).find('@'), std::string::npos) << compile(document);
        editor.emplace(document);
        if (download) {
            EXPECT_EQ(compif::downloadProgram(project.blocks, project.station, 0), compif::kOk);
        }
        controller.emplace(project.cpu);
        controller->service().handle(0, {{"op", "run"}});
        return document;
    }

    void set(const std::string& assignment)
    {
        controller->service().handle(0, {{"op", "set"}, {"values", {assignment}}});
    }

    /// Time passes on the controller while the workbench's loop drains its queue and does its idle work.
    void run(CMrvQuelleDoc& document, int64_t milliseconds)
    {
        for (int64_t passed = 0; passed < milliseconds; passed += 10) {
            controller->advance(10);
            host::drainMessages();
            host::sendMessage(debugger.loadDebugger(), {.number = WM_DBG_IDLE});
            document.testSession().OnIdle();
        }
    }

    std::string marksOf(int32_t line) const { return host::fromWide(editor->widget.GetDebugView().GetLineText(line)); }

    void caretTo(int32_t line) { editor->widget.SetCaretPos({line, 1}); }

    DebuggerFrame debugger;
    std::optional<Editor> editor;
    std::optional<compif::InProcessController> controller;
};

TEST_F(Online, MonitoringShowsValuesBesideTheStatementsAndFollowsTheInput)
{
    CMrvQuelleDoc& document = plant();
    TestSession& session = document.testSession();
    set("MW4=3");
    caretTo(5);
    session.OnCommand(command::kMonitor);
    run(document, 300);
    EXPECT_EQ(session.GetTestState(), TestState::Monitoring);
    EXPECT_EQ(TestSession::openTestPaneCount(), 1);
    EXPECT_TRUE(editor->widget.GetReadOnly());
    EXPECT_EQ(marksOf(5), "y = 4     , x = 3     ");
    EXPECT_EQ(marksOf(6), "b =  TRUE, x = 3     ");

    set("MW4=-1");
    run(document, 300);
    EXPECT_EQ(marksOf(5), "y = 0     , x = -1    ");
    EXPECT_EQ(marksOf(6), "b = FALSE, x = -1    ");

    // The caret in another block moves the monitoring there and leaves no old mark.
    caretTo(11);
    session.MonitorAtCaret(11, 3, 0);
    run(document, 300);
    EXPECT_EQ(marksOf(5), "");
    EXPECT_EQ(marksOf(11), "FC20 = -2    , v = -1    ");

    session.OnCommand(command::kMonitor);
    EXPECT_EQ(session.GetTestState(), TestState::Stopped);
    session.OnCommand(command::kEndTest);
    run(document, 20);
    EXPECT_EQ(session.testView(), nullptr);
    EXPECT_EQ(TestSession::openTestPaneCount(), 0);
    EXPECT_FALSE(editor->widget.GetReadOnly());
}

} // namespace
