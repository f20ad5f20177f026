// Breakpoints that keep to a call environment, chosen in the breakpoint page and met by the controller.
#include "online_fixture.h"

#include "controller/machine/machine.h"
#include "controls/editor/control.h"
#include "suite/compif/online/controller_service.h"
#include "workbench/app/settings.h"
#include "workbench/source/compile/compile_messages.h"
#include "workbench/source/document/document.h"
#include "workbench/source/online/test_session.h"
#include "workbench/source/online/test_view.h"
#include "workbench/source/ui/breakpoint_page.h"
#include "workbench/source/ui/call_environment.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <set>

using namespace workbench;

namespace test {
namespace {

/// FB10 runs twice in each cycle, with DB20 and with DB40.
constexpr std::string_view kTwoCalls = R"(FUNCTION_BLOCK FB10
VAR_INPUT x : INT; END_VAR
VAR y : INT; END_VAR
BEGIN
  y := x + 1;
END_FUNCTION_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB10.DB20(x := 1);
  FB10.DB40(x := 2);
END_ORGANIZATION_BLOCK
)";
constexpr int kLineOfFb10 = 5;

/// FB30 has two instances inside FB40's data block, each called once in each cycle.
constexpr std::string_view kTwoMultiInstances = R"(FUNCTION_BLOCK FB30
VAR_INPUT step : INT; END_VAR
VAR count : INT; END_VAR
BEGIN
  count := count + step;
END_FUNCTION_BLOCK
FUNCTION_BLOCK FB40
VAR unitA : FB30; unitB : FB30; END_VAR
BEGIN
  unitA(step := 1);
  unitB(step := 2);
END_FUNCTION_BLOCK
DATA_BLOCK DB40 FB40
BEGIN
END_DATA_BLOCK
ORGANIZATION_BLOCK OB1
BEGIN
  FB40.DB40();
END_ORGANIZATION_BLOCK
)";
constexpr int kLineOfFb30 = 5;

class BreakpointCondition : public OnlineTest {
protected:
    /// Compiled, downloaded and running, with a breakpoint on the line.
    void start(std::string_view source, int line)
    {
        theSettings.SetDebugInfo(true);
        document = &openSource(source);
        ASSERT_TRUE(run(command::kCompile));
        ASSERT_NO_FATAL_FAILURE(downloadToController());
        controller->service().handle(0, {{"op", "run"}});
        editorOf(*document).SetCaretPos({line, 1});
        ASSERT_TRUE(run(command::kToggleBreakpoint));
    }

    /// Through Debug > Edit Breakpoints, typed as a person does.
    void chooseInstance(const char* number, const char* shot)
    {
        answerDialogs({[&](QDialog& dialog) {
            auto& page = dynamic_cast<CMrvDlgBrkpCode&>(dialog);
            QCheckBox& useCondition = page.editor().conditionBox();
            if (!useCondition.isChecked())
                QTest::mouseClick(&useCondition, Qt::LeftButton, {}, QPoint(4, useCondition.height() / 2));
            QLineEdit& instance = page.editor().instanceDbField();
            instance.clear();
            QTest::keyClicks(&instance, number);
            shoot(page, shot);
            QTest::mouseClick(&page.okButton(), Qt::LeftButton);
        }});
        ASSERT_TRUE(run(command::kEditBreakpoints));
    }

    bool isHalted() const
    {
        const CMrvTestView* view = document->testSession().testView();
        return view && view->isHalted();
    }

    struct Halt {
        uint16_t instance;     ///< the instance data block open in the halted call
        uint32_t callerOffset; ///< where its caller called it
    };

    /// Each halt within the next 300 ms, running on after each.
    std::vector<Halt> halts()
    {
        std::vector<Halt> seen;
        for (int tick = 0; tick < 30; ++tick) {
            advance(10);
            if (!isHalted())
                continue;
            const auto calls = controller->machine().callStack();
            seen.push_back(
                {controller->machine().diNumber(), calls.size() > 1 ? calls[calls.size() - 2].position.offset : 0U});
            if (!run(command::kResume))
                break;
        }
        return seen;
    }

    std::vector<uint16_t> instancesOfHalts()
    {
        std::vector<uint16_t> instances;
        for (const Halt& halt : halts())
            instances.push_back(halt.instance);
        return instances;
    }

    CMrvQuelleDoc* document = nullptr;
};

// Each underlined letter of the dialog is its own: Alt+G does not lead both to Go To and to the global data block.
TEST_F(BreakpointCondition, EachControlOfTheDialogHasALetterOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(start(kTwoCalls, kLineOfFb10));
    std::vector<std::string> letters;
    answerDialogs({[&](QDialog& dialog) {
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            if (button->isVisible())
                letters.push_back(QKeySequence::mnemonic(button->text()).toString().toStdString());
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisible() && label->buddy())
                letters.push_back(QKeySequence::mnemonic(label->text()).toString().toStdString());
        dialog.reject();
    }});
    ASSERT_TRUE(run(command::kEditBreakpoints));
    std::erase(letters, std::string());
    ASSERT_FALSE(letters.empty());
    std::ranges::sort(letters);
    EXPECT_EQ(std::ranges::adjacent_find(letters), letters.end())
        << *std::ranges::adjacent_find(letters) << " stands twice";
}

TEST_F(BreakpointCondition, HaltsOnlyInTheCallsWithTheChosenInstance)
{
    ASSERT_NO_FATAL_FAILURE(start(kTwoCalls, kLineOfFb10));
    chooseInstance("40", "breakpoint_condition");
    ASSERT_TRUE(run(command::kBreakpointTest));
    const std::vector<uint16_t> halts = instancesOfHalts();
    ASSERT_FALSE(halts.empty());
    EXPECT_EQ(halts, std::vector<uint16_t>(halts.size(), 40));
}

// Also when the condition is changed while the test runs, and to a data block that no call opens.
TEST_F(BreakpointCondition, ANewConditionReplacesTheOldOneInTheRunningTest)
{
    ASSERT_NO_FATAL_FAILURE(start(kTwoCalls, kLineOfFb10));
    ASSERT_TRUE(run(command::kBreakpointTest));
    advance(50);
    ASSERT_TRUE(isHalted()) << "without a condition it halts in any call";
    ASSERT_TRUE(run(command::kResume));
    chooseInstance("30", "breakpoint_condition_none");
    EXPECT_TRUE(instancesOfHalts().empty());
    shoot(*frame, "breakpoint_condition_running");
}

// Instances inside their caller's data block share its call path and its data block: a condition cannot choose one.
// The caller's data block, an instance of another function block, is taken without a question.
TEST_F(BreakpointCondition, TwoInstancesInsideTheCallersDataBlockBothHaltOnItsCondition)
{
    ASSERT_NO_FATAL_FAILURE(start(kTwoMultiInstances, kLineOfFb30));
    dialogTitles.clear();
    chooseInstance("40", "breakpoint_condition_multi_instance");
    EXPECT_EQ(dialogTitles.size(), 1U) << "no question after the page";
    ASSERT_TRUE(run(command::kBreakpointTest));
    std::set<uint32_t> callers;
    std::set<uint16_t> instances;
    for (const Halt& halt : halts()) {
        callers.insert(halt.callerOffset);
        instances.insert(halt.instance);
    }
    EXPECT_EQ(callers.size(), 2U) << "unitA and unitB";
    EXPECT_EQ(instances, std::set<uint16_t>{40});
}

// A condition that names an instance data block of another function block, which does not hold this one as a
// multi-instance, would never halt: OK asks, and No goes back to the field; the block's own instance is taken at once.
TEST_F(BreakpointCondition, AConditionOnTheInstanceOfAnotherFunctionBlockIsAsked)
{
    ASSERT_NO_FATAL_FAILURE(
        start(std::string(kTwoCalls.substr(0, kTwoCalls.find("ORGANIZATION_BLOCK"))) +
                  "FUNCTION_BLOCK FB30\nVAR_INPUT x : INT; END_VAR\nVAR z : INT; END_VAR\nBEGIN\n  z := x;\n"
                  "END_FUNCTION_BLOCK\n"
                  "DATA_BLOCK DB20 FB10\nBEGIN\nEND_DATA_BLOCK\n"
                  "DATA_BLOCK DB30 FB30\nBEGIN\nEND_DATA_BLOCK\n"
                  "ORGANIZATION_BLOCK OB1\nBEGIN\n  FB10.DB20(x := 1);\n  FB30.DB30(x := 2);\n"
                  "END_ORGANIZATION_BLOCK\n",
              kLineOfFb10));
    ASSERT_EQ(document->messages().outcome().errors, 0);
    std::vector<std::string> asked;
    bool staysAfterNo = false;
    bool fieldHasFocus = false;
    answerDialogs({[&](QDialog& dialog) {
                       auto& page = dynamic_cast<CMrvDlgBrkpCode&>(dialog);
                       QCheckBox& useCondition = page.editor().conditionBox();
                       QTest::mouseClick(&useCondition, Qt::LeftButton, {}, QPoint(4, useCondition.height() / 2));
                       QLineEdit& instance = page.editor().instanceDbField();
                       QTest::keyClicks(&instance, "30");
                       QTest::mouseClick(&page.okButton(), Qt::LeftButton);
                       staysAfterNo = page.isVisible() && page.result() != QDialog::Accepted;
                       QApplication::processEvents();
                       fieldHasFocus = page.focusWidget() == &instance;
                       instance.clear();
                       QTest::keyClicks(&instance, "20");
                       QTest::mouseClick(&page.okButton(), Qt::LeftButton);
                   },
                   [&](QDialog& box) {
                       const auto* message = qobject_cast<QMessageBox*>(&box);
                       asked.push_back(message ? message->text().toStdString() : "?");
                       box.done(QMessageBox::No);
                   }});
    ASSERT_TRUE(run(command::kEditBreakpoints));
    EXPECT_EQ(asked, std::vector<std::string>{
                         "DB30 is an instance data block of FB30, not of FB10: the breakpoint at line 5 of FB10 halts "
                         "with DB30 open only where FB30 calls FB10 as a multi-instance (a variable of FB30). Keep "
                         "this condition?\n\nNo goes back to the field: enter the number of an instance data block of "
                         "FB10, or nothing."});
    EXPECT_TRUE(staysAfterNo);
    EXPECT_TRUE(fieldHasFocus);
    const CMrvBrkPointInfo* breakpoint = document->testSession().GetBreakPoint(0, false);
    ASSERT_NE(breakpoint, nullptr);
    EXPECT_EQ(breakpoint->environment.condition.instanceDb, 20);
}

} // namespace
} // namespace test
