// The online test in the program's windows, against a controller in the test's own process.
#include "window_fixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTest>

#include <fstream>
#include <sstream>

#include "controller/address_text.h"
#include "controller/machine/machine.h"
#include "controls/editor/control.h"
#include "host/code_page.h"
#include "suite/compif/online/controller_service.h"
#include "suite/compif/online_link.h"
#include "suite/compif/status.h"
#include "workbench/app/settings.h"
#include "workbench/source/document.h"
#include "workbench/source/test_session.h"

using namespace workbench;

namespace {

constexpr std::string_view kPlant = R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR y : INT; END_VAR
BEGIN
  y := x + 1;
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB10(x := WORD_TO_INT(MW4));
END_ORGANIZATION_BLOCK
)";

class OnlineWindow : public test::WindowTest {
protected:
    void advance(int64_t milliseconds)
    {
        for (int64_t passed = 0; passed < milliseconds; passed += 10) {
            controller->advance(10);
            settle();
        }
    }

    std::optional<compif::InProcessController> controller;
};

TEST_F(OnlineWindow, TheTestMenuMonitorsHaltsAndEndsWithTheControllerRunning)
{
    theSettings.SetDebugInfo(true);
    CMrvQuelleDoc& document = openSource(kPlant);
    CRaVizControl& editor = editorOf(document);
    EXPECT_FALSE(isEnabled(command::kStepOver));
    ASSERT_TRUE(run(command::kCompile));
    {
        // What the compile has saved, as another program sees it.
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        ASSERT_EQ(compif::downloadProgram(fresh.enter(project.blocks), fresh.enter(project.station), 0), compif::kOk);
    }
    controller.emplace(project.cpu);
    controller->service().handle(0, {{"op", "run"}});
    controller->service().handle(0, {{"op", "set"}, {"values", {"MW4=3"}}});

    editor.SetCaretPos({5, 1});
    ASSERT_TRUE(run(command::kMonitor));
    advance(300);
    EXPECT_EQ(host::fromWide(editor.GetDebugView().GetLineText(5)), "y = 4     , x = 3     ");
    EXPECT_TRUE(editor.GetReadOnly());
    EXPECT_FALSE(isEnabled(command::kCompile)) << "the text stays as it was compiled";
    shoot(*frame, "monitoring");

    EXPECT_TRUE(frame->action(command::kMonitor)->isChecked());

    // Monitoring follows the caret into the next block.
    for (int line = 5; line < 9; ++line)
        QTest::keyClick(editor.focusProxy(), Qt::Key_Down);
    advance(300);
    EXPECT_EQ(host::fromWide(editor.GetDebugView().GetLineText(9)), "MW4 = 16#0003");
    EXPECT_EQ(host::fromWide(editor.GetDebugView().GetLineText(5)), "");
    editor.SetCaretPos({5, 1});

    ASSERT_TRUE(run(command::kMonitor));
    EXPECT_EQ(frame->action(command::kToggleBreakpoint)->text().toStdString(), "Set &Breakpoint");
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    EXPECT_EQ(frame->action(command::kToggleBreakpoint)->text().toStdString(), "Delete &Breakpoint");
    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(100);
    EXPECT_TRUE(isEnabled(command::kStepOver));
    EXPECT_EQ(document.testSession().onlinePosition().firstLine, 5);
    EXPECT_EQ(frame->router().stateOf(command::kModePane).text, "HOLD") << "the status bar says so";
    shoot(*frame, "halted");

    // Halted, the end asks first; No leaves the test as it is.
    ASSERT_TRUE(run(command::kEndTest));
    EXPECT_NE(document.testSession().testView(), nullptr);
    answerDialogs({[](QDialog& dialog) { dialog.done(QMessageBox::Yes); }});
    ASSERT_TRUE(run(command::kEndTest));
    advance(20);
    EXPECT_EQ(document.testSession().testView(), nullptr);
    EXPECT_FALSE(editor.GetReadOnly());
    EXPECT_EQ(TestSession::openTestPaneCount(), 0);
    controller->service().handle(0, {{"op", "set"}, {"values", {"MW4=7"}}});
    advance(50);
    EXPECT_EQ(controller->machine().read(controller::parseAddress("DB10.DBW2")).value(), 8U) << "the controller runs";
}

std::string exampleText(const char* name)
{
    std::ifstream file(std::string(MRV_TANK_EXAMPLE) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(OnlineWindow, TheTankHaltsInItsLevelControllerWithTheValuesOfTheLine)
{
    theSettings.SetDebugInfo(true);
    std::istringstream symbols(exampleText("symbols.txt"));
    for (std::string name, address; symbols >> name;) {
        if (name.starts_with('#')) {
            std::getline(symbols, name);
            continue;
        }
        symbols >> address;
        project.addSymbol(name, address);
    }
    HObject levelSource = 0;
    for (const char* name : {"types", "valve", "pump", "level", "main"}) {
        const HObject source = addSource(name, exampleText((std::string(name) + ".mrv").c_str()));
        open(source);
        ASSERT_TRUE(run(command::kCompile)) << name;
        if (std::string_view(name) == "level")
            levelSource = source;
        else
            ASSERT_TRUE(run(command::kFileClose));
    }
    {
        const objapi::ScopedSet fresh(objapi::set_mode::kRead);
        ASSERT_EQ(compif::downloadProgram(fresh.enter(project.blocks), fresh.enter(project.station), 0), compif::kOk);
    }
    controller.emplace(project.cpu);
    controller->service().handle(0, {{"op", "set"}, {"values", {"I0.0=TRUE", "I0.3=TRUE", "I0.4=TRUE", "IW2=420"}}});
    controller->service().handle(0, {{"op", "run"}});

    CMrvQuelleDoc& level = open(levelSource);
    frame->resize(960, 640);
    frame->mdiArea().activeSubWindow()->showMaximized();
    CRaVizControl& editor = editorOf(level);
    editor.SetCaretPos({44, 1});
    ASSERT_TRUE(run(command::kToggleBreakpoint));
    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(300);
    EXPECT_EQ(level.testSession().onlinePosition().firstLine, 44);

    // A step runs the line, and shows what it read and wrote: the level of 420 mm lies below the band.
    ASSERT_TRUE(run(command::kStepOver));
    advance(300);
    EXPECT_EQ(level.testSession().onlinePosition().firstLine, 45);
    EXPECT_EQ(host::fromWide(editor.GetDebugView().GetLineText(44)),
              "demand =  TRUE, running =  TRUE, filling =  TRUE, overflow = FALSE");
    shoot(*frame, "breakpoint");
}

} // namespace
